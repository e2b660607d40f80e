#include "store/engine/ScanProgress.h"

#include "common/Clock.h"

#include <sqlite3.h>

namespace ks {

namespace {
constexpr qint64 IntervalMs = 100;
constexpr int Steps = 4000; // SQLite's steps between looks at the clock: some hundred rows
} // namespace

ScanProgress::ScanProgress(sqlite3* db, sqlite3_stmt* statement, qint64 total,
                           const IndexBuildProgress& listener)
    : m_db(db), m_statement(statement), m_total(total), m_listener(listener) {}

int ScanProgress::run() {
    report(0);
    sqlite3_progress_handler(m_db, Steps, &ScanProgress::onProgress, this);
    const int rc = sqlite3_step(m_statement);
    sqlite3_progress_handler(m_db, 0, nullptr, nullptr);
    if (m_error)
        std::rethrow_exception(m_error);
    if (rc == SQLITE_DONE && m_total > 0)
        report(m_total);
    return rc;
}

void ScanProgress::report(qint64 done) {
    m_told = done;
    m_toldAt = Clock::current().now();
    m_listener(done, m_total);
}

int ScanProgress::onProgress(void* self) {
    auto* p = static_cast<ScanProgress*>(self);
    try {
        // The scan's first row is no step; the end is told once the statement is done.
        const qint64 scanned = sqlite3_stmt_status(p->m_statement, SQLITE_STMTSTATUS_FULLSCAN_STEP, 0);
        const qint64 done = qMin(p->m_total - 1, scanned + 1);
        if (done > p->m_told && p->m_toldAt.msecsTo(Clock::current().now()) >= IntervalMs)
            p->report(done);
        return 0;
    } catch (...) {
        p->m_error = std::current_exception(); // no exception may cross SQLite; run() throws it
        return 1;
    }
}

} // namespace ks
