/*
 * Qt test suite for the store engine, driven by one People table. A Connection is built over a
 * temporary directory, `createTable` writes the table file, and a Cursor walks, edits, filters and
 * sorts its records while `table()` exposes indexes, transactions, marks and text search. `init`
 * rebuilds the file before every test and `cleanup` drops the cursor before its connection.
 * Several tests also open the file directly through sqlite3 to check what actually reached the
 * disk: index definitions, integrity, and a lock held by another process.
 */
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace ks;

namespace {
// The People layout: three 10-wide strings and a 20-wide category, then a memo and a logical, each
// with width 0.
QList<FieldDef> peopleFields() {
    return {{QStringLiteral("Last"), FieldType::String, 10, {}, true},
            {QStringLiteral("First"), FieldType::String, 10, {}, true},
            {QStringLiteral("Phone"), FieldType::String, 10, {}, true},
            {QStringLiteral("Category"), FieldType::String, 20, {}, true},
            {QStringLiteral("Notes"), FieldType::Memo, 0, {}, true},
            {QStringLiteral("Mark"), FieldType::Logical, 0, {}, true}};
}
// KEY spans Last, First and Phone and is the index whose fourth member is true; the duplicate
// tests show that flag makes posts with an equal key fail. BYCAT orders by Category alone and
// admits ties.
QList<IndexDef> peopleIndexes() {
    return {{QStringLiteral("KEY"),
             {QStringLiteral("Last"), QStringLiteral("First"), QStringLiteral("Phone")},
             {},
             true,
             false},
            {QStringLiteral("BYCAT"), {QStringLiteral("Category")}, {}, false, false}};
}
// Walks the cursor from the first record to eof, so the cursor is left past its last record on
// return. Only records the cursor's current order and filter let through are collected.
QStringList names(Cursor& c, const QString& field = QStringLiteral("Last")) {
    QStringList out;
    for (c.first(); !c.eof(); c.next())
        out << c.text(field);
    return out;
}
// Inserts and posts one record with the four string fields. If `post` throws, the cursor stays in
// insert state, so a caller that catches the error must `cancel` before appending again.
void add(Cursor& c, const QString& last, const QString& first = {}, const QString& phone = {},
         const QString& cat = {}) {
    c.append();
    c.setValue(QStringLiteral("Last"), last);
    c.setValue(QStringLiteral("First"), first);
    c.setValue(QStringLiteral("Phone"), phone);
    c.setValue(QStringLiteral("Category"), cat);
    c.post();
}
} // namespace

// QtTest runs every private slot on this one object, so the temporary directory is shared by all
// tests while the connection and cursor are rebuilt around each one.
class TestEngine : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;
    std::unique_ptr<Connection> m_conn;
    std::unique_ptr<Cursor> m_cur;

