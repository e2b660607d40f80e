// Work on many records at once: text search, reading and keying many rows, bulk changes. Row ids
// go into a temporary table so that one statement serves them all, inside one transaction.
#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/SqlText.h"
#include "store/engine/SqliteStatement.h"
#include "store/engine/Table.h"
#include "store/engine/TextSearchIndex.h"

#include <algorithm>

namespace ks {

namespace {
// Rows pass this test when their rowid is in temp.ks_ids; every statement below that uses it is
// prepared inside a withRowIds body.
const QString InRowIds = QStringLiteral("rowid IN (SELECT id FROM temp.ks_ids)"); // the rows loadRowIds chose
} // namespace

// Fills temp.ks_ids with the given ids. The table is created once per connection and emptied on
// every call, so earlier ids never carry over. INSERT OR IGNORE on the primary key stores a
// repeated id once. An empty list leaves the table empty, so InRowIds then matches no row.
void Table::loadRowIds(const QVector<RowId>& ids) {
    sqlite3_exec(m_db,
                 "CREATE TEMP TABLE IF NOT EXISTS ks_ids(id INTEGER PRIMARY KEY); DELETE FROM temp.ks_ids;",
                 nullptr, nullptr, nullptr);
    sqlite3_stmt* st = nullptr;
    // One insert statement is prepared and reused: for each id it is bound, stepped and reset,
    // then finalized after the loop.
    sqlite3_prepare_v2(m_db, "INSERT OR IGNORE INTO temp.ks_ids(id) VALUES (?1)", -1, &st, nullptr);
    for (RowId id : ids) {
        sqlite3_bind_int64(st, 1, id);
        sqlite3_step(st);
        sqlite3_reset(st);
    }
    sqlite3_finalize(st);
}

// Returns the given ids in the order of the view that prepareView builds from filter and
// indexName. The filter's text is cleared first, so no text condition is applied. An empty list
// returns at once without touching the temp table.
QVector<RowId> Table::orderRowIds(const QVector<RowId>& ids, const Filter& filter, const QString& indexName) {
    QVector<RowId> out;
    if (ids.isEmpty())
        return out;
    withRowIds(ids, [&] {
        out =
            readRowIds(prepareView(QStringLiteral("rowid"), filter.withText(QString()), indexName, InRowIds));
    });
    return out;
}

// Column i of the result is the quoted name of m_fields.at(fields.at(i)); for fields {2, 0} it is
// field 2's name, then ", ", then field 0's. The selects below read these columns from index 1,
// after rowid.
QString Table::columnList(const QList<int>& fields) const {
    QStringList cols;
    for (int f : fields)
        cols << quoteId(m_fields.at(f).name);
    return cols.join(QStringLiteral(", "));
}

// String fields are compared with the value as given; every other type goes through toStored, so
// the bound value has the same form as the stored column.
QVariant Table::filterValue(int field, const QVariant& value) const {
    return m_fields.at(field).type == FieldType::String ? value : toStored(field, value);
}

// Returns, in the order of indexName, each row where the text occurs, paired with the first of
// fields holding it. The text index only narrows the rows. It is used only when case is ignored
// and it covers every requested field, after refreshTextIndex.
QVector<Table::TextMatch> Table::searchText(const QList<int>& fields, const QString& text, bool matchCase,
                                            const QString& indexName) {
    if (fields.isEmpty())
        return {};
    const QString& needle = text; // ks_match upper-cases both sides itself
    // The index gives the rows that may hold the text; ks_match still finds the first field that
    // does, so the matches are those of reading every record.
    QVariantList binds;
    // With no candidates the WHERE is just "m >= 0", so ks_match runs on every row.
    std::optional<QString> candidates;
    if (m_textIndex && !matchCase && std::all_of(fields.cbegin(), fields.cend(), [&](int f) {
            return m_textIndex->fields().contains(f);
        })) {
        refreshTextIndex();
        // Parameters ?1 and ?2 are the needle and the case flag, so the index's condition is
        // numbered from 3. The values it appends to binds are bound in that order below.
        candidates = m_textIndex->candidatesCondition(text, 3, binds);
    }
    FinalizingStatement st(prepare(
        QStringLiteral("SELECT rowid, ks_match(?1, ?2, %1) AS m FROM %2 WHERE %3m >= 0 "
                       "ORDER BY %4")
            .arg(columnList(fields), quoteId(m_tableName),
                 candidates ? *candidates + QStringLiteral(" AND ") : QString(), orderTerms(indexName))));
    bindValue(st.handle, 1, needle);
    sqlite3_bind_int(st.handle, 2, matchCase ? 1 : 0);
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st.handle, i + 3, binds.at(i));
    QVector<TextMatch> out;
    int rc;
    // Column 1 is a position within fields, not a field number: with fields {4, 7} and the text
    // only in field 7, m is 1 and the match records field 7.
    while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW)
        out.append(
            TextMatch{sqlite3_column_int64(st.handle, 0), fields.at(sqlite3_column_int(st.handle, 1))});
    // The loop stops on the first result other than a row, and check receives that code.
    check(rc, QStringLiteral("Searching"));
    return out;
}

