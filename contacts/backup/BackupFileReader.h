#pragma once

#include "import/engine/TextFileReader.h"

namespace ks {

// The text reader for the backup file. Before the restore touches the table it refuses a file that
// is not a backup (the header line of the 20 field names) or not the UTF-8 text the backup always
// is; afterwards a row without exactly 20 fields, as a backup cut short leaves, is an error row
// instead of blanking the fields it lacks in an existing contact.
class BackupFileReader : public TextFileReader {
public:
    bool open(const ImportSettings& settings) override;
    QString errorText() const override;
    QString rowError() const override;

    // Empty when the file looks like a backup; else the reason, for the user.
    static QString checkFile(const QString& fileName);

private:
    QString m_backupError;
};

} // namespace ks
