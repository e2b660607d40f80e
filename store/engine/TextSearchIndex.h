#pragma once

#include "store/engine/IndexBuildProgress.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ks {

class Table;

// The text search index of a table: an FTS5 table of trigrams (ks_text) over a folded copy of the
// table's text fields, joined with U+001F, and triggers that note every changed or removed row
// the index holds, and every row added below the highest one it holds, in ks_text_dirty (rows added
// above it need no note). The triggers use only built-in SQL, so other SQLite tools still read and
// write the table; the program folds the noted and added rows into the index before each of its
// commits (and at open, for what other tools wrote). Without positions (detail=none) and without a copy of
// the text the index is small; a word longer than three letters is looked up by its trigrams and
// checked in the record's fields. Many rows appended at once (an import) wait outside the index
// until foldInWaiting takes them in, a step at a time; searches read them meanwhile.
class TextSearchIndex {
public:
    TextSearchIndex(Table& table, const QList<int>& fields);

    // Whether the file holds the index whole (the virtual table and its shadow tables).
    static bool wholeIn(Table& table);
    // Whole, and kept by triggers over these fields.
    bool isCurrent() { return wholeIn(m_table) && triggersCurrent(); }
    // Creates the index, or checks it and brings it up to date; one that is damaged (parts
    // missing, rows missing) or built over other fields is built again. True when it was damaged.
    bool open();
    // Folds the noted rows into the index (or builds it again when they are a large part of it),
    // and the rows appended above the highest one it holds when they are few; more wait.
    void catchUp();
    // Folds up to `most` of the waiting rows into the index, in row order, in the open transaction.
    // True while some still wait.
    bool foldInWaiting(int most);
    // Appended rows past this many wait at a catch-up (tests lower it).
    void setWaitingLimit(qint64 rows) { m_waitingLimit = rows; }
    // The rows appended above the highest row the index holds and not in it yet (every row when it
    // holds none): searches read them.
    struct Waiting {
        std::optional<qint64> above; // none: the index holds no row
    };
    std::optional<Waiting> waiting() const;
    void rebuild();
    // The added rows' trigger goes for the rest of a transaction that only appends with new row
    // ids (those never need a note: the catch-up reads every row above the highest one held, and
    // a row id given again is noted by the removal that freed it), and comes back before it commits.
    void setAddedTriggerAside();
    void restoreAddedTrigger();
    // Told how far each build (first or again) has got; not the check or a small catch-up.
    void setBuildProgress(IndexBuildProgress progress) { m_buildProgress = std::move(progress); }

    const QList<int>& fields() const { return m_fields; }
    // How the index looks words up: an FTS5 query of trigrams that every holding row has (empty
    // when no word has three letters), the words it can't settle alone, to be checked in the rows
    // it gives, and those it settles (the waiting rows check them too).
    struct Lookup {
        QString query;
        QStringList checked;
        QStringList exact;
    };
    Lookup lookup(const QStringList& words) const;
    static QString tableName();
    // Conditions on the table's rows: every word occurs in one of the fields (folded); values
    // bound from ?firstBind on. None when no word limits anything.
    QStringList wordsConditions(const QStringList& words, int firstBind, QVariantList& binds) const;
    // The rows that may hold `text` as one substring (folded; the caller checks each); none when
    // the index can't tell (fewer than three letters).
    std::optional<QString> candidatesCondition(const QString& text, int bind, QVariantList& binds) const;

private:
    // The triggers' earlier forms are replaced at open, their notes caught up like the current ones'.
    enum class TriggerForm { Current, TestInStatement, NotingEveryAdded };
    QString triggerSql(const QString& name, TriggerForm form = TriggerForm::Current) const;
    bool triggersCurrent(TriggerForm form = TriggerForm::Current);
    void replaceTriggers();
    void create();
    void dropAll();
    void build();
    qint64 count(const QString& sql) const;
    std::optional<qint64> highestHeld() const;
    QString foldInSql() const;
    static QString appendedCondition(const std::optional<qint64>& held); // rows above it

    Table& m_table;
    QList<int> m_fields;
    IndexBuildProgress m_buildProgress;
    qint64 m_waitingLimit = 4096; // about 50 ms of folding
};

} // namespace ks
