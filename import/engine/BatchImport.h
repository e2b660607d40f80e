#pragma once

#include "import/engine/ImportErrorReporter.h"
#include "import/engine/ImportJob.h"

#include <QString>

namespace ks {

class Cursor;

// A saved specification run into the contact table without a window, as `kestrum-tool import`
// does it: nothing is asked or shown. A contact whose key already exists is skipped and, like
// every row that fails, listed in the error file, which every run replaces.
class BatchImport {
public:
    // `table` is the contact table, `aux` a second cursor on it for the duplicate look-up.
    BatchImport(Cursor& table, Cursor& aux);

    // Reads the settings from a specification file; throws ImportError. Without mapping lines,
    // the format's preset mappings (if it has any) are taken.
    void loadSpecification(const QString& fileName);
    ImportSettings& settings() { return m_job.settings(); }
    // Takes the format's preset mappings when there are no mapping lines; false when the format
    // has none.
    bool applyPresetMappings();
    // The source's format (text unless set); throws ImportError when it can't be read yet.
    void setFormat(SourceFormat format);

    // Runs the import and writes the error file. Throws ImportError when the import can't start,
    // when it fails (the message says why, with what was stored), when every row failed and
    // nothing was stored, or when the error file can't be written.
    void run(const QString& errorFileName = ImportErrorReporter::errorFileName());

    // Without mapping lines every field of the table takes the source of its own name.
    bool hasMappings() const;
    const ImportCounters& counters() const { return m_job.counters(); }
    // One line with the rows processed, added, updated and deleted and the errors, and where the
    // errors are listed when there are any.
    QString summary() const;

private:
    ImportJob m_job;
    ImportErrorReporter m_reporter;
    QString m_errorFile;
    SourceFormat m_format = SourceFormat::Text;
};

} // namespace ks
