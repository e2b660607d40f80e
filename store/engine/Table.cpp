#include "store/engine/Table.h"

#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/RecordScan.h"
#include "store/engine/SqlFunctions.h"
#include "store/engine/SqlText.h"
#include "store/engine/SqliteStatement.h"
#include "store/engine/StoredValue.h"
#include "store/engine/TextCollation.h"
#include "store/engine/TextSearchIndex.h"

#include <QFileInfo>
#include <QLocale>
#include <QUrl>
#include <sqlite3.h>

namespace ks {

Table::Table(const QString& path, const QString& tableName) : m_path(path), m_tableName(tableName) {}

Table::~Table() {
    closeScans();
    clearCache();
    sqlite3_finalize(m_readStmt);
    sqlite3_close(m_reader);
    if (m_db) {
        if (m_txDepth > 0) {
            try {
                catchUpTextIndex();
                rebuildDeferredIndexes();
                dropLookupIndexes();
                sqlite3_exec(m_db, "COMMIT", nullptr, nullptr, nullptr);
            } catch (const EngineError&) {
                sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            }
        }
        closeSession();
        sqlite3_close_v2(m_db);
    }
}

QString Table::fileName() const {
    return QFileInfo(m_path).fileName();
}

[[noreturn]] void Table::fail(int rc, const QString& what) const {
    const int ext = m_db ? sqlite3_extended_errcode(m_db) : rc;
    const QString detail = m_db ? QString::fromUtf8(sqlite3_errmsg(m_db)) : QString();
    if (ext == SQLITE_CONSTRAINT_UNIQUE || ext == SQLITE_CONSTRAINT_PRIMARYKEY)
        throw EngineError(
            EngineCode::DuplicateKey,
            QStringLiteral("7057 Duplicate key: a record with the same key values already exists "
                           "in table %1 (%2).")
                .arg(fileName(), detail));
    switch (rc & 0xff) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        throw EngineError(EngineCode::TableLocked,
                          QStringLiteral("The table file %1 is locked by another process; try again when it "
                                         "is free.")
                              .arg(m_path));
    case SQLITE_READONLY:
    case SQLITE_PERM:
    case SQLITE_CANTOPEN:
        throw EngineError(EngineCode::ReadOnly,
                          QStringLiteral("The table file %1 can't be written (%2).").arg(m_path, detail));
    case SQLITE_FULL:
        throw EngineError(EngineCode::DiskFull, QStringLiteral("The disk holding %1 is full.").arg(m_path));
    case SQLITE_IOERR:
        throw EngineError(EngineCode::IoError,
                          QStringLiteral("%1 failed on %2: the file could not be read or written (%3).")
                              .arg(what, m_path, detail));
    case SQLITE_NOTADB:
    case SQLITE_CORRUPT:
        throw EngineError(EngineCode::NotATable,
                          QStringLiteral("The file %1 is not a readable table.").arg(m_path));
    default:
        throw EngineError(EngineCode::General,
                          QStringLiteral("%1 failed on %2: %3").arg(what, m_path, detail));
    }
}

void Table::check(int rc, const QString& what) const {
    if (rc != SQLITE_OK && rc != SQLITE_DONE && rc != SQLITE_ROW)
        fail(rc, what);
}

sqlite3_stmt* Table::cached(const QString& sql) {
    if (sqlite3_stmt* st = m_cache.value(sql))
        return st;
    sqlite3_stmt* st = prepare(sql);
    m_cache.insert(sql, st);
    return st;
}

void Table::clearCache() {
    for (sqlite3_stmt* st : std::as_const(m_cache))
        sqlite3_finalize(st);
    m_cache.clear();
    m_updateStatements.clear();
    m_lookupStatement = nullptr;
}

sqlite3_stmt* Table::prepare(const QString& sql) const {
    sqlite3_stmt* st = nullptr;
    const QByteArray b = sql.toUtf8();
    const int rc = sqlite3_prepare_v2(m_db, b.constData(), static_cast<int>(b.size()), &st, nullptr);
    if (rc != SQLITE_OK) {
        sqlite3_finalize(st);
        fail(rc, QStringLiteral("Reading"));
    }
    return st;
}

