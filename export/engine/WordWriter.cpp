#include "export/engine/WordWriter.h"

namespace ks {

const ExportWriterDescriptor& WordWriter::descriptor() const {
    static const ExportWriterDescriptor d = [] {
        ExportWriterDescriptor word = RtfWriter().descriptor();
        word.kindNumber = ExportKindNumber::Word;
        word.name = QStringLiteral("doc");
        word.filter = QStringLiteral("Microsoft Word files (*.doc)|*.doc");
        word.extension = QStringLiteral("doc");
        return word;
    }();
    return d;
}

} // namespace ks
