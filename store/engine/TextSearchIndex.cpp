#include "store/engine/TextSearchIndex.h"

#include "store/engine/EngineError.h"
#include "store/engine/ScanProgress.h"
#include "store/engine/SqlText.h"
#include "store/engine/SqliteStatement.h"
#include "store/engine/Table.h"
#include "store/engine/TextFold.h"

#include <sqlite3.h>

namespace ks {

namespace {

const QString IndexTable = QStringLiteral("ks_text");
const QString DirtyTable = QStringLiteral("ks_text_dirty");
const QString SourceView = QStringLiteral("ks_text_source"); // the folded text, worked out when read
const QStringList ShadowTables{QStringLiteral("ks_text_data"), QStringLiteral("ks_text_idx"),
                               QStringLiteral("ks_text_docsize"), QStringLiteral("ks_text_config")};
const QStringList Triggers{QStringLiteral("ks_text_added"), QStringLiteral("ks_text_changed"),
                           QStringLiteral("ks_text_removed")};
// The highest row the index holds (none when it is empty); only the catch-up writes the index.
const QString HighestHeld = QStringLiteral("(SELECT max(id) FROM ks_text_docsize)");
constexpr int Gram = 3; // the tokenizer's trigrams
// Noted rows that replace rows of the index, past which building it again costs less.
constexpr qint64 FewReplaced = 1024;

QString utf8(const std::u32string& cps) {
    return QString::fromUcs4(cps.data(), qsizetype(cps.size()));
}

// An FTS5 string: inside double quotes every character is literal, a quote doubled.
QString ftsString(const std::u32string& cps) {
    QString s = utf8(cps);
    s.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + s + QLatin1Char('"');
}

// Trigrams that cover the word (every letter in one of them), for an AND query; the word itself is
// then checked in the folded text, since the index has no positions.
QStringList coveringTrigrams(const std::u32string& word) {
    QStringList out;
    const auto n = word.size();
    for (size_t at = 0;; at += Gram) {
        const size_t start = at + Gram <= n ? at : n - Gram;
        const QString gram = ftsString(word.substr(start, Gram));
        if (!out.contains(gram))
            out << gram;
        if (start + Gram >= n)
            break;
    }
    return out;
}

} // namespace

TextSearchIndex::TextSearchIndex(Table& table, const QList<int>& fields) : m_table(table), m_fields(fields) {}

bool TextSearchIndex::wholeIn(Table& table) {
    QStringList names = ShadowTables;
    names << IndexTable << DirtyTable << SourceView;
    FinalizingStatement st(
        table.prepare(QStringLiteral("SELECT count(*) FROM sqlite_master WHERE type IN ('table', 'view') "
                                     "AND name IN ('%1')")
                          .arg(names.join(QStringLiteral("','")))));
    table.check(sqlite3_step(st.handle), QStringLiteral("Opening"));
    return sqlite3_column_int(st.handle, 0) == names.size();
}

qint64 TextSearchIndex::count(const QString& sql) const {
    FinalizingStatement st(m_table.prepare(sql));
    m_table.check(sqlite3_step(st.handle), QStringLiteral("Checking the search index"));
    return sqlite3_column_int64(st.handle, 0);
}

// A row's first change since the index caught up notes what the index holds of it: the old values
// of a row it holds (to take out), or only the row id of one it does not hold yet. Rows above the
// highest one the index holds are not noted at all: the catch-up reads them by their row ids. The
// added rows' trigger tests that before its statement runs, so an import's appends cost it one
// lookup each.
QString TextSearchIndex::triggerSql(const QString& name, TriggerForm form) const {
    const QString table = quoteId(m_table.m_tableName);
    const auto held = [&](const char* row) {
        return QStringLiteral("%1.rowid <= %2").arg(QLatin1String(row), HighestHeld);
    };
    // The earliest form noted every added row.
    const auto heldAnd = [&](const char* row) {
        return form == TriggerForm::NotingEveryAdded ? QString() : held(row) + QStringLiteral(" AND ");
    };
    QStringList old;
    for (int f : m_fields)
        old << QStringLiteral("old.") + quoteId(m_table.m_fields.at(f).name);
    // Never a conflict: an OR clause of the writing statement (the program's OR FAIL, another
    // tool's OR REPLACE) would override OR IGNORE here, failing the write or losing the old text.
    const QString noteOld =
        QStringLiteral(
            "INSERT INTO %1 SELECT old.rowid, 1, %2 WHERE %3NOT EXISTS (SELECT 1 FROM %1 WHERE id = "
            "old.rowid);")
            .arg(DirtyTable, old.join(QStringLiteral(", ")), heldAnd("old"));
    const auto noteNew = [&](const QString& condition) {
        return QStringLiteral("INSERT INTO %1(id, indexed) SELECT new.rowid, 0 WHERE %2NOT EXISTS "
                              "(SELECT 1 FROM %1 WHERE id = new.rowid);")
            .arg(DirtyTable, condition);
    };
    if (name == Triggers.at(0))
        return form == TriggerForm::Current
                   ? QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 WHEN %3 BEGIN %4 END")
                         .arg(name, table, held("new"), noteNew(QString()))
                   : QStringLiteral("CREATE TRIGGER %1 AFTER INSERT ON %2 BEGIN %3 END")
                         .arg(name, table, noteNew(heldAnd("new")));
    if (name == Triggers.at(1))
        return QStringLiteral("CREATE TRIGGER %1 AFTER UPDATE OF %2 ON %3 BEGIN %4 %5 END")
            .arg(name, m_table.columnList(m_fields), table, noteOld, noteNew(heldAnd("new")));
    return QStringLiteral("CREATE TRIGGER %1 AFTER DELETE ON %2 BEGIN %3 END").arg(name, table, noteOld);
}

// The triggers as this program makes them (or made them earlier): over these fields, none lost.
bool TextSearchIndex::triggersCurrent(TriggerForm form) {
    FinalizingStatement st(m_table.prepare(QStringLiteral(
        "SELECT name, sql FROM sqlite_master WHERE type = 'trigger' AND name LIKE 'ks_text_%'")));
    int found = 0;
    while (sqlite3_step(st.handle) == SQLITE_ROW) {
        const QString name = columnText(st.handle, 0);
        if (!Triggers.contains(name) || columnText(st.handle, 1) != triggerSql(name, form))
            return false;
        ++found;
    }
    return found == Triggers.size();
}

bool TextSearchIndex::open() {
    bool existed = false;
    {
        FinalizingStatement st(m_table.prepare(QStringLiteral(
            "SELECT count(*) FROM sqlite_master WHERE name IN ('ks_text', 'ks_text_dirty', 'ks_text_source', "
            "'ks_text_added', 'ks_text_changed', 'ks_text_removed')")));
        m_table.check(sqlite3_step(st.handle), QStringLiteral("Opening"));
        existed = sqlite3_column_int(st.handle, 0) > 0;
    }
    if (!existed) {
        m_table.inTransaction([&] {
            create();
            build();
        });
        return false;
    }
    bool damaged = !wholeIn(m_table) || !triggersCurrent();
    // The earlier triggers' notes are caught up like the current ones': only the triggers change.
    const bool earlier =
        damaged && wholeIn(m_table) &&
        (triggersCurrent(TriggerForm::TestInStatement) || triggersCurrent(TriggerForm::NotingEveryAdded));
    damaged = damaged && !earlier;
    m_table.inTransaction([&] {
        if (!damaged) {
            catchUp();
            if (earlier)
                replaceTriggers();
            // Rows that wait above the highest one held are not missing. Each count is read from
            // an index, or from the few rows that wait: a walk of the table costs far more.
            const QString table = quoteId(m_table.m_tableName);
            damaged = count(QStringLiteral("SELECT count(*) FROM ks_text_docsize")) !=
                      count(QStringLiteral("SELECT count(*) FROM %1").arg(table)) -
                          count(QStringLiteral("SELECT count(*) FROM %1 WHERE %2")
                                    .arg(table, appendedCondition(highestHeld())));
        }
        if (damaged)
            rebuild();
    });
    return damaged;
}

// The index holds no copy of the text (half its size): it reads the folded text through a view
// when a word must be checked, and is told the old text of a row it takes out.
void TextSearchIndex::create() {
    QStringList old;
    for (int i = 0; i < m_fields.size(); ++i)
        old << QStringLiteral("o%1").arg(i);
    m_table.exec(QStringLiteral("CREATE TABLE %1(id INTEGER PRIMARY KEY, indexed, %2)")
                     .arg(DirtyTable, old.join(QStringLiteral(", "))));
    m_table.exec(QStringLiteral("CREATE VIEW %1 AS SELECT rowid AS id, ks_fold(%2) AS folded FROM %3")
                     .arg(SourceView, m_table.columnList(m_fields), quoteId(m_table.m_tableName)));
    for (const QString& name : Triggers)
        m_table.exec(triggerSql(name));
    m_table.exec(
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(folded, content='%2', content_rowid='id', "
                       "tokenize='trigram case_sensitive 1', detail=none)")
            .arg(IndexTable, SourceView));
    // Segments merged eight at a time rather than four: a large append rewrites the index less often.
    m_table.exec(QStringLiteral("INSERT INTO %1(%1, rank) VALUES('automerge', 8)").arg(IndexTable));
}

void TextSearchIndex::replaceTriggers() {
    for (const QString& name : Triggers) {
        m_table.exec(QStringLiteral("DROP TRIGGER %1").arg(name));
        m_table.exec(triggerSql(name));
    }
}

void TextSearchIndex::setAddedTriggerAside() {
    m_table.exec(QStringLiteral("DROP TRIGGER %1").arg(Triggers.at(0)));
}

void TextSearchIndex::restoreAddedTrigger() {
    m_table.exec(triggerSql(Triggers.at(0)));
}

// Every part goes, even when the virtual table can no longer be opened (a shadow table deleted):
// then its entry is taken out of the schema by hand and the shadow tables dropped one by one.
void TextSearchIndex::dropAll() {
    m_table.closeScans();
    m_table.clearCache();
    for (const QString& name : Triggers)
        m_table.exec(QStringLiteral("DROP TRIGGER IF EXISTS %1").arg(name));
    m_table.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(DirtyTable));
    m_table.exec(QStringLiteral("DROP VIEW IF EXISTS %1").arg(SourceView));
    if (sqlite3_exec(m_table.m_db, "DROP TABLE IF EXISTS ks_text", nullptr, nullptr, nullptr) != SQLITE_OK) {
        m_table.exec("PRAGMA writable_schema=ON");
        const int rc =
            sqlite3_exec(m_table.m_db, "DELETE FROM sqlite_master WHERE type = 'table' AND name = 'ks_text'",
                         nullptr, nullptr, nullptr);
        m_table.exec("PRAGMA writable_schema=RESET");
        m_table.check(rc, QStringLiteral("Repairing the search index"));
    }
    for (const QString& name : ShadowTables)
        m_table.exec(QStringLiteral("DROP TABLE IF EXISTS %1").arg(name));
}