void Table::exec(const char* sql) {
    char* err = nullptr;
    const int rc = sqlite3_exec(m_db, sql, nullptr, nullptr, &err);
    sqlite3_free(err);
    check(rc, QString::fromUtf8(sql).section(QLatin1Char(' '), 0, 0));
}

void Table::exec(const QString& sql) {
    exec(sql.toUtf8().constData());
}

// A table that is only read. On read-only media a table in WAL mode can't get the files SQLite
// shares between readers beside it; nobody can write it there either, so it is read as immutable.
bool Table::openReadOnly() {
    const QByteArray path = m_path.toUtf8();
    if (sqlite3_open_v2(path.constData(), &m_db, SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX, nullptr) ==
            SQLITE_OK &&
        sqlite3_exec(m_db, "SELECT count(*) FROM sqlite_master", nullptr, nullptr, nullptr) == SQLITE_OK)
        return true;
    sqlite3_close(m_db);
    m_db = nullptr;
    const QByteArray uri = QUrl::fromLocalFile(m_path).toEncoded() + QByteArrayLiteral("?immutable=1");
    return sqlite3_open_v2(uri.constData(), &m_db,
                           SQLITE_OPEN_READONLY | SQLITE_OPEN_NOMUTEX | SQLITE_OPEN_URI,
                           nullptr) == SQLITE_OK;
}

