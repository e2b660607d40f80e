// The quick-filter text of a view: every word must occur in one of the table's text fields. With
// a text search index the words are looked up in it; without one every record is read.
#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/SqlText.h"
#include "store/engine/SqliteStatement.h"
#include "store/engine/Table.h"
#include "store/engine/TextSearchIndex.h"

#include <sqlite3.h>

namespace ks {

QList<int> Table::textFields() const {
    QList<int> out;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::String || m_fields.at(i).type == FieldType::Memo)
            out << i;
    return out;
}

void Table::loadTextIndex() {
    m_textIndex.reset();
    m_textStale = false;
    // A table only read can't bring the index up to date: it is read whole instead.
    if (!m_db || sqlite3_db_readonly(m_db, "main") != 0 || !TextSearchIndex::wholeIn(*this))
        return;
    auto index = std::make_unique<TextSearchIndex>(*this, textFields());
    if (!index->isCurrent())
        return; // built over other fields, or its triggers lost: only enableTextIndex mends it
    m_textIndex = std::move(index);
    m_textStale = true; // other tools may have written rows since
}

bool Table::enableTextIndex() {
    m_textIndexWanted = true;
    closeScans();
    m_textIndex.reset(); // not used while it is checked
    auto index = std::make_unique<TextSearchIndex>(*this, textFields());
    const bool damaged = index->open();
    m_textIndex = std::move(index);
    m_textStale = false;
    return damaged;
}

// Inside the transaction about to commit, or an open one.
void Table::catchUpTextIndex() {
    if (!m_textIndex || !m_textStale)
        return;
    m_textIndex->catchUp();
    m_textStale = false;
}

void Table::refreshTextIndex() {
    if (!m_textIndex || !m_textStale)
        return;
    if (m_txDepth == 0)
        inTransaction([] {}); // its commit catches up
    else
        catchUpTextIndex();
}

void Table::textConditions(const Filter& filter, int firstBind, QStringList& conds, QVariantList& binds) {
    if (!filter.hasText())
        return;
    if (m_textIndex) {
        refreshTextIndex();
        conds << m_textIndex->wordsConditions(filter.words(), firstBind, binds);
        return;
    }
    const QList<int> fields = textFields();
    if (fields.isEmpty()) {
        conds << QStringLiteral("0"); // no field can hold a word
        return;
    }
    const QString columns = columnList(fields);
    int bind = firstBind;
    for (const QString& word : filter.words()) {
        conds << QStringLiteral("ks_match(?%1, 0, %2) >= 0").arg(bind++).arg(columns);
        binds << word;
    }
}

// Rows in row id order: the index gives its rows so, and a walk of the table reads the records in
// the order they lie in the file. Words the index settles alone need no record read at all.
QVector<RowId> Table::textMatchRowIds(const Filter& filter) {
    QString sql;
    QVariantList binds;
    const QString table = quoteId(m_tableName);
    const auto checks = [&](const QStringList& words) {
        QStringList conds;
        const QString columns = columnList(m_textIndex ? m_textIndex->fields() : textFields());
        for (const QString& word : words) {
            binds << word;
            conds << QStringLiteral("ks_match(?%1, 0, %2) >= 0").arg(binds.size()).arg(columns);
        }
        return conds.join(QStringLiteral(" AND "));
    };
    const TextSearchIndex::Lookup found =
        m_textIndex ? m_textIndex->lookup(filter.words()) : TextSearchIndex::Lookup{{}, filter.words()};
    if (m_textIndex)
        refreshTextIndex();
    if (found.query.isEmpty()) {
        if (!m_textIndex && textFields().isEmpty())
            return {}; // no field can hold a word
        sql = QStringLiteral("SELECT rowid FROM %1").arg(table);
        if (!found.checked.isEmpty())
            sql += QStringLiteral(" WHERE ") + checks(found.checked);
        sql += QStringLiteral(" ORDER BY rowid");
    } else {
        binds << found.query;
        const QString index = TextSearchIndex::tableName();
        sql = QStringLiteral("SELECT f.rowid FROM %1 AS f").arg(index);
        if (!found.checked.isEmpty())
            sql += QStringLiteral(" CROSS JOIN %1 ON %1.rowid = f.rowid").arg(table);
        sql += QStringLiteral(" WHERE f.%1 MATCH ?1").arg(index);
        if (!found.checked.isEmpty())
            sql += QStringLiteral(" AND ") + checks(found.checked);
        sql += QStringLiteral(" ORDER BY f.rowid");
    }
    FinalizingStatement st(prepare(sql));
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st.handle, i + 1, binds.at(i));
    QVector<RowId> out;
    int rc;
    while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW)
        out.append(sqlite3_column_int64(st.handle, 0));
    check(rc, QStringLiteral("Reading"));
    return out;
}

} // namespace ks