// NULL values are left out too, because NULL <> '' is NULL and not true.
QStringList Table::distinctValues(const QString& field) {
    const int fi = requireField(field);
    const QString col = quoteId(m_fields.at(fi).name);
    // As a person reads them, ignoring case; values the collation holds equal in binary order.
    FinalizingStatement st(
        prepare(QStringLiteral("SELECT DISTINCT %1 FROM %2 WHERE %1 <> '' ORDER BY ks_sortkey(%1, 0), %1")
                    .arg(col, quoteId(m_tableName))));
    QStringList out;
    int rc;
    while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW)
        out << columnText(st.handle, 0);
    check(rc, QStringLiteral("Reading"));
    return out;
}

// Keys are rowids, so ids with no row are absent and repeated ids give one entry. Values are
// decoded from column 1 on, in the order of m_selectSql.
QHash<RowId, QVector<QVariant>> Table::readRecords(const QVector<RowId>& ids) {
    QHash<RowId, QVector<QVariant>> out;
    if (ids.isEmpty())
        return out;
    out.reserve(ids.size());
    withRowIds(ids, [&] {
        FinalizingStatement st(prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
                                           .arg(m_selectSql, quoteId(m_tableName), InRowIds)));
        int rc;
        while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW) {
            QVector<QVariant> rec;
            decodeRow(st.handle, 1, rec);
            out.insert(sqlite3_column_int64(st.handle, 0), rec);
        }
        check(rc, QStringLiteral("Reading"));
    });
    return out;
}

// The result runs parallel to ids. A missing row yields an empty list, a repeated id yields the
// same texts twice, and empty fields give ids.size() empty lists.
QVector<QStringList> Table::readTexts(const QVector<RowId>& ids, const QList<int>& fields) {
    QVector<QStringList> out(ids.size());
    if (ids.isEmpty() || fields.isEmpty())
        return out;
    QHash<RowId, QStringList> byId;
    byId.reserve(ids.size());
    withRowIds(ids, [&] {
        FinalizingStatement st(prepare(QStringLiteral("SELECT rowid, %1 FROM %2 WHERE %3")
                                           .arg(columnList(fields), quoteId(m_tableName), InRowIds)));
        int rc;
        while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW) {
            QStringList vals;
            for (int i = 0; i < fields.size(); ++i)
                vals << columnText(st.handle, i + 1);
            byId.insert(sqlite3_column_int64(st.handle, 0), vals);
        }
        check(rc, QStringLiteral("Reading"));
    });
    for (int i = 0; i < ids.size(); ++i)
        out[i] = byId.value(ids.at(i));
    return out;
}

// For each key, finds the lowest rowid whose fields equal the key's values and that passes the
// filter; 0 means no match. Parameters run ?1..?n for the key values, then the filter field, then
// the text conditions. With two fields and a filter field, the text conditions start at ?4.
QVector<RowId> Table::lookupKeys(const QList<int>& fields, const QVector<QStringList>& keys,
                                 const Filter& filter) {
    rebuildDeferredIndexes();
    QVector<RowId> out(keys.size(), 0);
    if (keys.isEmpty())
        return out;
    QStringList conds;
    for (int i = 0; i < fields.size(); ++i)
        conds << QStringLiteral("%1 = ?%2").arg(quoteId(m_fields.at(fields.at(i)).name)).arg(i + 1);
    const int fi = filter.hasField() ? fieldIndex(filter.field()) : -1;
    QVariantList binds;
    if (fi >= 0) {
        conds << QStringLiteral("%1 = ?%2").arg(quoteId(m_fields.at(fi).name)).arg(fields.size() + 1);
        binds << filterValue(fi, filter.value());
    }
    textConditions(filter, fields.size() + int(binds.size()) + 1, conds, binds);
    FinalizingStatement st(prepare(QStringLiteral("SELECT rowid FROM %1 WHERE %2 ORDER BY rowid LIMIT 1")
                                       .arg(quoteId(m_tableName), conds.join(QStringLiteral(" AND ")))));
    // Filter values are bound once. sqlite3_reset keeps bindings, so the loop rebinds only the key
    // parameters.
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st.handle, fields.size() + i + 1, binds.at(i));
    inTransaction([&] {
        for (int k = 0; k < keys.size(); ++k) {
            // After SQLITE_ROW the statement is still running (LIMIT 1 stops it there). It must be
            // reset before it can be rebound.
            sqlite3_reset(st.handle);
            for (int i = 0; i < fields.size(); ++i)
                bindValue(st.handle, i + 1, keys.at(k).value(i));
            const int rc = sqlite3_step(st.handle);
            // SQLITE_DONE means no row matched, so out[k] stays 0.
            if (rc == SQLITE_ROW)
                out[k] = sqlite3_column_int64(st.handle, 0);
            else
                check(rc, QStringLiteral("Locating"));
        }
    });
    return out;
}

