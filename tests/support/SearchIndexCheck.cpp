/*
 * Opens the contact table directly with SQLite, outside the program's connection, and runs FTS5's
 * integrity-check on the ks_text index.
 */
#include "SearchIndexCheck.h"

#include "store/ContactSchema.h"
#include "store/engine/SqlFunctions.h"
#include "store/engine/TextCollation.h"

#include <QDir>
#include <sqlite3.h>

namespace kstest {

ProcessResult sqliteShell(const QString& dir, const QString& sql) {
    return ProcessResult::run(QStringLiteral("sqlite3"), {QDir(dir).filePath(ks::Contact::TableFile), sql},
                              dir);
}

bool searchIndexIntact(const QString& dir) {
    sqlite3* db = nullptr;
    if (sqlite3_open(QDir(dir).filePath(ks::Contact::TableFile).toUtf8().constData(), &db) != SQLITE_OK)
        return false;
    // A fixed en_GB collation is used whatever the system locale is.
    const ks::TextCollation collation(QStringLiteral("en_GB"));
    ks::registerSqlFunctions(db, &collation); // the index's view folds with the program's function
    const int rc =
        sqlite3_exec(db, "INSERT INTO ks_text(ks_text) VALUES('integrity-check')", nullptr, nullptr, nullptr);
    sqlite3_close(db);
    return rc == SQLITE_OK;
}

} // namespace kstest
