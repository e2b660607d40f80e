// The quick-filter text of a view: every word must occur in one of the table's text fields. With
// a text search index the words are looked up in it; without one every record is read.
#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/SqlFunctions.h"
#include "store/engine/SqlText.h"
#include "store/engine/SqliteStatement.h"
#include "store/engine/Table.h"
#include "store/engine/TextSearchIndex.h"

#include <sqlite3.h>
#include <thread>

namespace ks {

QList<int> Table::textFields() const {
    QList<int> out;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::String || m_fields.at(i).type == FieldType::Memo)
            out << i;
    return out;
}

std::unique_ptr<TextSearchIndex> Table::newTextIndex() {
    auto index = std::make_unique<TextSearchIndex>(*this, textFields());
    if (m_textWaitingLimit)
        index->setWaitingLimit(*m_textWaitingLimit);
    return index;
}

void Table::loadTextIndex() {
    m_textIndex.reset();
    m_textStale = false;
    // A table only read can't bring the index up to date: it is read whole instead.
    if (!m_db || sqlite3_db_readonly(m_db, "main") != 0 || !TextSearchIndex::wholeIn(*this))
        return;
    auto index = newTextIndex();
    if (!index->isCurrent())
        return; // built over other fields, or its triggers lost: only enableTextIndex mends it
    m_textIndex = std::move(index);
    m_textStale = true; // other tools may have written rows since
}

bool Table::enableTextIndex(const IndexBuildProgress& progress) {
    m_textIndexWanted = true;
    closeScans();
    m_textIndex.reset(); // not used while it is checked
    auto index = newTextIndex();
    index->setBuildProgress(progress);
    const bool damaged = index->open();
    index->setBuildProgress({}); // later catch-ups build without a listener that may be gone
    m_textIndex = std::move(index);
    m_textStale = false;
    return damaged;
}

bool Table::foldWaitingIntoTextIndex(int most) {
    if (!m_textIndex || m_txDepth > 0)
        return m_textIndex && m_textIndex->waiting().has_value();
    bool more = false;
    // Not a change of the contacts: views and counts read before stay good.
    inTransaction([&] { more = m_textIndex->foldInWaiting(most); });
    return more;
}

void Table::setTextIndexWaitingLimit(qint64 rows) {
    m_textWaitingLimit = rows;
    if (m_textIndex)
        m_textIndex->setWaitingLimit(rows);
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
    int bind = firstBind;
    for (const QString& word : filter.words()) {
        conds << wordCheck(bind++);
        binds << word;
    }
}

QString Table::wordCheck(int bind) const {
    return QStringLiteral("ks_match(?%1, 0, %2) >= 0").arg(bind).arg(columnList(textFields()));
}

namespace {

// Row ids of the first column of `sql`'s rows. Only SQLite is called: another thread may run it.
int collectRowIds(sqlite3* db, const QString& sql, const QVariantList& binds, QVector<RowId>& out) {
    sqlite3_stmt* st = nullptr;
    int rc = sqlite3_prepare_v2(db, sql.toUtf8().constData(), -1, &st, nullptr);
    FinalizingStatement guard(st);
    if (rc != SQLITE_OK)
        return rc;
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st, i + 1, binds.at(i));
    while ((rc = sqlite3_step(st)) == SQLITE_ROW)
        out.append(sqlite3_column_int64(st, 0));
    return rc;
}

} // namespace

// Rows in row id order: the index gives its rows so, and a walk of the table reads the records in
// the order they lie in the file. Words the index settles alone need no record read at all.
QVector<RowId> Table::textMatchRowIds(const Filter& filter) {
    if (!m_textIndex)
        return textFields().isEmpty() ? QVector<RowId>{} // no field can hold a word
                                      : matchingRowIds(QString(), filter.words());
    refreshTextIndex();
    const TextSearchIndex::Lookup found = m_textIndex->lookup(filter.words());
    const std::optional<TextSearchIndex::Waiting> waiting =
        found.query.isEmpty() ? std::nullopt : m_textIndex->waiting();
    if (!waiting)
        return matchingRowIds(found.query, found.checked);
    // Rows not in the index yet are read, every word checked; they lie above those it holds.
    const QStringList all = found.checked + found.exact;
    if (!waiting->above)
        return matchingRowIds(QString(), all); // the index holds none yet
    return matchingRowIds(found.query, found.checked) + matchingRowIds(QString(), all, waiting->above);
}

