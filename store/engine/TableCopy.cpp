// Whole-file copies of a table through SQLite's online backup: the undo snapshot of bulk changes.
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace ks {

namespace {

// An extra connection to a copy file, closed on every path out.
struct CopyFile {
    sqlite3* db = nullptr;
    ~CopyFile() { sqlite3_close_v2(db); }
};

// Copies every page of `from` into `to` in one step.
int copyPages(sqlite3* to, sqlite3* from) {
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        return sqlite3_errcode(to);
    sqlite3_backup_step(backup, -1);
    return sqlite3_backup_finish(backup);
}

EngineError copyError(int rc, const QString& what, const QString& path) {
    const int code = (rc & 0xff) == SQLITE_FULL                                     ? EngineCode::DiskFull
                     : ((rc & 0xff) == SQLITE_BUSY || (rc & 0xff) == SQLITE_LOCKED) ? EngineCode::TableLocked
                                                                                    : EngineCode::General;
    return EngineError(
        code, QStringLiteral("%1 %2 failed: %3.").arg(what, path, QString::fromUtf8(sqlite3_errstr(rc))));
}

} // namespace

void Table::copyTo(const QString& path) {
    if (m_txDepth > 0)
        throw EngineError(
            EngineCode::TableLocked,
            QStringLiteral("The table file %1 is busy with another job; try again when it is done.")
                .arg(m_path));
    closeScans();
    const QString temporary = path + QStringLiteral(".tmp");
    QFile::remove(temporary);
    {
        CopyFile copy;
        int rc = sqlite3_open_v2(temporary.toUtf8().constData(), &copy.db,
                                 SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc == SQLITE_OK)
            // The copy is synced once, by the rename below being of a whole file; no journal needed.
            rc = sqlite3_exec(copy.db, "PRAGMA journal_mode=OFF; PRAGMA synchronous=OFF", nullptr, nullptr,
                              nullptr);
        if (rc == SQLITE_OK)
            rc = copyPages(copy.db, m_db);
        if (rc != SQLITE_OK) {
            sqlite3_close_v2(copy.db);
            copy.db = nullptr;
            QFile::remove(temporary);
            throw copyError(rc, QStringLiteral("Copying the table to"), path);
        }
    }
    QFile::remove(path);
    if (!QFile::rename(temporary, path)) {
        QFile::remove(temporary);
        throw EngineError(EngineCode::ReadOnly,
                          QStringLiteral("The copy %1 could not be written.").arg(path));
    }
}

void Table::replaceFrom(const QString& path) {
    if (!QFileInfo::exists(path))
        throw EngineError(EngineCode::FileNotFound, QStringLiteral("The copy %1 does not exist.").arg(path));
    lockExclusive();
    clearCache();
    CopyFile copy;
    int rc = sqlite3_open_v2(path.toUtf8().constData(), &copy.db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                             nullptr);
    if (rc == SQLITE_OK)
        rc = copyPages(m_db, copy.db);
    if (rc != SQLITE_OK)
        throw copyError(rc, QStringLiteral("Restoring the table from"), path);
    loadSchema();
    if (m_textIndexWanted)
        enableTextIndex(); // a copy made before the index, or written to by other tools since
    changed();
}

} // namespace ks
