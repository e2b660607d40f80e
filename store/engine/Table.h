#pragma once

#include "store/engine/FieldDef.h"
#include "store/engine/IndexBuildProgress.h"
#include "store/engine/RowId.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QSet>
#include <QString>
#include <QVariant>
#include <QVector>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace ks {

class EngineError;
class Filter;
class RecordScan;
class TextCollation;
class TextSearchIndex;

// One open table file. Cursors share it; it tells them when its data changed so that they drop
// their views. The program never sees SQL: everything goes through these operations.
class Table {
public:
    Table(const QString& path, const QString& tableName);
    ~Table();
    Table(const Table&) = delete;
    Table& operator=(const Table&) = delete;

    QString path() const { return m_path; }
    QString fileName() const;
    QString tableName() const { return m_tableName; }

    const QList<FieldDef>& fields() const { return m_fields; }
    int fieldIndex(const QString& name) const; // case-insensitive; -1 when absent

    // Indexes
    QStringList indexNames() const;
    bool hasIndex(const QString& name) const;
    IndexDef indexDef(const QString& name) const; // throws NoSuchIndex
    QString
    indexForFields(const QStringList& fields) const; // index whose key fields are these; empty if none
    void refreshIndexes();
    void dropIndex(const QString& name);
    // Builds (or replaces) an index. A sort-key index is kept when one of the same name and the
    // same definition already exists, since the database keeps it current.
    // A sort-key index calls the program's own SQL function, which other SQLite tools lack (they
    // could not write the table while it exists), so it lives only while this table is open: it is
    // dropped on close, and a plain index it replaced comes back.
    void createIndex(const IndexDef& def);
    // Drops the sort-key indexes a run that ended without closing the table left in the file.
    // Only the program's start calls it: another program's open table may be using them.
    void dropLeftoverSortKeyIndexes();
    // Orders texts as the sort-key indexes do.
    const TextCollation& collation() const { return *m_collation; }

    // Whole-table work, each on an exclusive lock that fails with TableLocked when another
    // process holds the file.
    void pack();                        // reclaim the space of removed records
    void reindex();                     // rebuild every index
    void addField(const FieldDef& def); // restructure: new field after the existing ones
    // A copy of the whole table file at `path`, made with SQLite's online backup (written under a
    // temporary name, then renamed). Throws EngineError; an old copy stays until the new one is whole.
    void copyTo(const QString& path);
    // The table's data and indexes become those of a copy made by copyTo, in one transaction.
    void replaceFrom(const QString& path);

    // Keeps a text search index of the text fields from now on (in the file: writes by other
    // SQLite tools are caught up at the next open), which quick-filter words and searchText use.
    // Creates it, or checks it and brings it up to date. True when it was damaged and has been
    // built again. A build (not the check) tells `progress` how far it has got.
    bool enableTextIndex(const IndexBuildProgress& progress = {});
    bool hasTextIndex() const { return m_textIndex != nullptr; }
    // Rows appended in bulk (past a few thousand at a commit) wait outside the text search index,
    // and searches read them, until this folds them in, `most` at a time in a transaction of its
    // own. True while some still wait; nothing is done inside an open transaction.
    bool foldWaitingIntoTextIndex(int most);
    // Appended rows past this many wait (tests lower it).
    void setTextIndexWaitingLimit(qint64 rows);
    bool inTransaction() const { return m_txDepth > 0; }
    // Tables past this many rows read the records for words in two halves at once, each on a
    // connection of its own (tests lower it).
    void setSplitReadRows(qint64 rows) { m_splitReadRows = rows; }