void Table::open(bool readOnly) {
    if (!QFileInfo::exists(m_path))
        throw EngineError(EngineCode::FileNotFound,
                          QStringLiteral("The table file %1 does not exist.").arg(m_path));
    // A table is only ever used by the thread that opened it: no locking of the connection.
    if (readOnly) {
        if (!openReadOnly())
            fail(sqlite3_errcode(m_db), QStringLiteral("Opening"));
    } else {
        const int rc = sqlite3_open_v2(m_path.toUtf8().constData(), &m_db,
                                       SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            fail(rc, QStringLiteral("Opening"));
        if (sqlite3_db_readonly(m_db, "main") == 1)
            throw EngineError(EngineCode::ReadOnly,
                              QStringLiteral("The table file %1 is read-only.").arg(m_path));
    }
    sqlite3_busy_timeout(m_db, 1500);
    m_collation = std::make_unique<TextCollation>(QLocale().name());
    registerSqlFunctions(m_db, m_collation.get());
    // Reading the schema tells a table file from anything else.
    {
        sqlite3_stmt* st = nullptr;
        const int prc =
            sqlite3_prepare_v2(m_db, "SELECT name FROM sqlite_master WHERE type='table'", -1, &st, nullptr);
        if (prc != SQLITE_OK) {
            sqlite3_finalize(st);
            fail(prc, QStringLiteral("Opening"));
        }
        FinalizingStatement guard(st);
        bool found = false;
        int src;
        while ((src = sqlite3_step(st)) == SQLITE_ROW) {
            const QString name = columnText(st, 0);
            if (name.compare(m_tableName, Qt::CaseInsensitive) == 0) {
                m_tableName = name;
                found = true;
            }
        }
        if (src != SQLITE_DONE)
            fail(src, QStringLiteral("Opening"));
        if (!found)
            throw EngineError(
                EngineCode::NotATable,
                QStringLiteral("The file %1 holds no table named %2.").arg(m_path, m_tableName));
    }
    if (!readOnly) {
        exec("PRAGMA journal_mode=WAL");
        exec("PRAGMA synchronous=NORMAL");
    }
    exec(ReadCacheSql);
    loadSchema();
}

// SQLite only finds a damaged page when it needs it, which may be in the middle of a long write.
// Once read whole, the file is only changed through SQLite, which keeps it sound: once per open.
void Table::checkPages() {
    if (m_pagesChecked)
        return;
    FinalizingStatement st(prepare(QStringLiteral("PRAGMA quick_check(1)")));
    const int rc = sqlite3_step(st.handle);
    if (rc != SQLITE_ROW)
        fail(rc, QStringLiteral("Checking"));
    const QString verdict = columnText(st.handle, 0);
    if (verdict != QLatin1String("ok"))
        throw EngineError(EngineCode::NotATable,
                          QStringLiteral("The file %1 is not a readable table (%2).").arg(m_path, verdict));
    m_pagesChecked = true;
}

void Table::loadSchema() {
    clearCache();
    m_fields.clear();
    m_autoNext.clear();
    {
        FinalizingStatement st(prepare(QStringLiteral("PRAGMA table_info(%1)").arg(quoteId(m_tableName))));
        while (sqlite3_step(st.handle) == SQLITE_ROW) {
            const QString name = columnText(st.handle, 1);
            const QString type = columnText(st.handle, 2);
            m_fields << fieldFromDeclaration(name, type);
        }
    }
    QStringList cols;
    for (const FieldDef& f : m_fields)
        cols << quoteId(f.name);
    m_selectSql = cols.join(QStringLiteral(", "));
    QStringList params;
    for (int i = 0; i < m_fields.size(); ++i)
        params << QStringLiteral("?%1").arg(i + 1);
    m_blankRecord.clear();
    for (int i = 0; i < m_fields.size(); ++i)
        m_blankRecord << fromStored(i, QVariant());
    // One row per statement, its constraints checked before it is written: OR FAIL loses nothing
    // over ABORT, and spares SQLite a statement journal (a copy of every page touched) when
    // triggers write beside the row.
    m_insertSql = QStringLiteral("INSERT OR FAIL INTO %1 (%2) VALUES (%3)")
                      .arg(quoteId(m_tableName), m_selectSql, params.join(QLatin1Char(',')));
    sqlite3_finalize(m_readStmt);
    m_readStmt =
        prepare(QStringLiteral("SELECT %1 FROM %2 WHERE rowid = ?1").arg(m_selectSql, quoteId(m_tableName)));
    refreshIndexes();
    loadTextIndex();
}

int Table::fieldIndex(const QString& name) const {
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

EngineError Table::noSuchField(const QString& name) const {
    return EngineError(EngineCode::NoSuchField,
                       QStringLiteral("The table %1 has no field %2.").arg(fileName(), name));
}

int Table::requireField(const QString& name) const {
    const int fi = fieldIndex(name);
    if (fi < 0)
        throw noSuchField(name);
    return fi;
}

void Table::lockExclusive() {
    closeScans();
    if (m_txDepth > 0)
        throw EngineError(
            EngineCode::TableLocked,
            QStringLiteral("The table file %1 is busy with another job; try again when it is done.")
                .arg(m_path));
    exec("BEGIN EXCLUSIVE");
    exec("COMMIT");
}

void Table::unlockExclusive() {}

void Table::pack() {
    lockExclusive();
    exec("VACUUM");
    changed();
}

void Table::reindex() {
    lockExclusive();
    withSortRuns([&] { exec(QStringLiteral("REINDEX %1").arg(quoteId(m_tableName))); });
    exec("VACUUM");
    changed();
}

void Table::addField(const FieldDef& def) {
    lockExclusive();
    exec(QStringLiteral("ALTER TABLE %1 ADD COLUMN %2").arg(quoteId(m_tableName), columnDeclaration(def)));
    loadSchema();
    if (m_textIndexWanted)
        enableTextIndex(); // a new text field is indexed too
    changed();
}

// Counting a million rows takes a tenth of a second, and the search box shows the count after every
// keystroke: it is counted again only after a write, ours or another connection's.
qint64 Table::rowCount() {
    qint64 dataVersion = 0;
    {
        ResettingStatement st(cached(QStringLiteral("PRAGMA data_version")));
        check(sqlite3_step(st.handle), QStringLiteral("Counting"));
        dataVersion = sqlite3_column_int64(st.handle, 0);
    }
    if (m_rowCount >= 0 && m_rowCountGeneration == m_generation && m_rowCountDataVersion == dataVersion)
        return m_rowCount;
    FinalizingStatement st(prepare(QStringLiteral("SELECT count(*) FROM %1").arg(quoteId(m_tableName))));
    check(sqlite3_step(st.handle), QStringLiteral("Counting"));
    m_rowCount = sqlite3_column_int64(st.handle, 0);
    m_rowCountGeneration = m_generation;
    m_rowCountDataVersion = dataVersion;
    return m_rowCount;
}

QVector<QVariant> Table::readRecord(RowId id) {
    sqlite3_reset(m_readStmt);
    sqlite3_bind_int64(m_readStmt, 1, id);
    const int rc = sqlite3_step(m_readStmt);
    if (rc != SQLITE_ROW) {
        if (rc != SQLITE_DONE)
            fail(rc, QStringLiteral("Reading"));
        return {};
    }
    QVector<QVariant> rec;
    decodeRow(m_readStmt, 0, rec);
    sqlite3_reset(m_readStmt);
    return rec;
}

RowId Table::insertRecord(const QVector<QVariant>& values) {
    if (m_textIndex && m_txDepth == 0) { // the index is written in the same transaction
        RowId id = 0;
        inTransaction([&] { id = insertRecord(values); });
        return id;
    }
    noteAppend();
    ResettingStatement st(cached(m_insertSql));
    m_rowBuffers.resize(m_fields.size());
    const QVariant none;
    for (int i = 0; i < m_fields.size(); ++i) {
        const QVariant& given = i < values.size() ? values.at(i) : none;
        if (isStoredText(m_fields.at(i), given)) { // the common case: nothing to convert
            bindValue(st.handle, i + 1, given, &m_rowBuffers[i]);
            continue;
        }
        QVariant v = toStored(i, given);
        if (m_fields.at(i).type == FieldType::AutoInc) {
            // The next number is looked up once, then counted here.
            if (!m_autoNext.contains(i)) {
                FinalizingStatement mx(prepare(QStringLiteral("SELECT COALESCE(MAX(%1),0)+1 FROM %2")
                                                   .arg(quoteId(m_fields.at(i).name), quoteId(m_tableName))));
                check(sqlite3_step(mx.handle), QStringLiteral("Numbering"));
                m_autoNext.insert(i, sqlite3_column_int64(mx.handle, 0));
            }
            if (!v.isValid())
                v = m_autoNext.value(i);
            m_autoNext[i] = qMax(m_autoNext.value(i), v.toLongLong() + 1);
        }
        bindValue(st.handle, i + 1, v, &m_rowBuffers[i]);
    }
    check(sqlite3_step(st.handle), QStringLiteral("Adding a record"));
    const RowId id = sqlite3_last_insert_rowid(m_db);
    changed();
    return id;
}

void Table::updateRecord(RowId id, const QVector<QVariant>& values, const QVector<QVariant>* before) {
    if (m_textIndex && m_txDepth == 0)
        return inTransaction([&] { updateRecord(id, values, before); });
    QVector<QVariant> stored(m_fields.size());
    QList<int> written;
    for (int i = 0; i < m_fields.size(); ++i) {
        stored[i] = toStored(i, values.value(i));
        // Unchanged fields are left alone, and so are the indexes over them.
        if (before && before->size() == m_fields.size() && toStored(i, before->at(i)) == stored.at(i))
            continue;
        written << i;
    }
    if (written.isEmpty())
        return;
    noteUpdate(written);
    // A long run of updates writes few different sets of fields: their statements are found by
    // the set, without building the SQL again for every record.
    quint64 set = 0;
    for (int i : written)
        set |= i < 64 ? quint64(1) << i : 0;
    sqlite3_stmt* prepared = m_fields.size() <= 64 ? m_updateStatements.value(set) : nullptr;
    if (!prepared) {
        QString sql = QStringLiteral("UPDATE OR FAIL %1 SET ").arg(quoteId(m_tableName));
        for (int i : written)
            sql += QStringLiteral("%1=?%2,").arg(quoteId(m_fields.at(i).name)).arg(i + 1);
        sql.chop(1);
        sql += QStringLiteral(" WHERE rowid=?%1").arg(m_fields.size() + 1);
        prepared = cached(sql);
        if (m_fields.size() <= 64)
            m_updateStatements.insert(set, prepared);
    }
    ResettingStatement st(prepared);
    for (int i : written)
        bindValue(st.handle, i + 1, stored.at(i));
    sqlite3_bind_int64(st.handle, m_fields.size() + 1, id);
    check(sqlite3_step(st.handle), QStringLiteral("Saving a record"));
    changed();
}

void Table::deleteRecord(RowId id) {
    if (m_textIndex && m_txDepth == 0)
        return inTransaction([&] { deleteRecord(id); });
    ResettingStatement st(cached(QStringLiteral("DELETE FROM %1 WHERE rowid=?1").arg(quoteId(m_tableName))));
    sqlite3_bind_int64(st.handle, 1, id);
    check(sqlite3_step(st.handle), QStringLiteral("Removing a record"));
    changed();
}

// What a lookup compares a field with: text without trailing blanks (never cut to the field's
// width), any other value in its stored form; none when the value can't be one of the field's.
std::optional<QVariant> Table::lookupValue(int field, const QVariant& value) const {
    if (m_fields.at(field).type == FieldType::String) {
        QString s = value.toString();
        while (s.endsWith(QLatin1Char(' ')))
            s.chop(1);
        return QVariant(s);
    }
    try {
        return toStored(field, value);
    } catch (const EngineError&) {
        return std::nullopt;
    }
}

sqlite3_stmt* Table::prepareView(const QString& columns, const Filter& filter, const QString& indexName,
                                 const QString& among) {
    QStringList conds;
    QVariantList binds;
    if (filter.hasField()) {
        const int fi = requireField(filter.field());
        const std::optional<QVariant> wanted = lookupValue(fi, filter.value());
        if (!wanted)
            return nullptr;
        conds << QStringLiteral("%1 = ?1").arg(quoteId(filter.field()));
        binds << *wanted;
    }
    textConditions(filter, int(binds.size()) + 1, conds, binds);
    if (!among.isEmpty())
        conds << among;
    QString sql = QStringLiteral("SELECT %1 FROM %2").arg(columns, quoteId(m_tableName));
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderTerms(indexName);
    sqlite3_stmt* st = prepare(sql);
    for (int i = 0; i < binds.size(); ++i)
        bindValue(st, i + 1, binds.at(i));
    return st;
}

QVector<RowId> Table::selectRowIds(const Filter& filter, const QString& indexName) {
    return readRowIds(prepareView(QStringLiteral("rowid"), filter, indexName));
}

QVector<RowId> Table::readRowIds(sqlite3_stmt* prepared) {
    if (!prepared)
        return {};
    FinalizingStatement st(prepared);
    QVector<RowId> out; // grows as read: counting first would cost one more pass over the table
    int rc;
    while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW)
        out.append(sqlite3_column_int64(st.handle, 0));
    check(rc, QStringLiteral("Reading"));
    return out;
}

std::unique_ptr<RecordScan> Table::scanRecords(const Filter& filter, const QString& indexName) {
    sqlite3_stmt* st = prepareView(QStringLiteral("rowid, ") + m_selectSql, filter, indexName);
    if (!st)
        return nullptr;
    std::unique_ptr<RecordScan> scan(new RecordScan(*this, st));
    m_scans.insert(scan.get());
    return scan;
}

void Table::forgetScan(RecordScan* scan) {
    m_scans.remove(scan);
}

void Table::closeScans() {
    for (RecordScan* scan : std::as_const(m_scans))
        scan->close();
    m_scans.clear();
}

void Table::decodeRow(sqlite3_stmt* st, int firstColumn, QVector<QVariant>& record) const {
    record.resize(m_fields.size());
    QVariant* out = record.data();
    for (int i = 0; i < m_fields.size(); ++i) {
        const int col = firstColumn + i;
        const FieldType t = m_fields.at(i).type;
        if ((t == FieldType::String || t == FieldType::Memo) && sqlite3_column_type(st, col) == SQLITE_TEXT) {
            // The common case: one conversion, into the record's own string when it has one.
            QString text = QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                             sqlite3_column_bytes(st, col));
            if (out[i].typeId() == QMetaType::QString)
                *static_cast<QString*>(out[i].data()) = std::move(text);
            else
                out[i] = std::move(text);
        } else {
            out[i] = fromStored(i, columnValue(st, col));
        }
    }
}

