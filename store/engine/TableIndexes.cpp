// The table's indexes: reading them from the file, looking them up by name or key fields,
// creating and dropping them, the sort order they give a view, and the sort-key indexes that live
// only while the table is open.
#include "store/engine/EngineError.h"
#include "store/engine/SqlText.h"
#include "store/engine/SqliteStatement.h"
#include "store/engine/Table.h"

#include <QRegularExpression>

namespace ks {

namespace {

// The ORDER BY (or CREATE INDEX) terms of an index: its upper-cased key parts, then its fields.
QStringList indexTerms(const IndexDef& def) {
    QStringList terms;
    const QString dir = def.descending ? QStringLiteral(" DESC") : QString();
    for (const SortKeyPart& p : def.keyParts)
        terms << sortKeyPartSql(p) + dir;
    for (const QString& f : def.fields)
        terms << quoteId(f) + dir;
    return terms;
}

// Whether an index's CREATE statement calls one of the program's own functions (this version's
// sort key or the upper-casing of earlier ones).
bool callsProgramFunction(const QString& createSql) {
    return createSql.contains(QLatin1String("ks_sortkey("), Qt::CaseInsensitive) ||
           createSql.contains(QLatin1String("ks_upper("), Qt::CaseInsensitive);
}

} // namespace

QList<QPair<QString, QString>> Table::storedIndexStatements() const {
    QList<QPair<QString, QString>> out;
    FinalizingStatement st(prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type='index' AND tbl_name=?1 AND sql IS NOT NULL")));
    bindValue(st.handle, 1, m_tableName);
    while (sqlite3_step(st.handle) == SQLITE_ROW)
        out << qMakePair(columnText(st.handle, 0), columnText(st.handle, 1));
    return out;
}

void Table::dropLeftoverSortKeyIndexes() {
    QStringList leftovers;
    for (const auto& [name, sql] : storedIndexStatements())
        if (callsProgramFunction(sql) && !m_sessionIndexes.contains(name, Qt::CaseInsensitive))
            leftovers << name;
    if (leftovers.isEmpty())
        return;
    closeScans();
    inTransaction([&] {
        for (const QString& name : std::as_const(leftovers))
            exec(QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteId(name)));
    });
    refreshIndexes();
    changed();
}

void Table::closeSession() noexcept {
    if (m_sessionIndexes.isEmpty())
        return;
    // Best effort: what can't be done now (another process holds the file) is done at the next start.
    sqlite3_exec(m_db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
    sqlite3_exec(m_db, SortRunCacheSql, nullptr, nullptr, nullptr);
    for (const QString& name : std::as_const(m_sessionIndexes))
        sqlite3_exec(m_db, QStringLiteral("DROP INDEX IF EXISTS %1").arg(quoteId(name)).toUtf8().constData(),
                     nullptr, nullptr, nullptr);
    for (const QString& sql : std::as_const(m_replacedIndexes))
        sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, nullptr); // fails when one is back
    sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
    m_sessionIndexes.clear();
    m_replacedIndexes.clear();
}

void Table::refreshIndexes() {
    rebuildDeferredIndexes();
    m_indexes.clear();
    QList<QPair<QString, bool>> list;
    {
        FinalizingStatement st(prepare(QStringLiteral("PRAGMA index_list(%1)").arg(quoteId(m_tableName))));
        while (sqlite3_step(st.handle) == SQLITE_ROW) {
            const QString name = columnText(st.handle, 1);
            if (!name.startsWith(QLatin1String("sqlite_autoindex")) && !isLookupIndex(name))
                list << qMakePair(name, sqlite3_column_int(st.handle, 2) != 0);
        }
    }
    static const QRegularExpression part(QStringLiteral("ks_sortkey\\(\"((?:[^\"]|\"\")+)\",(\\d+)\\)"));
    for (const auto& [name, unique] : list) {
        IndexDef def;
        def.name = name;
        def.unique = unique;
        bool expression = false;
        bool first = true;
        {
            FinalizingStatement st(prepare(QStringLiteral("PRAGMA index_xinfo(%1)").arg(quoteId(name))));
            while (sqlite3_step(st.handle) == SQLITE_ROW) {
                if (sqlite3_column_int(st.handle, 5) == 0)
                    continue; // the row id tail
                if (first)
                    def.descending = sqlite3_column_int(st.handle, 3) != 0;
                first = false;
                if (sqlite3_column_int(st.handle, 1) == -2)
                    expression = true;
                else
                    def.fields << columnText(st.handle, 2);
            }
        }
        if (expression) {
            def.fields.clear();
            FinalizingStatement st(
                prepare(QStringLiteral("SELECT sql FROM sqlite_master WHERE type='index' AND name=?1")));
            bindValue(st.handle, 1, name);
            if (sqlite3_step(st.handle) == SQLITE_ROW) {
                const QString sql = columnText(st.handle, 0);
                auto it = part.globalMatch(sql);
                while (it.hasNext()) {
                    const auto m = it.next();
                    def.keyParts << SortKeyPart{
                        m.captured(1).replace(QStringLiteral("\"\""), QStringLiteral("\"")),
                        m.captured(2).toInt()};
                }
            }
        }
        m_indexes << def;
    }
}

QStringList Table::indexNames() const {
    QStringList out;
    for (const IndexDef& d : m_indexes)
        out << d.name;
    return out;
}

bool Table::hasIndex(const QString& name) const {
    for (const IndexDef& d : m_indexes)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

IndexDef Table::indexDef(const QString& name) const {
    for (const IndexDef& d : m_indexes)
        if (d.name.compare(name, Qt::CaseInsensitive) == 0)
            return d;
    throw EngineError(EngineCode::NoSuchIndex,
                      QStringLiteral("The table %1 has no index named %2.").arg(fileName(), name));
}

QString Table::indexForFields(const QStringList& fields) const {
    for (const IndexDef& d : m_indexes) {
        if (d.fields.size() != fields.size() || !d.keyParts.isEmpty())
            continue;
        bool same = true;
        for (int i = 0; i < fields.size(); ++i)
            same = same && d.fields.at(i).compare(fields.at(i).trimmed(), Qt::CaseInsensitive) == 0;
        if (same)
            return d.name;
    }
    return QString();
}

void Table::dropIndex(const QString& name) {
    rebuildDeferredIndexes();
    const IndexDef d = indexDef(name);
    closeScans();
    exec(QStringLiteral("DROP INDEX %1").arg(quoteId(d.name)));
    m_sessionIndexes.removeAll(d.name);
    refreshIndexes();
    changed();
}

void Table::createIndex(const IndexDef& def) {
    rebuildDeferredIndexes();
    auto sameAs = [&](const IndexDef& o) {
        if (o.unique != def.unique || o.descending != def.descending ||
            o.keyParts.size() != def.keyParts.size())
            return false;
        for (int i = 0; i < def.keyParts.size(); ++i)
            if (o.keyParts.at(i).field.compare(def.keyParts.at(i).field, Qt::CaseInsensitive) != 0 ||
                o.keyParts.at(i).length != def.keyParts.at(i).length)
                return false;
        return o.fields.join(QLatin1Char(';'))
                   .compare(def.fields.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0;
    };
    const bool sortKey = !def.keyParts.isEmpty();
    QString existing;
    for (const IndexDef& d : m_indexes)
        if (d.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            // The database has kept it current; a sort-key index left by another run may hold
            // another language's keys, so only this run's own is kept.
            if (sameAs(d) && (!sortKey || m_sessionIndexes.contains(d.name, Qt::CaseInsensitive)))
                return;
            existing = d.name;
        }
    QString replacedSql; // a plain index the sort-key index replaces, to be put back on close
    if (sortKey && !existing.isEmpty() && !m_sessionIndexes.contains(existing, Qt::CaseInsensitive))
        for (const auto& [name, sql] : storedIndexStatements())
            if (name == existing && !callsProgramFunction(sql))
                replacedSql = sql;
    const QStringList terms = indexTerms(def);
    closeScans();
    inTransaction([&] {
        if (!existing.isEmpty())
            exec(QStringLiteral("DROP INDEX %1").arg(quoteId(existing)));
        withSortRuns([&] {
            exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                     .arg(def.unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(def.name),
                          quoteId(m_tableName), terms.join(QStringLiteral(", "))));
        });
    });
    m_sessionIndexes.removeAll(existing);
    if (sortKey)
        m_sessionIndexes << def.name;
    if (!replacedSql.isEmpty())
        m_replacedIndexes << replacedSql;
    refreshIndexes();
    changed();
}

QString Table::orderTerms(const QString& indexName) const {
    QStringList terms = indexOrderTerms(indexName);
    terms << QStringLiteral("rowid");
    return terms.join(QStringLiteral(", "));
}

QStringList Table::indexOrderTerms(const QString& indexName) const {
    return indexName.isEmpty() ? QStringList() : indexTerms(indexDef(indexName));
}

} // namespace ks