QVector<RowId> Table::matchingRowIds(const QString& query, const QStringList& checked,
                                     std::optional<RowId> above) {
    QVariantList binds;
    QStringList conds;
    QString sql;
    QString rowid = QStringLiteral("rowid");
    if (!query.isEmpty()) {
        const QString index = TextSearchIndex::tableName();
        rowid = QStringLiteral("f.rowid");
        sql = QStringLiteral("SELECT f.rowid FROM %1 AS f").arg(index);
        if (!checked.isEmpty())
            sql += QStringLiteral(" CROSS JOIN %1 ON %1.rowid = f.rowid").arg(quoteId(m_tableName));
        binds << query;
        conds << QStringLiteral("f.%1 MATCH ?1").arg(index);
    } else {
        sql = QStringLiteral("SELECT rowid FROM %1").arg(quoteId(m_tableName));
    }
    for (const QString& word : checked) {
        binds << word;
        conds << wordCheck(int(binds.size()));
    }
    // Records are read to check words: a large table is read in two halves at once (the second
    // connection sees what ours does only when we have nothing uncommitted; a table we only read
    // may sit where a second reader can't share it).
    if (!checked.isEmpty() && m_txDepth == 0 && sqlite3_db_readonly(m_db, "main") == 0 &&
        rowCount() > m_splitReadRows) {
        const QString range = QStringLiteral(" %1 BETWEEN ?%2 AND ?%3 ORDER BY %1")
                                  .arg(rowid)
                                  .arg(binds.size() + 1)
                                  .arg(binds.size() + 2);
        const QString splitSql =
            sql + QStringLiteral(" WHERE ") + (conds + QStringList{range}).join(QStringLiteral(" AND "));
        if (std::optional<QVector<RowId>> ids = readInHalves(splitSql, binds, above))
            return *ids;
    }
    if (above)
        conds << QStringLiteral("%1 > %2").arg(rowid).arg(*above);
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + rowid;
    QVector<RowId> out;
    check(collectRowIds(m_db, sql, binds, out), QStringLiteral("Reading"));
    return out;
}

// The first half on our connection, the second on another thread with a read-only connection of
// its own; none when that connection can't be had or fails (the caller reads it whole, and a real
// error shows there).
std::optional<QVector<RowId>> Table::readInHalves(const QString& sql, const QVariantList& binds,
                                                  std::optional<RowId> above) {
    if (!m_reader) {
        sqlite3* db = nullptr;
        if (sqlite3_open_v2(m_path.toUtf8().constData(), &db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX,
                            nullptr) != SQLITE_OK) {
            sqlite3_close(db);
            return std::nullopt;
        }
        sqlite3_busy_timeout(db, 1500);
        registerSqlFunctions(db, m_collation.get());
        m_reader = db;
    }
    RowId first = 0;
    RowId last = 0;
    {
        // Each on its own: SQLite reads just the ends of the table only for a lone min() or max().
        FinalizingStatement st(
            prepare(QStringLiteral("SELECT (SELECT min(rowid) FROM %1%2), (SELECT max(rowid) FROM %1)")
                        .arg(quoteId(m_tableName),
                             above ? QStringLiteral(" WHERE rowid > %1").arg(*above) : QString())));
        check(sqlite3_step(st.handle), QStringLiteral("Reading"));
        if (sqlite3_column_type(st.handle, 0) == SQLITE_NULL)
            return QVector<RowId>{}; // no row there
        first = sqlite3_column_int64(st.handle, 0);
        last = sqlite3_column_int64(st.handle, 1);
    }
    const RowId middle = first + (last - first) / 2;
    QVector<RowId> upper;
    int upperRc = SQLITE_OK;
    QVector<RowId> lower;
    int lowerRc = SQLITE_OK;
    {
        const std::jthread other([&] {
            upperRc = collectRowIds(m_reader, sql, binds + QVariantList{middle + 1, last}, upper);
        });
        lowerRc = collectRowIds(m_db, sql, binds + QVariantList{first, middle}, lower);
    }
    check(lowerRc, QStringLiteral("Reading"));
    if (upperRc != SQLITE_DONE)
        return std::nullopt;
    lower += upper;
    return lower;
}

} // namespace ks