void Table::withSortRuns(const std::function<void()>& work) {
    exec(SortRunCacheSql);
    try {
        work();
    } catch (...) {
        sqlite3_exec(m_db, ReadCacheSql, nullptr, nullptr, nullptr);
        throw; // the caller learns of the failure; only the cache size is put back
    }
    exec(ReadCacheSql);
}

void Table::rebuildDeferredIndexes() {
    restoreAddedTrigger();
    if (m_deferredIndexes.isEmpty())
        return;
    // After appends, a table that fits the read cache keeps it: its pages stay there for each
    // index's scan, where the sort runs' small cache would write them out and read them back for
    // every index (at 100,000 rows 0.24 s against 0.57 s for the contact table's five).
    if (m_deferredForAppends && rowCount() <= SortInReadCacheRows)
        restoreIndexes();
    else
        withSortRuns([&] { restoreIndexes(); });
}

QVector<RowId> Table::findRows(const QStringList& fields, const QVariantList& values, const Filter& filter,
                               QVector<QVariant>* firstRecord) {
    sqlite3_stmt* prepared =
        lookupStatement(fields, values, filter, QString(), firstRecord != nullptr, false);
    if (!prepared)
        return {};
    ResettingStatement st(prepared);
    QVector<RowId> out;
    int rc;
    while ((rc = sqlite3_step(st.handle)) == SQLITE_ROW) {
        if (out.isEmpty() && firstRecord)
            decodeRow(st.handle, 1, *firstRecord);
        out.append(sqlite3_column_int64(st.handle, 0));
    }
    check(rc, QStringLiteral("Locating"));
    return out;
}