// One statement: FTS5 writes out what it holds at the end of each, so runs of rows would cost a
// third more. While it runs, SQLite's progress handler says how far its scan of the table has got.
void TextSearchIndex::build() {
    const QString sql = foldInSql();
    if (!m_buildProgress) {
        m_table.exec(sql);
        return;
    }
    FinalizingStatement st(m_table.prepare(sql));
    ScanProgress scan(m_table.m_db, st.handle,
                      count(QStringLiteral("SELECT count(*) FROM %1").arg(quoteId(m_table.m_tableName))),
                      m_buildProgress);
    m_table.check(scan.run(), QStringLiteral("Building the search index"));
}

void TextSearchIndex::rebuild() {
    dropAll();
    create();
    build();
}

// Appended rows past the waiting limit stay out: folding them costs about as much as the import
// that wrote them, so they are taken in a step at a time later, and read by searches meanwhile.
void TextSearchIndex::catchUp() {
    const QString table = quoteId(m_table.m_tableName);
    // Read before anything is taken out: every row above it is appended since and not noted.
    const QString appended = appendedCondition(highestHeld());
    const bool noted = count(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1)").arg(DirtyTable)) != 0;
    const qint64 appendedRows =
        count(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 WHERE %2 LIMIT %3)")
                  .arg(table, appended)
                  .arg(m_waitingLimit + 1));
    const bool foldAppended = appendedRows > 0 && appendedRows <= m_waitingLimit;
    if (!noted && !foldAppended)
        return;
    const qint64 replaced = count(QStringLiteral("SELECT count(*) FROM %1 WHERE indexed").arg(DirtyTable));
    if (replaced > FewReplaced &&
        replaced * 4 > count(QStringLiteral("SELECT count(*) FROM ks_text_docsize"))) {
        rebuild();
        return;
    }
    m_table.closeScans();
    QStringList old;
    for (int i = 0; i < m_fields.size(); ++i)
        old << QStringLiteral("o%1").arg(i);
    if (replaced > 0)
        m_table.exec(
            QStringLiteral("INSERT INTO %1(%1, rowid, folded) SELECT 'delete', id, ks_fold(%2) FROM %3 "
                           "WHERE indexed")
                .arg(IndexTable, old.join(QStringLiteral(", ")), DirtyTable));
    // The noted rows, then the appended ones (in row order); never one row twice.
    const QString insert = foldInSql() + QStringLiteral(" WHERE ");
    if (noted)
        m_table.exec(insert + QStringLiteral("rowid IN (SELECT id FROM %1)").arg(DirtyTable));
    if (foldAppended)
        m_table.exec(insert +
                     QStringLiteral("%1 AND rowid NOT IN (SELECT id FROM %2)").arg(appended, DirtyTable));
    if (noted)
        m_table.exec(QStringLiteral("DELETE FROM %1").arg(DirtyTable));
}

