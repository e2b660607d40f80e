// Large appends (and updates of indexed fields) inside one transaction set the secondary indexes
// aside and build them again at the end: sorting all keys at once costs a fraction of growing each
// index row by row. The unique indexes stay, so duplicates are still refused row by row. The
// indexes are dropped and rebuilt inside the same transaction, which then commits only once they
// are back: whatever happens, the file never holds the table without them.
#include "store/engine/SqlText.h"
#include "store/engine/Table.h"
#include "store/engine/TextSearchIndex.h"

#include <sqlite3.h>

#include <algorithm>

namespace ks {

namespace {

constexpr int FirstCheck = 1024;       // appends in a transaction before deferring is considered
constexpr int LookupsBeforeIndex = 64; // unindexed look-ups in a transaction before one is built
const QString LookupIndexPrefix = QStringLiteral("ks_lookup_");

} // namespace

void Table::noteAppend() {
    if (m_txDepth == 0)
        return;
    const int n = ++m_appendsInTx;
    // The text index's trigger costs each append a test that can't note it: the program's appends
    // get new row ids.
    if (n == FirstCheck)
        setAddedTriggerAside();
    if (m_keepIndexes || !m_deferredIndexes.isEmpty() || n < FirstCheck || (n & (n - 1)) != 0)
        return; // looked at when the count reaches 1024, 2048, 4096, ...
    // Worth it once the batch is a good part of what the indexes will hold at the end.
    if (qint64(n) * 4 >= rowCount() - n) {
        deferIndexes();
        m_deferredForAppends = true;
    }
}

void Table::setAddedTriggerAside() {
    if (!m_textIndex || m_addedTriggerAside)
        return;
    closeScans();
    m_textIndex->setAddedTriggerAside();
    m_addedTriggerAside = true;
}

void Table::restoreAddedTrigger() {
    if (!m_addedTriggerAside)
        return;
    m_addedTriggerAside = false;
    if (m_textIndex)
        m_textIndex->restoreAddedTrigger();
}

// Updates in one transaction that change indexed fields of many rows (a restore after a change to
// every contact) move entries about in the secondary indexes in no useful order, each a few pages
// read and written; past a sixteenth of the table, building those indexes again costs less.
void Table::noteUpdate(const QList<int>& written) {
    // An update keyed on an unindexed field looks each row up through an index built for it,
    // which setting the indexes aside would take away at once.
    if (m_txDepth == 0 || m_keepIndexes || !m_deferredIndexes.isEmpty() || !m_lookupIndexes.isEmpty())
        return;
    const auto indexed = [&](const IndexDef& d) {
        if (d.unique)
            return false;
        for (int f : written) {
            const QString& name = m_fields.at(f).name;
            if (d.fields.contains(name, Qt::CaseInsensitive))
                return true;
            for (const SortKeyPart& p : d.keyParts)
                if (p.field.compare(name, Qt::CaseInsensitive) == 0)
                    return true;
        }
        return false;
    };
    if (std::none_of(m_indexes.cbegin(), m_indexes.cend(), indexed))
        return;
    const int n = ++m_updatesInTx;
    if (n < FirstCheck || (n & (n - 1)) != 0)
        return; // looked at when the count reaches 1024, 2048, 4096, ...
    if (qint64(n) * 16 >= rowCount())
        deferIndexes();
}

void Table::deferIndexes() {
    QStringList creates;
    QStringList names;
    {
        sqlite3_stmt* st = prepare(QStringLiteral("SELECT name, sql FROM sqlite_master WHERE type = 'index' "
                                                  "AND tbl_name = ?1 AND sql IS NOT NULL"));
        const QByteArray table = m_tableName.toUtf8();
        sqlite3_bind_text(st, 1, table.constData(), static_cast<int>(table.size()), SQLITE_TRANSIENT);
        while (sqlite3_step(st) == SQLITE_ROW) {
            const QString sql = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 1)));
            if (sql.simplified().startsWith(QLatin1String("CREATE UNIQUE"), Qt::CaseInsensitive))
                continue;
            names << QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            creates << sql;
        }
        sqlite3_finalize(st);
    }
    if (creates.isEmpty())
        return;
    closeScans();
    for (const QString& name : std::as_const(names))
        exec(QStringLiteral("DROP INDEX %1").arg(quoteId(name)));
    m_deferredIndexes = creates;
}

void Table::restoreIndexes() {
    if (m_deferredIndexes.isEmpty())
        return;
    const QStringList creates = m_deferredIndexes;
    m_deferredIndexes.clear();
    m_keepIndexes = true; // not again in this transaction
    for (const QString& sql : creates)
        exec(sql);
}

bool Table::lookupServedWithoutDeferred(const QStringList& fields) const {
    if (m_deferredIndexes.isEmpty())
        return true;
    for (const IndexDef& d : m_indexes) {
        if (!d.unique || d.fields.isEmpty())
            continue;
        for (const QString& f : fields)
            if (f.trimmed().compare(d.fields.first(), Qt::CaseInsensitive) == 0)
                return true;
    }
    return false;
}

// Many look-ups on fields no index serves (an import keyed on E-Mail, say) would each read the
// whole table. After a few of them in one transaction an index on those fields is built for the
// rest of it and dropped before it commits, so the file never holds it: while it exists the
// transaction is not committed in parts. The index carries the view's order after the fields, so
// the first match in that order is its first entry, however many records share the key.
void Table::noteUnindexedLookup(const QStringList& fields, const QString& orderIndex) {
    if (m_txDepth == 0 || fields.isEmpty())
        return;
    for (const IndexDef& d : m_indexes)
        if (!d.fields.isEmpty() && fields.contains(d.fields.first(), Qt::CaseInsensitive))
            return;
    const QString key = (fields.join(QLatin1Char('\x1f')) + QLatin1Char('\x1e') + orderIndex).toUpper();
    if (m_lookupIndexes.contains(key) || ++m_unindexedLookups < LookupsBeforeIndex)
        return;
    QStringList columns;
    for (const QString& f : fields)
        columns << quoteId(m_fields.at(requireField(f.trimmed())).name);
    columns << indexOrderTerms(orderIndex);
    const QString name = LookupIndexPrefix + QString::number(m_lookupIndexes.size() + 1);
    closeScans();
    exec(QStringLiteral("CREATE INDEX %1 ON %2 (%3)")
             .arg(quoteId(name), quoteId(m_tableName), columns.join(QStringLiteral(", "))));
    m_lookupIndexes.insert(key, name);
}

void Table::dropLookupIndexes() {
    if (m_lookupIndexes.isEmpty())
        return;
    closeScans();
    const QStringList names = m_lookupIndexes.values();
    m_lookupIndexes.clear();
    for (const QString& name : names)
        exec(QStringLiteral("DROP INDEX %1").arg(quoteId(name)));
}

bool Table::isLookupIndex(const QString& name) {
    return name.startsWith(LookupIndexPrefix);
}

} // namespace ks