RowId Table::findFirstRow(const QStringList& fields, const QVariantList& values, const Filter& filter,
                          const QString& indexName, QVector<QVariant>& record) {
    sqlite3_stmt* prepared = lookupStatement(fields, values, filter, indexName, true, true);
    if (!prepared)
        return 0;
    ResettingStatement st(prepared);
    const int rc = sqlite3_step(st.handle);
    check(rc, QStringLiteral("Locating"));
    if (rc != SQLITE_ROW)
        return 0;
    decodeRow(st.handle, 1, record);
    return sqlite3_column_int64(st.handle, 0);
}

// The cached statement selecting the row ids (and records) where the fields equal the values, in
// the order of `indexName`, values bound; null when a value can't be one of its field's.
sqlite3_stmt* Table::lookupStatement(const QStringList& fields, const QVariantList& values,
                                     const Filter& filter, const QString& indexName, bool records,
                                     bool firstOnly) {
    if (!lookupServedWithoutDeferred(fields))
        rebuildDeferredIndexes();
    noteUnindexedLookup(fields, indexName);
    LookupShape shape{fields, filter.field(), {}, indexName, records, firstOnly, {}, 0};
    QVariantList binds;
    for (int i = 0; i < fields.size(); ++i) {
        const int fi = fieldIndex(fields.at(i).trimmed());
        if (fi < 0)
            throw noSuchField(fields.at(i));
        std::optional<QVariant> wanted = lookupValue(fi, values.value(i));
        if (!wanted)
            return nullptr;
        shape.columns << fi;
        if (!wanted->isValid())
            shape.nulls |= i < 64 ? quint64(1) << i : 0;
        else
            binds << std::move(*wanted);
    }
    if (filter.hasField()) {
        const int fi = fieldIndex(filter.field());
        binds << (fi >= 0 ? filterValue(fi, filter.value()) : filter.value());
    }
    textConditions(filter, int(binds.size()) + 1, shape.textConds, binds);
    // A run of look-ups of one kind (an import's keys) reuses the statement without building and
    // hashing its SQL again.
    if (!m_lookupStatement || fields.size() > 64 || !(shape == m_lookupShape)) {
        m_lookupStatement = cached(lookupSql(shape));
        m_lookupShape = shape;
    }
    for (int i = 0; i < binds.size(); ++i)
        bindValue(m_lookupStatement, i + 1, binds.at(i));
    return m_lookupStatement;
}