bool TextSearchIndex::foldInWaiting(int most) {
    catchUp(); // the noted rows first: none of them is above the highest row held
    m_table.exec(
        foldInSql() +
        QStringLiteral(" WHERE %1 ORDER BY rowid LIMIT %2").arg(appendedCondition(highestHeld())).arg(most));
    return waiting().has_value();
}

std::optional<TextSearchIndex::Waiting> TextSearchIndex::waiting() const {
    const std::optional<qint64> held = highestHeld();
    if (count(QStringLiteral("SELECT EXISTS (SELECT 1 FROM %1 WHERE %2)")
                  .arg(quoteId(m_table.m_tableName), appendedCondition(held))) == 0)
        return std::nullopt;
    return Waiting{held};
}

// Folds the table's rows into the index (the caller adds which).
QString TextSearchIndex::foldInSql() const {
    return QStringLiteral("INSERT INTO %1(rowid, folded) SELECT rowid, ks_fold(%2) FROM %3")
        .arg(IndexTable, m_table.columnList(m_fields), quoteId(m_table.m_tableName));
}

QString TextSearchIndex::appendedCondition(const std::optional<qint64>& held) {
    return held ? QStringLiteral("rowid > %1").arg(*held) : QStringLiteral("1"); // an empty index: every row
}

