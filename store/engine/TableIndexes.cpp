// The table's indexes: reading them from the file, looking them up by name or key fields,
// creating and dropping them, and the sort order they give a view.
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
    for (const SortKeyPart& p : def.upperParts)
        terms << upperPartSql(p) + dir;
    for (const QString& f : def.fields)
        terms << quoteId(f) + dir;
    return terms;
}

} // namespace

void Table::refreshIndexes() {
    restoreIndexes();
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
    static const QRegularExpression part(
        QStringLiteral("ks_upper\\((?:substr\\()?\"((?:[^\"]|\"\")+)\"(?:,1,(\\d+)\\))?\\)"));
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
                    def.upperParts << SortKeyPart{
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
        if (d.fields.size() != fields.size() || !d.upperParts.isEmpty())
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
    restoreIndexes();
    const IndexDef d = indexDef(name);
    closeScans();
    exec(QStringLiteral("DROP INDEX %1").arg(quoteId(d.name)));
    refreshIndexes();
    changed();
}

void Table::createIndex(const IndexDef& def) {
    restoreIndexes();
    auto sameAs = [&](const IndexDef& o) {
        if (o.unique != def.unique || o.descending != def.descending ||
            o.upperParts.size() != def.upperParts.size())
            return false;
        for (int i = 0; i < def.upperParts.size(); ++i)
            if (o.upperParts.at(i).field.compare(def.upperParts.at(i).field, Qt::CaseInsensitive) != 0 ||
                o.upperParts.at(i).length != def.upperParts.at(i).length)
                return false;
        return o.fields.join(QLatin1Char(';'))
                   .compare(def.fields.join(QLatin1Char(';')), Qt::CaseInsensitive) == 0;
    };
    QString existing;
    for (const IndexDef& d : m_indexes)
        if (d.name.compare(def.name, Qt::CaseInsensitive) == 0) {
            if (sameAs(d))
                return; // the database has kept it current
            existing = d.name;
        }
    const QStringList terms = indexTerms(def);
    closeScans();
    inTransaction([&] {
        if (!existing.isEmpty())
            exec(QStringLiteral("DROP INDEX %1").arg(quoteId(existing)));
        exec(QStringLiteral("CREATE %1INDEX %2 ON %3 (%4)")
                 .arg(def.unique ? QStringLiteral("UNIQUE ") : QString(), quoteId(def.name),
                      quoteId(m_tableName), terms.join(QStringLiteral(", "))));
    });
    refreshIndexes();
    changed();
}

QString Table::orderTerms(const QString& indexName) const {
    if (indexName.isEmpty())
        return QStringLiteral("rowid");
    QStringList terms = indexTerms(indexDef(indexName));
    terms << QStringLiteral("rowid");
    return terms.join(QStringLiteral(", "));
}

} // namespace ks
