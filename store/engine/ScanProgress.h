#pragma once

#include "store/engine/IndexBuildProgress.h"

#include <QDateTime>
#include <exception>

struct sqlite3;
struct sqlite3_stmt;

namespace ks {

// Runs one long statement that scans a whole table (no index, no condition), telling a listener
// how far the scan has got: rows scanned of `total`, as it starts, at most every 100 ms through
// SQLite's progress handler, and once more when it is done. What the listener throws stops the
// statement and is thrown again once SQLite has let go.
class ScanProgress {
public:
    ScanProgress(sqlite3* db, sqlite3_stmt* statement, qint64 total, const IndexBuildProgress& listener);

    // Steps the statement to its end; SQLite's result code.
    int run();

private:
    static int onProgress(void* self);
    void report(qint64 done);

    sqlite3* m_db;
    sqlite3_stmt* m_statement;
    qint64 m_total;
    const IndexBuildProgress& m_listener;
    qint64 m_told = 0;
    QDateTime m_toldAt;
    std::exception_ptr m_error;
};

} // namespace ks