QString Table::lookupSql(const LookupShape& shape) const {
    QStringList conds;
    int bound = 0;
    for (int i = 0; i < shape.columns.size(); ++i) {
        const QString column = quoteId(m_fields.at(shape.columns.at(i)).name);
        if (i < 64 && (shape.nulls & (quint64(1) << i)))
            conds << QStringLiteral("%1 IS NULL").arg(column);
        else
            conds << QStringLiteral("%1 = ?%2").arg(column).arg(++bound);
    }
    if (!shape.filterField.isEmpty())
        conds << QStringLiteral("%1 = ?%2").arg(quoteId(shape.filterField)).arg(++bound);
    conds << shape.textConds;
    QString sql = QStringLiteral("SELECT rowid");
    if (shape.records)
        sql += QStringLiteral(", ") + m_selectSql;
    sql += QStringLiteral(" FROM %1").arg(quoteId(m_tableName));
    if (!conds.isEmpty())
        sql += QStringLiteral(" WHERE ") + conds.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") + orderTerms(shape.indexName);
    if (shape.firstOnly)
        sql += QStringLiteral(" LIMIT 1");
    return sql;
}

void Table::beginTransaction() {
    if (m_txDepth++ == 0) {
        try {
            exec("BEGIN");
        } catch (...) {
            m_txDepth = 0;
            throw;
        }
        m_writesInTx = 0;
        m_batchClock.start();
        m_appendsInTx = 0;
        m_updatesInTx = 0;
        m_unindexedLookups = 0;
        m_keepIndexes = false;
        m_deferredForAppends = false;
    }
}

