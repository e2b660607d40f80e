/*
 * Resolves table file names against one directory, creates SQLite files holding one table and its
 * indexes, and hands out Table objects shared per file. Open tables are cached by lower-cased
 * absolute path as weak pointers: the same file gives the same Table while any holder keeps it,
 * and a fresh one once all holders let go.
 */
#include "store/engine/Connection.h"

#include "store/engine/EngineError.h"
#include "store/engine/SqlText.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sqlite3.h>

namespace ks {

Connection::Connection(const QString& directory) : m_directory(directory) {}
Connection::~Connection() = default;

void Connection::setDirectory(const QString& directory) {
    m_directory = directory;
    // Cached tables are forgotten, not closed: holders keep theirs, and the next table() call
    // opens anew under the new directory.
    m_open.clear();
}

QString Connection::filePath(const QString& fileName) const {
    if (QFileInfo(fileName).isAbsolute() || m_directory.isEmpty())
        return fileName;
    return QDir(m_directory).filePath(fileName);
}

bool Connection::tableExists(const QString& fileName) const {
    return QFileInfo::exists(filePath(fileName));
}

void Connection::createTable(const QString& fileName, const QList<FieldDef>& fields,
                             const QList<IndexDef>& indexes) {
    const QString path = filePath(fileName);
    if (QFileInfo::exists(path))
        throw EngineError(EngineCode::General, QStringLiteral("The table file %1 already exists.").arg(path));
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.toUtf8().constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // sqlite3_open_v2 can leave a handle even when it fails, so it is closed before throwing.
        sqlite3_close(db);
        throw EngineError(EngineCode::ReadOnly,
                          QStringLiteral("The table file %1 can't be created.").arg(path));
    }
    // The table is named after the file: Contacts.ADT gives Contacts, and a.b.db gives a.b.
    const QString table = QFileInfo(fileName).completeBaseName();
    QStringList cols;
    for (const FieldDef& f : fields)
        cols << columnDeclaration(f);
    // The whole schema runs as one script in one transaction; if any statement fails, the file is
    // removed.
    QString sql = QStringLiteral("PRAGMA journal_mode=WAL; BEGIN; CREATE TABLE %1 (%2);")
                      .arg(quoteId(table), cols.join(QStringLiteral(", ")));
    for (const IndexDef& ix : indexes) {
        QStringList terms;
        for (const QString& f : ix.fields)
            terms << quoteId(f) + (ix.descending ? QStringLiteral(" DESC") : QString());
        sql += QStringLiteral("CREATE %1INDEX %2 ON %3 (%4);")
                   .arg(ix.unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(ix.name), quoteId(table),
                        terms.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral("COMMIT;");
    char* err = nullptr;
    const int rc2 = sqlite3_exec(db, sql.toUtf8().constData(), nullptr, nullptr, &err);
    const QString msg = err ? QString::fromUtf8(err) : QString();
    sqlite3_free(err);
    sqlite3_close(db);
    if (rc2 != SQLITE_OK) {
        QFile::remove(path);
        throw EngineError(EngineCode::General,
                          QStringLiteral("The table %1 can't be created: %2").arg(path, msg));
    }
}

std::shared_ptr<Table> Connection::table(const QString& fileName) {
    const QString path = QFileInfo(filePath(fileName)).absoluteFilePath();
    // Lower-casing the key lets names that differ only in case share one Table.
    const QString key = path.toLower();
    if (auto t = m_open.value(key).lock())
        return t;
    auto t = std::make_shared<Table>(path, QFileInfo(fileName).completeBaseName());
    // The read-only setting at first open holds for that Table until it is released; if open
    // throws, nothing is cached.
    t->open(m_readOnly);
    m_open.insert(key, t);
    return t;
}

void Connection::release(const QString& fileName) {
    m_open.remove(QFileInfo(filePath(fileName)).absoluteFilePath().toLower());
}

} // namespace ks