    // Records
    qint64 rowCount();
    QVector<QVariant> readRecord(RowId id); // all fields, typed; empty vector when the row is gone
    const QVector<QVariant>& blankRecord() const { return m_blankRecord; } // a new record's values
    RowId insertRecord(const QVector<QVariant>& values);                   // throws 7057 on duplicate key
    // Throws 7057 on duplicate key. Given the record as it was read, only the fields that differ
    // from it are written (nothing at all when none do).
    void updateRecord(RowId id, const QVector<QVariant>& values, const QVector<QVariant>* before = nullptr);
    void deleteRecord(RowId id);
    // Ordered, filtered row ids; order terms come from an index (or natural order when empty).
    QVector<RowId> selectRowIds(const Filter& filter, const QString& indexName);
    // The rows whose text fields hold every word of the filter's text (its field part ignored), in
    // row id order: what a view with the text keeps of the same view without it.
    QVector<RowId> textMatchRowIds(const Filter& filter);
    // Those of `ids` that pass the filter's field part, in the order of `indexName`: few matches
    // ordered without looking their words up again.
    QVector<RowId> orderRowIds(const QVector<RowId>& ids, const Filter& filter, const QString& indexName);
    // The records of the same view, whole, in the same order.
    std::unique_ptr<RecordScan> scanRecords(const Filter& filter, const QString& indexName);
    // Row ids whose fields equal the values exactly (case-sensitive), in natural order; the first
    // one's record too when asked for.
    QVector<RowId> findRows(const QStringList& fields, const QVariantList& values, const Filter& filter,
                            QVector<QVariant>* firstRecord = nullptr);
    // The first of those rows in the order of `indexName` (natural order when empty), its record
    // read into `record`; 0 when none. Only that row is read, however many match.
    RowId findFirstRow(const QStringList& fields, const QVariantList& values, const Filter& filter,
                       const QString& indexName, QVector<QVariant>& record);

    // Bulk work, one transaction each (committed in batches where it is large).
    // Records where `text` occurs in one of `fields` (table field indexes, looked at in that order),
    // in the order of `indexName`, each with the first field that holds it. Without `matchCase`
    // both sides are compared upper-cased (Unicode-aware).
    struct TextMatch {
        RowId row;
        int field;
    };
    QVector<TextMatch> searchText(const QList<int>& fields, const QString& text, bool matchCase,
                                  const QString& indexName);
    // Whole records of many rows with one statement, by row id (rows gone are missing).
    QHash<RowId, QVector<QVariant>> readRecords(const QVector<RowId>& ids);
    // The texts of some fields of many rows, in the order of `ids` (empty lists for rows gone).
    QVector<QStringList> readTexts(const QVector<RowId>& ids, const QList<int>& fields);
    // For each key (texts of `fields`), the first row under the filter that holds it; 0 when none.
    // One prepared statement for all keys: cheap when the keys are few against the table.
    QVector<RowId> lookupKeys(const QList<int>& fields, const QVector<QStringList>& keys,
                              const Filter& filter);
    // Row id of every record under the filter, keyed by its fields' texts joined with '\x1f'.
    QHash<QString, RowId> keyMap(const QList<int>& fields, const Filter& filter);
    // Distinct non-empty values of a string field in the collation's order (the category list).
    QStringList distinctValues(const QString& field);
    void setFieldForAll(const QString& field, const QVariant& value);
    // Sets the field to `inSet` for rows in `ids` and to `otherwise` for all other rows.
    void markRows(const QString& field, const QSet<RowId>& ids, const QVariant& inSet,
                  const QVariant& otherwise);
    void setFieldForRows(const QString& field, const QVariant& value, const QVector<RowId>& ids);
    void deleteRows(const QVector<RowId>& ids);

    // Reads every page of the file (the first time while open); throws NotATable when it is
    // truncated or damaged.
    void checkPages();

    // Batches of writes in one transaction; nested calls join the outer one.
    void beginTransaction();
    void commit();
    void rollback();

    // Converts a value (text or typed) to the stored form of a field: strings cut to width and
    // trailing blanks removed, text parsed for the other types. Throws BadValue.
    QVariant toStored(int field, const QVariant& value) const;
    QVariant fromStored(int field, const QVariant& stored) const;