void Table::commit() {
    if (m_txDepth == 0)
        return;
    if (--m_txDepth == 0) {
        try {
            // Without its indexes the batch must not land: it goes, and the table stays as it was.
            catchUpTextIndex();
            rebuildDeferredIndexes();
            dropLookupIndexes();
            exec("COMMIT");
        } catch (const EngineError&) {
            // A commit that failed (full disk, lock) may leave the transaction open: it is dropped,
            // so the connection is clean and the caller learns that the batch was lost.
            sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
            m_addedTriggerAside = false;
            m_deferredIndexes.clear();
            m_lookupIndexes.clear();
            m_savedGeneration = m_generation;
            throw;
        }
        m_savedGeneration = m_generation;
    }
}

void Table::rollback() {
    if (m_txDepth == 0)
        return;
    if (--m_txDepth == 0) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_addedTriggerAside = false;
        m_deferredIndexes.clear(); // the rollback brought them back
        m_lookupIndexes.clear();   // and took these away
        ++m_generation;            // what was read inside the transaction may be gone
        m_savedGeneration = m_generation;
    }
}

QVariant Table::toStored(int field, const QVariant& value) const {
    return toStoredValue(m_fields.at(field), value);
}

QVariant Table::fromStored(int field, const QVariant& stored) const {
    return fromStoredValue(m_fields.at(field), stored);
}

// The periodic commit inside a long batch. When it fails the batch is lost: the transaction is
// rolled back and opened again (the caller's batch goes on), and the error goes to the writer.
void Table::commitBatch() {
    const bool triggerAside = m_addedTriggerAside; // back for the commit, aside again after it
    try {
        restoreAddedTrigger();
        catchUpTextIndex();
        exec("COMMIT");
        m_savedGeneration = m_generation;
    } catch (const EngineError&) {
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        m_addedTriggerAside = false;
        m_savedGeneration = m_generation;
        sqlite3_exec(m_db, "BEGIN", nullptr, nullptr, nullptr);
        m_writesInTx = 0;
        m_batchClock.start();
        throw;
    }
    exec("BEGIN");
    m_writesInTx = 0;
    m_batchClock.start();
    if (triggerAside)
        setAddedTriggerAside();
}

int Table::addChangeListener(std::function<void()> listener) {
    const int id = m_nextListener++;
    m_listeners.append(qMakePair(id, std::move(listener)));
    return id;
}

void Table::removeChangeListener(int id) {
    for (int i = 0; i < m_listeners.size(); ++i)
        if (m_listeners.at(i).first == id) {
            m_listeners.removeAt(i);
            return;
        }
}

void Table::changed() {
    ++m_generation;
    m_textStale = m_textIndex != nullptr;
    // Long batches commit every second or so: a crash loses at most the last batch, and few
    // commits keep bulk work fast (each one writes every page it touched once more).
    if (m_txDepth == 0)
        m_savedGeneration = m_generation;
    else if (m_deferredIndexes.isEmpty() && m_lookupIndexes.isEmpty() && ++m_writesInTx >= 1000 &&
             m_batchClock.elapsed() >= 1000)
        commitBatch();
    const auto listeners = m_listeners;
    for (const auto& l : listeners)
        l.second();
}

} // namespace ks