private slots:
    // The directory outlives single tests, so the People file from the previous test is removed
    // first; otherwise `createTable` would meet an existing file.
    void init() {
        QVERIFY(m_dir.isValid());
        QFile::remove(m_dir.filePath(QStringLiteral("People.ADT")));
        m_conn = std::make_unique<Connection>(m_dir.path());
        m_conn->createTable(QStringLiteral("People.ADT"), peopleFields(), peopleIndexes());
        m_cur = std::make_unique<Cursor>(*m_conn, QStringLiteral("People.ADT"));
        m_cur->open();
    }
    // The cursor was built over `*m_conn`, so it is destroyed first, while the connection it
    // refers to still exists.
    void cleanup() {
        m_cur.reset();
        m_conn.reset();
    }

    // Writes one record of every field type twice through one cursor, then reads it back through a
    // second cursor on the same connection to check widths, conversions and the AutoInc numbering.
    void typedFieldsRoundTrip() {
        Connection conn(m_dir.path());
        const QList<FieldDef> fields{
            {"S", FieldType::String, 5, {}, true},   {"M", FieldType::Memo, 0, {}, true},
            {"L", FieldType::Logical, 0, {}, true},  {"I", FieldType::Integer, 0, {}, true},
            {"A", FieldType::AutoInc, 0, {}, true},  {"F", FieldType::Float, 0, {}, true},
            {"C", FieldType::Currency, 0, {}, true}, {"D", FieldType::Date, 0, {}, true},
            {"T", FieldType::Time, 0, {}, true},     {"DT", FieldType::DateTime, 0, {}, true}};
        QFile::remove(m_dir.filePath("Types.ADT"));
        conn.createTable("Types.ADT", fields, {});
        Cursor c(conn, "Types.ADT");
        c.open();
        for (int i = 0; i < 2; ++i) {
            c.append();
            c.setValue("S", "abcdefgh  ");
            c.setValue("M", QString(10000, QLatin1Char('x')));
            c.setValue("L", "T");
            c.setValue("I", "42");
            c.setValue("F", 2.5);
            c.setValue("C", "19.99");
            c.setValue("D", QDate(2024, 2, 29));
            c.setValue("T", "13:45:10");
            c.setValue("DT", QDateTime(QDate(2001, 1, 2), QTime(3, 4, 5)));
            c.post();
        }
        c.append();
        c.post(); // an empty record: nulls everywhere but the string
        Cursor r(conn, "Types.ADT");
        r.open();
        // Field 0 is S with its declared width, and field 7 is D, counted in declaration order.
        QCOMPARE(r.fieldDef(0).size, 5);
        QCOMPARE(r.fieldDef(7).type, FieldType::Date);
        r.first();
        QCOMPARE(r.value("S").toString(), QStringLiteral("abcde")); // cut to the width
        QCOMPARE(r.value("M").toString().size(), 10000);
        QCOMPARE(r.value("L"), QVariant(true));
        QCOMPARE(r.value("I"), QVariant(qint64(42)));
        QCOMPARE(r.value("A"), QVariant(qint64(1)));
        QCOMPARE(r.value("C").toDouble(), 19.99);
        QCOMPARE(r.value("D").toDate(), QDate(2024, 2, 29));
        QCOMPARE(r.value("T").toTime(), QTime(13, 45, 10));
        QCOMPARE(r.value("DT").toDateTime(), QDateTime(QDate(2001, 1, 2), QTime(3, 4, 5)));
        r.next();
        QCOMPARE(r.value("A"), QVariant(qint64(2)));
        r.last();
        QVERIFY(r.isNull(r.fieldIndex("I")));
        QVERIFY(r.isNull(r.fieldIndex("D")));
        QCOMPARE(r.value("S").toString(), QString());
        // Text that is no number fails at setValue with the engine's error.
        r.edit();
        try {
            r.setValue("I", "twelve");
            QFAIL("no error");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), EngineCode::BadValue);
        }
        r.cancel();
    }

    // A post refused for a duplicate key must leave the new record in insert state with its
    // values, so the user can correct one field and post again.
    void duplicateKeyKeepsEditState() {
        add(*m_cur, "Smith", "Ann", "555");
        m_cur->append();
        m_cur->setValue("Last", "Smith");
        m_cur->setValue("First", "Ann");
        m_cur->setValue("Phone", "555");
        try {
            m_cur->post();
            QFAIL("duplicate accepted");
        } catch (const EngineError& e) {
            // The error code is checked both as a number and inside the message text.
            QCOMPARE(e.code(), 7057);
            QVERIFY(e.message().contains(QStringLiteral("7057")));
        }
        QCOMPARE(m_cur->state(), EditableDataset::State::Insert);
        QCOMPARE(m_cur->text("First"), QStringLiteral("Ann"));
        QCOMPARE(m_cur->recordCount(), 1);
        m_cur->setValue("Phone", "556");
        m_cur->post();
        QCOMPARE(m_cur->recordCount(), 2);
        // Empty values count: a second all-empty key is a duplicate too; case makes a new key.
        add(*m_cur, "");
        QVERIFY_THROWS_EXCEPTION(EngineError, add(*m_cur, ""));
        m_cur->cancel();
        // Lowercase "smith" differs from "Smith" only in case, yet KEY accepts it as a new key: 2
        // + 1 empty + 1 = 4 records.
        add(*m_cur, "smith", "Ann", "555");
        QCOMPARE(m_cur->recordCount(), 4);
    }

    // Five surnames, mixed in case and with an accented letter, are read in several orders: the
    // stored KEY index, the category field, a run-time sort index in both directions, then under a
    // filter, with `locate` and `findKey`.
    void ordersFiltersAndLocate() {
        add(*m_cur, "b", "", "", "Family");
        add(*m_cur, "A", "", "", "Work");
        add(*m_cur, "O'Brien", "", "", "O'Brien");
        add(*m_cur, "Écu", "", "", "Family");
        add(*m_cur, "a", "", "", "Family");
        m_cur->setIndexName("key"); // names match without regard to case
        // KEY compares code points, so the uppercase names come first, then the lowercase ones,
        // and "Écu" comes last.
        QCOMPARE(names(*m_cur), (QStringList{"A", "O'Brien", "a", "b", "Écu"}));
        m_cur->setIndexFieldNames("Category");
        QCOMPARE(names(*m_cur, "Category"), (QStringList{"Family", "Family", "Family", "O'Brien", "Work"}));
        // The run-time sort index: upper-cased, Unicode-aware, category as tie-break, either direction.
        m_cur->table()->createIndex(IndexDef{"Ind2", {}, {{"Last", 80}, {"Category", 20}}, false, false});
        m_cur->setIndexName("Ind2");
        QStringList asc = names(*m_cur);
        // "a" and "A" compare equal once upper-cased, so the Category tie-break decides: "a" is
        // Family and "A" is Work.
        QCOMPARE(asc.mid(0, 2), (QStringList{"a", "A"})); // equal keys: Family before Work
        QCOMPARE(asc.mid(2), (QStringList{"b", "Écu", "O'Brien"}));
        // "IND2" matches "Ind2" without regard to case, so the index is redefined, now descending;
        // the first name becomes "O'Brien", the greatest upper-cased key.
        m_cur->table()->createIndex(IndexDef{"IND2", {}, {{"Last", 80}, {"Category", 20}}, false, true});
        m_cur->setIndexName("Ind2");
        QCOMPARE(names(*m_cur).first(), QStringLiteral("O'Brien"));
        QCOMPARE(m_cur->table()->indexDef("ind2").descending, true);

        m_cur->setFilter(Filter::equals("Category", "O'Brien"));
        m_cur->setFiltered(true);
        QCOMPARE(names(*m_cur), QStringList{"O'Brien"});
        // The filter lets only O'Brien through, so `locate` does not find "A" even though the
        // record exists.
        QVERIFY(!m_cur->locate({"Last"}, {"A"}));
        m_cur->setFiltered(false);
        // With the filter off, all three key values identify the "A" record, whose category is
        // Work.
        QVERIFY(m_cur->locate({"Last", "First", "Phone"}, {"A", "", ""}));
        QCOMPARE(m_cur->text("Category"), QStringLiteral("Work"));
        m_cur->setIndexName(QStringLiteral("KEY"));
        // In KEY order A, O'Brien, a, b, "b" is the fourth record, so `recNo` counts from 1.
        // Looking for "B" fails, since KEY is case-sensitive.
        QVERIFY(m_cur->findKey({"b", "", ""}));
        QCOMPARE(m_cur->recNo(), 4);
        QVERIFY(!m_cur->findKey({"B", "", ""}));
        QVERIFY_THROWS_EXCEPTION(EngineError, m_cur->setIndexName("NOPE"));
    }

    // Letters with accents sort beside their base letters, case aside; the unaccented one first.
    void sortIndexOrdersAsAPersonReads() {
        for (const char* last : {"Zeman", "Čapek", "cech", "Dvořák", "capek", "Capek", "Ångström", "Ab"})
            add(*m_cur, QString::fromUtf8(last));
        m_cur->table()->createIndex(IndexDef{"Ind2", {}, {{"Last", 80}, {"Category", 20}}, false, false});
        m_cur->setIndexName("Ind2");
        // "capek" and "Capek" tie once upper-cased and keep their insertion order, since their
        // categories are both empty; "Čapek" follows its unaccented forms and precedes "cech".
        QCOMPARE(names(*m_cur),
                 (QStringList{"Ab", "Ångström", "capek", "Capek", "Čapek", "cech", "Dvořák", "Zeman"}));
        // `distinctValues` orders the names differently from the index: here "Capek" comes before
        // "capek".
        QCOMPARE(m_cur->table()->distinctValues("Last").mid(2, 3), (QStringList{"Capek", "capek", "Čapek"}));
    }

    // Each row gives the search text, the case flag, and the expected "Last:field" hits in KEY
    // order; the field is the position in the list {0..4}, that is Last, First, Phone, Category,
    // Notes.
    void searchText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QStringList>("expected"); // "last:field" per match, in key order
        QTest::newRow("any case") << "SMI" << false << QStringList{"Smith:0", "smithy:0"};
        QTest::newRow("match case") << "smi" << true << QStringList{"smithy:0"};
        // "ann" occurs in Smith's First (field 1) and in Zed's Category "Annex" (field 3). Each
        // record is reported once, at its first matching field.
        QTest::newRow("first field wins") << "ann" << false << QStringList{"Smith:1", "Zed:3"};
        QTest::newRow("accents") << "ÉTÉ" << false << QStringList{"Zed:4"};
        QTest::newRow("literal specials") << "%_" << false << QStringList{"smithy:4"};
        QTest::newRow("blanks") << "  " << false << QStringList{"Zed:4"};
        QTest::newRow("accents ignored") << "cafe" << false << QStringList{"Café:0"};
        // Café's First is stored decomposed ("cafe" plus a combining accent); with accents
        // ignored, the upper-case query written the same way still matches it.
        QTest::newRow("decomposed accents ignored") << "CAFE\u0301 X" << false << QStringList{"Café:1"};
        // With case matched, "cafe" is found literally inside the decomposed First, but not in the
        // precomposed Last "Café".
        QTest::newRow("literal with case") << "cafe" << true << QStringList{"Café:1"}; // the decomposed one
        QTest::newRow("exact with case") << "Café" << true << QStringList{"Café:0"};
    }
    // Builds four records, gives Zed and smithy a Notes text, then runs the table-level search
    // over all five fields in KEY order.
    void searchText() {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(QStringList, expected);
        add(*m_cur, "Smith", "Ann", "1", "x");
        add(*m_cur, "smithy", "Bo", "2", "y");
        add(*m_cur, "Café", "cafe\u0301 x", "4", "");
        add(*m_cur, "Zed", "", "3", "Annex");
        // After `add` the cursor stays on the record just posted, so this edit sets Zed's Notes;
        // its two blanks and its accented "été" are what the "blanks" and "accents" rows find.
        m_cur->edit();
        m_cur->setValue("Notes", "l'été  x");
        m_cur->post();
        m_cur->locate({"Last"}, {"smithy"});
        m_cur->edit();
        m_cur->setValue("Notes", "100%_");
        m_cur->post();
        QStringList got;
        // Each match carries a row and a field number; the row is read back raw so that its Last
        // value (column 0) labels the hit.
        for (const auto& m : m_cur->table()->searchText({0, 1, 2, 3, 4}, text, matchCase, "KEY"))
            got << QStringLiteral("%1:%2")
                       .arg(m_cur->table()->readRecord(m.row).at(0).toString())
                       .arg(m.field);
        QCOMPARE(got, expected);
    }

    // Filter text in the form `Field = value`: quoted strings with a doubled apostrophe, and a
    // bare True for a logical field.
    void filterText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("value");
        QTest::newRow("category") << "Category = 'Family'"
                                  << "Category" << QVariant("Family");
        QTest::newRow("apostrophe") << "Category = 'O''Brien'"
                                    << "Category" << QVariant("O'Brien");
        QTest::newRow("logical") << "RealPrint = True"
                                 << "RealPrint" << QVariant(true);
    }
    void filterText() {
        QFETCH(QString, text);
        QFETCH(QString, field);
        QFETCH(QVariant, value);
        const auto f = Filter::fromText(text);
        QVERIFY(f.has_value());
        QCOMPARE(f->field(), field);
        QCOMPARE(f->value(), value);
        // The parsed filter must print back exactly the text it came from, including the doubled
        // apostrophe.
        QCOMPARE(f->toText(), text);
        // A lone apostrophe inside the quotes ends the string early, so the text does not parse.
        QVERIFY(!Filter::fromText("Category = 'a'b'").has_value());
    }

    // Checks where the cursor lands after a delete, that bookmarks survive it, and that repeated
    // deletes and locate-edit-post loops act on the right records.
    void deleteMovesToNextAndBookmarks() {
        for (const char* n : {"a", "b", "c"})
            add(*m_cur, n);
        m_cur->setIndexName("KEY");
        m_cur->first();
        const Bookmark b = m_cur->bookmark();
        m_cur->next();
        // Deleting "b" moves the cursor to the next record, "c".
        m_cur->deleteRecord();
        QCOMPARE(m_cur->text("Last"), QStringLiteral("c"));
        QVERIFY(m_cur->gotoBookmark(b));
        QCOMPARE(m_cur->text("Last"), QStringLiteral("a"));
        m_cur->last();
        // Deleting "c", the last record, leaves no next one; "a" is then the only record, and the
        // cursor is on it.
        m_cur->deleteRecord();
        QCOMPARE(m_cur->text("Last"), QStringLiteral("a"));

        // Emptying the table from the top, with and without notifications, as a copy import does.
        for (const char* n : {"b", "c", "d", "e"})
            add(*m_cur, n);
        // With controls disabled, deleting the first record still moves the cursor to "b"; after
        // `enableControls` the loop deletes from the current record until the table is empty.
        m_cur->disableControls();
        m_cur->first();
        m_cur->deleteRecord();
        QCOMPARE(m_cur->text("Last"), QStringLiteral("b"));
        m_cur->enableControls();
        while (!m_cur->isEmpty())
            m_cur->deleteRecord();
        QCOMPARE(m_cur->table()->rowCount(), 0);

        // Locate, edit, post in a loop: each edit works on the located record.
        for (const char* n : {"x", "y"})
            add(*m_cur, n);
        for (const char* n : {"y", "x"}) {
            QVERIFY(m_cur->locate({"Last"}, {n}));
            m_cur->edit();
            m_cur->setValue("First", QString(n).toUpper());
            m_cur->post();
        }
        // `names` walks in KEY order, x before y, so the First values read back as X then Y
        // whatever order they were edited in.
        QCOMPARE(names(*m_cur, "First"), (QStringList{"X", "Y"}));
    }

    // A long job (controls off) reads records ahead; it must see exactly what a plain walk sees,
    // also when the data or the table's structure changes halfway.
    void longJobWalkSeesWhatAPlainWalkSees() {
        // The 700 appends run in one transaction that is committed before any reading.
        m_cur->table()->beginTransaction();
        for (int i = 0; i < 700; ++i)
            add(*m_cur, QStringLiteral("n%1").arg(i % 97), QString::number(i), {},
                QStringLiteral("c%1").arg(i % 3));
        m_cur->table()->commit();
        m_cur->setIndexName("BYCAT"); // ties in the category: the record order must still agree
        m_cur->setFilter(*Filter::fromText("Category = 'c1'"));
        m_cur->setFiltered(true);
        const QStringList plain = names(*m_cur, "First");
        // Category is "c" + i % 3, so c1 holds i = 1, 4, …, 697: (697 − 1) / 3 + 1 = 233 records.
        QCOMPARE(plain.size(), 233);

        m_cur->disableControls();
        QCOMPARE(names(*m_cur, "First"), plain);
        QCOMPARE(names(*m_cur, "First"), plain); // a second pass starts over

        Cursor other(*m_conn, "People.ADT");
        other.open();
        QStringList seen;
        int row = 0;
        // During this walk the cursor edits its own record at row 10, another cursor renames a
        // later record at row 20, an index is added at row 30, and a mark is set, to show the
        // read-ahead follows current data.
        for (m_cur->first(); !m_cur->eof(); m_cur->next(), ++row) {
            if (row == 10) { // edits halfway: the walk goes on with current data
                m_cur->edit();
                m_cur->setValue("Phone", "edited");
                m_cur->post();
                QVERIFY(other.locate({"First"}, {plain.at(100)}));
                other.edit();
                other.setValue("First", "changed");
                other.post();
            }
            if (row == 20)
                m_cur->table()->createIndex(
                    {QStringLiteral("BYPHONE"), {QStringLiteral("Phone")}, {}, false, false});
            // Sets Mark on the current record by its row id.
            if (row == 30)
                m_cur->table()->markRows("Mark", {m_cur->currentRowId()}, true, false);
            seen << m_cur->text("First");
        }
        m_cur->enableControls();
        QStringList expected = plain;
        // The walk reached record 100 after the other cursor changed it, so it must read the new
        // First.
        expected[100] = QStringLiteral("changed");
        QCOMPARE(seen, expected);
        // The Phone edit at row 10 was kept, and it is found on the record that was tenth in the
        // plain walk.
        QVERIFY(m_cur->locate({"Phone"}, {"edited"}));
        QCOMPARE(m_cur->text("First"), plain.at(10));
    }

    // A large append sets the secondary indexes aside; whatever ends the batch, the file has all
    // its indexes afterwards and the unique key was enforced row by row.
    void bulkAppendKeepsIndexesAndKeys() {
        // Opens the file on its own, read-only, to count what is stored. Indexes that SQLite
        // creates for itself have no SQL text and are left out, so 2 means KEY and BYCAT.
        auto indexCount = [&] {
            sqlite3* db = nullptr;
            sqlite3_open_v2(m_dir.filePath("People.ADT").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db,
                               "SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL",
                               -1, &st, nullptr);
            sqlite3_step(st);
            const int n = sqlite3_column_int(st, 0);
            sqlite3_finalize(st);
            sqlite3_close(db);
            return n;
        };
        QCOMPARE(indexCount(), 2);
        int otherErrors = 0;
        auto appendMany = [&](int count) {
            int refused = 0;
            for (int i = 0; i < count; ++i) {
                try {
                    add(*m_cur, QStringLiteral("n%1").arg(i % 2500), {}, {},
                        QStringLiteral("c%1").arg(i % 7));
                } catch (const EngineError& e) {
                    m_cur->cancel();
                    ++(e.code() == 7057 ? refused : otherErrors);
                }
            }
            return refused;
        };

        // Last is "n" + i % 2500, so 2100 appends create no duplicates; the rollback must still
        // leave no rows and both index definitions on file.
        m_cur->table()->beginTransaction(); // given up: nothing of it stays
        appendMany(2100);
        m_cur->table()->rollback();
        QCOMPARE(m_cur->table()->rowCount(), 0);
        QCOMPARE(indexCount(), 2);

        m_cur->disableControls();
        // Appends 3000 with controls disabled: i = 2500…2999 repeat n0…n499, so 500 are refused
        // row by row.
        QCOMPARE(appendMany(3000), 500);
        QVERIFY(m_cur->locate({"Category"}, {"c3"})); // a lookup the unique index can't serve
        // Every one of these 1500 keys already exists, so all are refused and the count stays at
        // 2500 once controls are enabled again.
        appendMany(1500);
        m_cur->enableControls();
        QCOMPARE(m_cur->table()->rowCount(), 2500);
        QCOMPARE(otherErrors, 0);
        QCOMPARE(indexCount(), 2);
        m_cur->setIndexName("BYCAT");
        m_cur->first();
        // c0 is the smallest category, so it comes first once BYCAT is in use again.
        QCOMPARE(m_cur->text("Category"), QStringLiteral("c0"));
    }

    // An update of an indexed field on most rows in one batch sets the secondary indexes aside as
    // well: given up or committed, the file has all its indexes, holding every row as it is.
    void bulkUpdateKeepsIndexes() {
        // Runs one query against the file through a separate read-only handle and returns the
        // first column of the first row as text.
        auto checkFile = [&](const char* sql) {
            sqlite3* db = nullptr;
            sqlite3_open_v2(m_dir.filePath("People.ADT").toUtf8().constData(), &db, SQLITE_OPEN_READONLY,
                            nullptr);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(db, sql, -1, &st, nullptr);
            sqlite3_step(st);
            const QString result =
                QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, 0)));
            sqlite3_finalize(st);
            sqlite3_close(db);
            return result;
        };
        m_cur->disableControls();
        for (int i = 0; i < 3000; ++i)
            add(*m_cur, QStringLiteral("n%1").arg(i, 4, 10, QLatin1Char('0')), {}, {}, QStringLiteral("old"));
        m_cur->enableControls();
        // Rewrites the category of every record with controls disabled: one in three (i % 3 == 0)
        // gets the plain name, the rest get the name plus i % 5.
        auto updateAll = [&](const QString& category) {
            m_cur->disableControls();
            int i = 0;
            for (m_cur->first(); !m_cur->eof(); m_cur->next(), ++i) {
                m_cur->edit();
                m_cur->setValue("Category", i % 3 == 0 ? category : category + QString::number(i % 5));
                m_cur->post();
            }
        };
        updateAll(QStringLiteral("gone"));
        // Rolls back the whole batch of updates while controls are still disabled, and only then
        // enables them.
        m_cur->table()->rollback();
        m_cur->enableControls();
        QCOMPARE(checkFile("SELECT count(*) FROM sqlite_master WHERE type='index' AND sql IS NOT NULL"),
                 QStringLiteral("2"));
        QCOMPARE(checkFile("PRAGMA integrity_check"), QStringLiteral("ok"));

        updateAll(QStringLiteral("new"));
        m_cur->enableControls();
        QCOMPARE(checkFile("PRAGMA integrity_check"), QStringLiteral("ok"));
        // 3000 / 3 = 1000 records carry exactly "new", counted through the BYCAT index itself to
        // prove that index holds current values.
        QCOMPARE(checkFile("SELECT count(*) FROM People INDEXED BY BYCAT WHERE Category = 'new'"),
                 QStringLiteral("1000"));
        m_cur->setIndexName("BYCAT");
        // "new4" goes to records with i % 5 == 4 and i % 3 != 0; i = 4 is the lowest such, so its
        // Last is the zero-padded "n0004".
        QVERIFY(m_cur->locate({"Category"}, {"new4"}));
        QCOMPARE(m_cur->text("Last"), QStringLiteral("n0004"));
    }

    // Saving writes the fields that were changed; what another program changed meanwhile in the
    // other fields stays.
    void postKeepsOtherWritersFields() {
        // A second connection changes Phone while this cursor is editing First; after the post,
        // both changes must be in the record.
        add(*m_cur, "a", "b", "1");
        m_cur->first();
        m_cur->edit();
        m_cur->setValue("First", "bee");
        {
            Connection elsewhere(m_dir.path());
            Cursor c(elsewhere, "People.ADT");
            c.open();
            c.first();
            c.edit();
            c.setValue("Phone", "2");
            c.post();
        }
        // This post writes only First, the field changed, so it does not write back the Phone
        // value read before the other connection's change.
        m_cur->post();
        m_cur->refresh();
        m_cur->first();
        QCOMPARE(m_cur->text("First"), QStringLiteral("bee"));
        QCOMPARE(m_cur->text("Phone"), QStringLiteral("2"));
    }

    void twoCursorsSeeEachOther() {
        Cursor other(*m_conn, "People.ADT");
        // Restricts this cursor to two fields before it opens, so `fieldCount` reports 2.
        other.setFieldNames({"Last", "First"});
        other.open();
        QCOMPARE(other.fieldCount(), 2);
        QSignalSpy resets(&other, &Cursor::reset);
        add(*m_cur, "x");
        // A post through one cursor makes the other cursor on the same connection emit `reset`,
        // and then it sees the new record.
        QVERIFY(resets.count() > 0);
        QCOMPARE(other.recordCount(), 1);
        other.first();
        QCOMPARE(other.text("Last"), QStringLiteral("x"));
        // Bulk marks
        add(*m_cur, "y");
        // Marks only "y", the current record after `add`, so the logical filter on Mark lets just
        // that record through.
        m_cur->table()->markRows("Mark", {m_cur->currentRowId()}, true, false);
        m_cur->setFilter(*Filter::fromText("Mark = True"));
        m_cur->setFiltered(true);
        QCOMPARE(names(*m_cur), QStringList{"y"});
    }

    // Adds a field to the table that has data, opens a new cursor to see it, then packs and
    // re-indexes.
    void restructurePackReindex() {
        add(*m_cur, "a");
        m_cur->table()->addField(FieldDef{"Extra", FieldType::Logical, 0, {}, true});
        Cursor c(*m_conn, "People.ADT");
        c.open();
        // `hasField` matches the new "Extra" without regard to case.
        QVERIFY(c.hasField("extra"));
        m_cur->table()->pack();
        m_cur->table()->reindex();
        // The record added before the restructure survives pack and reindex, as seen through the
        // cursor opened after the field was added.
        QCOMPARE(c.recordCount(), 1);
    }

    // Opening a file that is not a table, or one that does not exist, must throw with a distinct
    // code and with the file name in the message.
    void badFilesGiveClearErrors() {
        QFile junk(m_dir.filePath("Junk.ADT"));
        QVERIFY(junk.open(QIODevice::WriteOnly));
        junk.write(QByteArray(4096, 'z'));
        junk.close();
        const auto expectError = [&](const QString& file, int code) {
            Cursor c(*m_conn, file);
            try {
                c.open();
                QFAIL("opened");
            } catch (const EngineError& e) {
                QCOMPARE(e.code(), code);
                QVERIFY2(e.message().contains(file), qPrintable(e.message()));
            }
        };
        expectError("Junk.ADT", EngineCode::NotATable);
        expectError("Missing.ADT", EngineCode::FileNotFound);
        QCOMPARE(junk.size(), 4096); // nothing overwritten

        // Another holder of the write lock: re-index fails clearly, nothing is lost.
        add(*m_cur, "kept");
        sqlite3* other = nullptr;
        sqlite3_open(m_dir.filePath("People.ADT").toUtf8().constData(), &other);
        // A separate SQLite handle takes an exclusive lock, so the engine cannot write during
        // `reindex`; the record must still be there once the lock is released.
        QCOMPARE(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        try {
            m_cur->table()->reindex();
            QFAIL("reindexed under a lock");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), EngineCode::TableLocked);
        }
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        QCOMPARE(names(*m_cur), QStringList{"kept"});
    }

    void readOnlyConnectionReads() {
        // What export and backup use: the table is read as ever, a write fails as a store failure,
        // and the file is not touched (not even by a batch's commit).
        add(*m_cur, "Ann");
        add(*m_cur, "Bob");
        // Drops the cursor first, then the connection, before the modification time is read, so
        // the later comparison covers only the read-only connection.
        m_cur.reset();
        m_conn.reset();
        const QString file = m_dir.filePath(QStringLiteral("People.ADT"));
        const QDateTime changed = QFileInfo(file).lastModified();
        Connection reader(m_dir.path());
        reader.setReadOnly(true);
        Cursor c(reader, QStringLiteral("People.ADT"));
        c.open();
        // Reads with controls disabled, then enables them, so the file time check also covers what
        // happens when that read ends.
        c.disableControls();
        QCOMPARE(names(c), (QStringList{"Ann", "Bob"}));
        c.enableControls();
        try {
            add(c, "Cy");
            QFAIL("wrote through a read-only connection");
        } catch (const EngineError& e) {
            // A write through the read-only connection fails, and the error is flagged as a store
            // failure rather than checked against one code.
            QVERIFY(e.storeFailure());
        }
        QCOMPARE(QFileInfo(file).lastModified(), changed);
    }
};

// Runs the tests without a GUI application object; QSignalSpy and the cursor signals need only the
// core event types.
QTEST_GUILESS_MAIN(TestEngine)
#include "tst_engine.moc"