    // Data-change listeners: called after any write through this table.
    int addChangeListener(std::function<void()> listener);
    void removeChangeListener(int id);
    quint64 generation() const { return m_generation; }
    // True while writes wait in an open transaction: a failed commit would still lose them.
    bool hasUnsavedWrites() const { return m_savedGeneration != m_generation; }

private:
    friend class Connection;
    friend class RecordScan;
    friend class TextSearchIndex;
    // A statement selecting `columns` of the view's rows in its order; null when the filter value
    // cannot match any record of its field.
    // `among`: one more condition on the rows.
    sqlite3_stmt* prepareView(const QString& columns, const Filter& filter, const QString& indexName,
                              const QString& among = QString());
    QVector<RowId> readRowIds(sqlite3_stmt* prepared); // finalizes it; none when it is null
    QString wordCheck(int bind) const;                 // ?bind, a word, occurs in one of the text fields
    void decodeRow(sqlite3_stmt* st, int firstColumn, QVector<QVariant>& record) const;
    std::optional<QVariant> lookupValue(int field, const QVariant& value) const;
    sqlite3_stmt* lookupStatement(const QStringList& fields, const QVariantList& values, const Filter& filter,
                                  const QString& indexName, bool records, bool firstOnly);
    // What a look-up statement depends on besides its values.
    struct LookupShape {
        QStringList fields;
        QString filterField;
        QStringList textConds; // of the filter's text, bound after the fields and the filter's field
        QString indexName;
        bool records = false;
        bool firstOnly = false;
        QList<int> columns; // the table fields looked up
        quint64 nulls = 0;  // the fields looked up as empty (IS NULL)
        bool operator==(const LookupShape&) const = default;
    };
    QString lookupSql(const LookupShape& shape) const;
    // The conditions of a filter's text part (TableFilter.cpp), their values bound in order
    // from ?firstBind on.
    void textConditions(const Filter& filter, int firstBind, QStringList& conds, QVariantList& binds);
    // Rows holding the words, in row id order: those the index gives for `query` (every row when
    // it is empty) that hold the `checked` words, only above a row id when given.
    QVector<RowId> matchingRowIds(const QString& query, const QStringList& checked,
                                  std::optional<RowId> above = std::nullopt);
    // `sql` binds a range of row ids after `binds`: read as two ranges, of the rows above `above`.
    std::optional<QVector<RowId>> readInHalves(const QString& sql, const QVariantList& binds,
                                               std::optional<RowId> above = std::nullopt);
    QList<int> textFields() const;                   // the string and memo fields
    std::unique_ptr<TextSearchIndex> newTextIndex(); // over the text fields, with the waiting limit
    void loadTextIndex();                            // the index the file holds, when it is whole and current
    void catchUpTextIndex(); // folds the rows written since into it, in the open transaction
    void refreshTextIndex(); // the same, in a transaction of its own when none is open
    EngineError noSuchField(const QString& name) const;
    int requireField(const QString& name) const;        // fieldIndex, or NoSuchField thrown
    QString columnList(const QList<int>& fields) const; // quoted column names, comma separated
    // A filter's value as the field's column holds it (text as given for string fields).
    QVariant filterValue(int field, const QVariant& value) const;
    // Runs `work` in a transaction (joining an outer one): committed when it returns, rolled back
    // when it throws.
    template <typename Work> void inTransaction(Work&& work) {
        beginTransaction();
        try {
            work();
            commit();
        } catch (...) {
            rollback();
            throw;
        }
    }
    // Bulk work by row ids (TableBulk.cpp): the ids go into the temporary table temp.ks_ids, then
    // `work` runs in one transaction with them.
    void loadRowIds(const QVector<RowId>& ids);
    template <typename Work> void withRowIds(const QVector<RowId>& ids, Work&& work) {
        inTransaction([&] {
            loadRowIds(ids);
            work();
        });
    }
    void forgetScan(RecordScan* scan);
    void closeScans(); // before the structure changes: open statements would lock it
    // Large appends in one transaction (TableBulkLoad.cpp).
    void noteAppend();
    void noteUpdate(const QList<int>& written);
    void deferIndexes();
    void restoreIndexes(); // before the transaction commits and before work that needs them
    // The text index's trigger for added rows, set aside during a run of appends, and back before
    // the transaction commits or other work needs it.
    void setAddedTriggerAside();
    void restoreAddedTrigger();
    // Index builds sort in runs of SQLite's default cache size: with the large cache that serves
    // reads the sorter makes one huge in-memory run, which is far slower at a million rows.
    void withSortRuns(const std::function<void()>& work);
    // The added rows' trigger back, and restoreIndexes in sort runs when there is anything to rebuild.
    void rebuildDeferredIndexes();
    static constexpr const char* ReadCacheSql = "PRAGMA cache_size=-65536";
    static constexpr const char* SortRunCacheSql = "PRAGMA cache_size=-2000";
    static constexpr qint64 SortInReadCacheRows = 200000; // past it the sort runs are quicker
    bool lookupServedWithoutDeferred(const QStringList& fields) const;
    void noteUnindexedLookup(const QStringList& fields, const QString& orderIndex);
    void dropLookupIndexes(); // before the transaction commits
    static bool isLookupIndex(const QString& name);
    void open(bool readOnly = false);
    bool openReadOnly();
    void loadSchema();
    void exec(const char* sql);
    void exec(const QString& sql);
    void changed();
    void commitBatch();
    void check(int rc, const QString& what) const;
    [[noreturn]] void fail(int rc, const QString& what) const;
    QString orderTerms(const QString& indexName) const;
    QStringList indexOrderTerms(const QString& indexName) const; // without the row id tail
    sqlite3_stmt* prepare(const QString& sql) const;
    sqlite3_stmt* cached(const QString& sql); // prepared once, kept until the schema changes
    void clearCache();
    void lockExclusive();
    void unlockExclusive();
    QList<QPair<QString, QString>> storedIndexStatements() const; // name and CREATE statement
    void closeSession() noexcept; // the sort-key indexes go, the plain ones they replaced come back

