/*
 * Guards the restore against files that are not backups. checkFile reads the header line and
 * checks the whole text before anything is imported. open refuses the file with that reason, and
 * errorText prefers it over the base reader's error. rowError turns each row of the wrong width
 * into an error row.
 */
#include "contacts/backup/BackupFileReader.h"

#include "common/TextCodec.h"
#include "import/engine/ImportSettings.h"
#include "store/ContactSchema.h"

#include <QDir>
#include <QFile>

namespace ks {

namespace {

QString notABackup(const QString& fileName) {
    return QStringLiteral("The file \"%1\" is not a Kestrum backup.").arg(QDir::toNativeSeparators(fileName));
}

// The header the backup writes: the field names, ";" separated, each quoted when it must be.
bool isBackupHeader(const QByteArray& line) {
    // A header matches only when it has one cell per scan field name, in the same order; each cell
    // is trimmed, loses its surrounding quotes and is compared ignoring case.
    const QStringList names = Contact::scanFieldNames();
    const QList<QByteArray> cells = line.split(';');
    if (cells.size() != names.size())
        return false;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        QByteArray cell = cells.at(i).trimmed();
        if (cell.size() >= 2 && cell.startsWith('"') && cell.endsWith('"'))
            cell = cell.mid(1, cell.size() - 2);
        if (QString::fromUtf8(cell).compare(names.at(i), Qt::CaseInsensitive) != 0)
            return false;
    }
    return true;
}

} // namespace

QString BackupFileReader::checkFile(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("Can't open the file %1: %2").arg(fileName, file.errorString());
    const qint64 size = file.size();
    // The mapping is used without a copy and stays valid while file is open, that is until return;
    // if mapping fails the bytes are read instead, and an empty file gives an empty array that
    // fails the header test.
    const uchar* data = size > 0 ? file.map(0, size) : nullptr;
    const QByteArray bytes = data ? QByteArray::fromRawData(reinterpret_cast<const char*>(data), size)
                                  : (size > 0 ? file.readAll() : QByteArray());
    qsizetype lineEnd = bytes.indexOf('\n');
    if (lineEnd < 0)
        lineEnd = bytes.size();
    QByteArray header = bytes.left(lineEnd);
    if (header.endsWith('\r'))
        header.chop(1);
    // Three leading bytes are dropped so a header written with that marker still matches.
    if (header.startsWith("\xEF\xBB\xBF"))
        header.remove(0, 3);
    if (!isBackupHeader(header))
        return notABackup(fileName);
    // The whole file, not only the header, must be valid text; a non-negative result is the offset
    // shown to the user.
    const qsizetype bad = firstInvalidUtf8(bytes);
    if (bad >= 0)
        return QStringLiteral("The file \"%1\" is a damaged backup: invalid text at byte %2.")
            .arg(QDir::toNativeSeparators(fileName))
            .arg(bad);
    return {};
}

bool BackupFileReader::open(const ImportSettings& settings) {
    const QString problem = checkFile(settings.sourceFileName);
    if (!problem.isEmpty()) {
        // The reader is closed so nothing of an earlier open stays readable, and the reason is
        // kept for errorText.
        close();
        m_backupError = problem;
        return false;
    }
    m_backupError.clear();
    return TextFileReader::open(settings);
}

QString BackupFileReader::errorText() const {
    return m_backupError.isEmpty() ? TextFileReader::errorText() : m_backupError;
}

QString BackupFileReader::rowError() const {
    const int expected = static_cast<int>(Contact::scanFieldNames().size());
    // With 20 names, a row of 18 fields gives "Row 7 ... has 18 fields instead of 20"; reaching
    // the end is never an error.
    if (atEnd() || fieldCount() == expected)
        return {};
    return QStringLiteral("Row %1 of the backup has %2 fields instead of %3; it was not restored.")
        .arg(rowNumber())
        .arg(fieldCount())
        .arg(expected);
}

} // namespace ks