// Maps each row's field texts, joined by the 0x1f character, to its rowid. The select has no ORDER
// BY, so when rows share a key the one inserted last, in the order SQLite returns rows, keeps its
// rowid.
QHash<QString, RowId> Table::keyMap(const QList<int>& fields, const Filter& filter) {
    QString sql = QStringLiteral("SELECT rowid, %1 FROM %2").arg(columnList(fields), quoteId(m_tableName));
    const int fi = filter.hasField() ? fieldIndex(filter.field()) : -1;
    QStringList conds;
    QVariantList binds;
    if (fi >= 0) {
        // The filter field takes ?1, so the text conditions are numbered from 2 then, and from 1
        // without it.
        conds << QStringLiteral("%1 = ?1").arg(quoteId(m_fields.at(fi).name));
        binds << filterValue(fi, filter.value());
    }
    textConditions(filter, int(binds.size()) + 1, conds, binds);
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    FinalizingStatement st(prepare(sql));
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st.handle, i + 1, binds.at(i));
    QHash<QString, RowId> out;
    int rc;
    while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW) {
        QString key;
        for (int i = 0; i < fields.size(); ++i) {
            if (i)
                key += QChar(0x1f);
            key += columnText(st.handle, i + 1);
        }
        out.insert(key, sqlite3_column_int64(st.handle, 0));
    }
    check(rc, QStringLiteral("Reading"));
    return out;
}

void Table::setFieldForAll(const QString& field, const QVariant& value) {
    // With a text index and no open transaction, the whole method runs again inside inTransaction.
    if (m_textIndex && m_txDepth == 0)
        return inTransaction([&] { setFieldForAll(field, value); });
    const int fi = requireField(field);
    const QString col = quoteId(m_fields.at(fi).name);
    FinalizingStatement st(
        prepare(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %2 IS NOT ?1").arg(quoteId(m_tableName), col)));
    bindValue(st.handle, 1, toStored(fi, value));
    check(sqlite3_step(st.handle), QStringLiteral("Saving records"));
    changed();
}

// One statement over the whole table: rows in ids get inSet and every other row gets otherwise.
// Empty ids give every row otherwise. Rows already holding their target are skipped, because the
// same CASE appears in SET and WHERE.
void Table::markRows(const QString& field, const QSet<RowId>& ids, const QVariant& inSet,
                     const QVariant& otherwise) {
    const int fi = requireField(field);
    const QString col = quoteId(m_fields.at(fi).name);
    withRowIds(QVector<RowId>(ids.begin(), ids.end()), [&] {
        const QString value = QStringLiteral("(CASE WHEN %1 THEN ?1 ELSE ?2 END)").arg(InRowIds);
        FinalizingStatement st(prepare(QStringLiteral("UPDATE %1 SET %2 = %3 WHERE %2 IS NOT %3")
                                           .arg(quoteId(m_tableName), col, value)));
        bindValue(st.handle, 1, toStored(fi, inSet));
        bindValue(st.handle, 2, toStored(fi, otherwise));
        check(sqlite3_step(st.handle), QStringLiteral("Saving records"));
    });
    changed();
}

// Unlike setFieldForAll, every listed row is written, even when it already holds the value.
void Table::setFieldForRows(const QString& field, const QVariant& value, const QVector<RowId>& ids) {
    const int fi = requireField(field);
    withRowIds(ids, [&] {
        FinalizingStatement st(
            prepare(QStringLiteral("UPDATE %1 SET %2 = ?1 WHERE %3")
                        .arg(quoteId(m_tableName), quoteId(m_fields.at(fi).name), InRowIds)));
        bindValue(st.handle, 1, toStored(fi, value));
        check(sqlite3_step(st.handle), QStringLiteral("Saving records"));
    });
    changed();
}

// Ids with no row are simply not matched by the DELETE.
void Table::deleteRows(const QVector<RowId>& ids) {
    withRowIds(ids,
               [&] { exec(QStringLiteral("DELETE FROM %1 WHERE %2").arg(quoteId(m_tableName), InRowIds)); });
    changed();
}

} // namespace ks