std::optional<qint64> TextSearchIndex::highestHeld() const {
    FinalizingStatement st(m_table.prepare(QStringLiteral("SELECT ") + HighestHeld));
    m_table.check(sqlite3_step(st.handle), QStringLiteral("Checking the search index"));
    if (sqlite3_column_type(st.handle, 0) == SQLITE_NULL)
        return std::nullopt;
    return sqlite3_column_int64(st.handle, 0);
}

QString TextSearchIndex::tableName() {
    return IndexTable;
}

TextSearchIndex::Lookup TextSearchIndex::lookup(const QStringList& words) const {
    QStringList grams;
    Lookup out;
    for (const QString& word : words) {
        const std::u32string folded = foldedCodePoints(word);
        if (folded.empty())
            continue; // only marks: every text holds it
        if (folded.size() >= Gram)
            grams << coveringTrigrams(folded);
        if (folded.size() != Gram) // a trigram alone is found exactly; the rest are checked
            out.checked << word;
        else
            out.exact << word;
    }
    grams.removeDuplicates();
    out.query = grams.join(QLatin1Char(' '));
    return out;
}

QStringList TextSearchIndex::wordsConditions(const QStringList& words, int firstBind,
                                             QVariantList& binds) const {
    const Lookup found = lookup(words);
    const std::optional<Waiting> waits = waiting();
    QStringList conds;
    int bind = firstBind;
    if (!found.query.isEmpty() && !(waits && !waits->above)) {
        QString cond =
            QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?%2)").arg(IndexTable).arg(bind++);
        binds << found.query;
        if (waits) {
            cond = QStringLiteral("(%1 OR rowid > ?%2)").arg(cond).arg(bind++);
            binds << *waits->above;
        }
        conds << cond;
    }
    // Checked in the record's own fields, which the view's rows are read for anyway: cheaper than
    // folding the whole record again.
    for (const QString& word : waits ? found.checked + found.exact : found.checked) {
        conds << m_table.wordCheck(bind++);
        binds << word;
    }
    return conds;
}

std::optional<QString> TextSearchIndex::candidatesCondition(const QString& text, int bind,
                                                            QVariantList& binds) const {
    const std::u32string folded = foldedCodePoints(text);
    // The separator would match across fields.
    if (folded.size() < Gram || folded.find(U'\x1f') != std::u32string::npos)
        return std::nullopt;
    const std::optional<Waiting> waits = waiting();
    if (waits && !waits->above)
        return std::nullopt; // it holds no row yet
    binds << coveringTrigrams(folded).join(QLatin1Char(' '));
    const QString cond =
        QStringLiteral("rowid IN (SELECT rowid FROM %1 WHERE %1 MATCH ?%2)").arg(IndexTable).arg(bind);
    if (!waits)
        return cond;
    binds << *waits->above;
    return QStringLiteral("(%1 OR rowid > ?%2)").arg(cond).arg(bind + 1);
}

} // namespace ks
