#include "import/engine/BatchImport.h"

#include "import/engine/ImportError.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSpecification.h"
#include "import/engine/SourceReader.h"
#include "store/engine/Cursor.h"

#include <QDir>

namespace ks {

BatchImport::BatchImport(Cursor& table, Cursor& aux) : m_reporter(table, aux) {
    m_job.setDataSet(&table);
    setFormat(SourceFormat::Text);
    m_job.setAnimatedStatus(false);
    m_job.setOptions(m_job.options() & ~ImportOptions(ImportOption::ShowMessage));
    m_reporter.attach(m_job);
}

void BatchImport::loadSpecification(const QString& fileName) {
    ImportSpecification::load(m_job.settings(), fileName);
    applyPresetMappings();
}

bool BatchImport::applyPresetMappings() {
    // A format that knows how its sources fit the contact table maps itself.
    const QStringList& preset = ImportRegistry::instance().format(m_format)->presetMappings;
    if (m_job.settings().mappings.isEmpty())
        m_job.settings().mappings = preset;
    return !preset.isEmpty();
}

void BatchImport::setFormat(SourceFormat format) {
    const ImportRegistry& registry = ImportRegistry::instance();
    m_job.setReader(registry.createReader(format));
    m_format = format;
    // A specification without a source file name reads the format's default file, "Pellax.TXT".
    m_job.settings().sourceFileName = QStringLiteral("Pellax") + registry.format(format)->extension;
}

void BatchImport::run(const QString& errorFileName) {
    m_errorFile = errorFileName;
    // Errors only go to the file.
    m_reporter.begin(true);
    m_job.execute();
    for (const QString& warning : m_job.warnings())
        m_reporter.addWarning(warning);
    m_reporter.writeErrorFile(errorFileName);
    if (m_job.result() == ImportResult::Failed)
        throw ImportError(m_job.errorText().isEmpty()
                              ? m_job.resultText()
                              : m_job.resultText() + QLatin1Char(' ') + m_job.errorText());
    const ImportCounters& c = m_job.counters();
    if (c.errors > 0 && c.added + c.updated + c.deleted == 0)
        throw ImportError(QStringLiteral("No record was stored: every row failed (%1 errors, listed in %2).")
                              .arg(c.errors)
                              .arg(QDir::toNativeSeparators(errorFileName)));
}

bool BatchImport::hasMappings() const {
    return !m_job.settings().mappings.isEmpty();
}

QString BatchImport::summary() const {
    const ImportCounters& c = m_job.counters();
    return QStringLiteral("Processed %1, added %2, updated %3, deleted %4, errors %5.%6")
               .arg(c.processed)
               .arg(c.added)
               .arg(c.updated)
               .arg(c.deleted)
               .arg(c.errors)
               .arg(c.errors ? QStringLiteral(" The errors are listed in ") +
                                   QDir::toNativeSeparators(m_errorFile) + QLatin1Char('.')
                             : QString()) +
           (m_job.warnings().isEmpty() ? QString()
                                       : QLatin1Char(' ') + m_job.warnings().join(QLatin1Char(' ')));
}

} // namespace ks