    QString m_path;
    QString m_tableName;
    sqlite3* m_db = nullptr;
    // A second, read-only connection for reading in halves, past this many rows.
    sqlite3* m_reader = nullptr;
    qint64 m_splitReadRows = 100000;
    std::unique_ptr<TextCollation> m_collation; // fixed for the connection's life: its indexes rely on it
    QStringList m_sessionIndexes;               // sort-key indexes built while open
    QStringList m_replacedIndexes;              // CREATE statements of the plain indexes they replaced
    QList<FieldDef> m_fields;
    QList<IndexDef> m_indexes;
    QString m_selectSql; // every column, in field order
    QString m_insertSql;
    QVector<QVariant> m_blankRecord;
    std::vector<QByteArray> m_rowBuffers; // the text of a row being added, one buffer per field
    sqlite3_stmt* m_readStmt = nullptr;
    QHash<QString, sqlite3_stmt*> m_cache;
    QHash<quint64, sqlite3_stmt*> m_updateStatements; // in m_cache, by the set of fields written
    LookupShape m_lookupShape;                        // of the last look-up
    sqlite3_stmt* m_lookupStatement = nullptr;        // its statement, in m_cache
    QSet<RecordScan*> m_scans;
    int m_txDepth = 0;
    int m_writesInTx = 0;
    QElapsedTimer m_batchClock; // since the batch of writes began
    int m_appendsInTx = 0;
    int m_updatesInTx = 0;             // updates in this transaction that change what a secondary index holds
    bool m_keepIndexes = false;        // indexes were needed in this transaction: no more deferring
    QStringList m_deferredIndexes;     // CREATE statements of the indexes set aside
    bool m_deferredForAppends = false; // by a run of appends (not of updates)
    QHash<QString, QString> m_lookupIndexes; // for this transaction: fields -> index name
    int m_unindexedLookups = 0;
    bool m_pagesChecked = false;
    std::unique_ptr<TextSearchIndex> m_textIndex;
    bool m_textIndexWanted = false;
    bool m_textStale = false;                 // rows may have been written since the index caught up
    std::optional<qint64> m_textWaitingLimit; // the index's own when none
    bool m_addedTriggerAside = false;         // for the rest of this transaction's appends
    QHash<int, qint64> m_autoNext;            // next auto-increment number per field
    quint64 m_generation = 0;
    qint64 m_rowCount = -1; // counted at m_rowCountGeneration and the file's data version
    quint64 m_rowCountGeneration = 0;
    qint64 m_rowCountDataVersion = 0;
    quint64 m_savedGeneration = 0; // m_generation when the last write reached the file
    int m_nextListener = 1;
    QList<QPair<int, std::function<void()>>> m_listeners;
};

} // namespace ks
