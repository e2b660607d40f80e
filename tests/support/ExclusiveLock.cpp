/*
 * Opens its own SQLite connection to the file and holds an exclusive transaction until
 * destruction, which rolls it back.
 */
#include "ExclusiveLock.h"

#include <sqlite3.h>

namespace kstest {

ExclusiveLock::ExclusiveLock(const QString& file) {
    if (sqlite3_open_v2(file.toUtf8().constData(), &m_db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK)
        m_held = sqlite3_exec(m_db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
}

ExclusiveLock::~ExclusiveLock() {
    if (m_held)
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
    // Closed even when the open failed, since sqlite3_open_v2 can leave a handle to release.
    sqlite3_close(m_db);
}

} // namespace kstest
