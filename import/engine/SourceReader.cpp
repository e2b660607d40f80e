#include "import/engine/SourceReader.h"

#include "import/engine/ImportSettings.h"

namespace ks {

QString SourceReader::missingSetting(const ImportSettings& settings) const {
    // Every format there is reads a file.
    return settings.sourceFileName.isEmpty() ? QStringLiteral("SourceFileName") : QString();
}

} // namespace ks
