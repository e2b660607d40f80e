/*
 * Checks the contact store's full-text quick filter against a reference that folds every field of
 * every record and looks for each search word as a substring, so whatever the index answers must
 * equal what reading the records finds. Before each test, init opens a fresh store in its own
 * directory with four fixture people, and cleanup closes it. Tests then write through the program,
 * or close the store and write or damage index objects with the sqlite3 shell, reopen, and
 * compare. matching checks a fresh cursor against one that kept rows of an earlier view,
 * verifyProbes runs every probe plus FTS5's check, and rowsWaiting counts table rows missing from
 * ks_text_docsize. Many tests set the waiting limit to 0 so that appended rows stay outside the
 * index and searches must read them.
 */
#include "common/ScriptedPrompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"
#include "store/engine/SqlFunctions.h"
#include "store/engine/Table.h"
#include "store/engine/TextCollation.h"
#include "store/engine/TextFold.h"
#include "support/ContactFixtures.h"
#include "support/ProcessResult.h"
#include "support/SearchIndexCheck.h"

#include <QDir>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace ks;

namespace {
// Few people, each with the values a rule looks at.
void addFixturePeople(ContactStore& store) {
    using C = QList<QPair<QString, QString>>;
    // The notes hold quotes, a star, minus, colon, caret, parentheses and the words AND, OR and
    // NEAR, so the rules below test that each is matched as literal text and not as query syntax.
    kstest::addContact(store, C{{Contact::LastName, "Café"},
                                {Contact::FirstName, "Zoë"},
                                {Contact::City, "Zürich"},
                                {Contact::Notes, "likes \"quoted\" a*b -x: ^y (NEAR) AND z, x OR y"}});
    // Köln gives "koln" an accent to fold, and the address gives "@example" a match.
    kstest::addContact(store, C{{Contact::LastName, "Müller"},
                                {Contact::FirstName, "Hans"},
                                {Contact::City, "Köln"},
                                {Contact::EMail, "hans@example.com"}});
    // The phone and the category serve "blanks around" ("ann 555") and the Category = 'Work'
    // filter in textAndFieldTogether.
    kstest::addContact(store, C{{Contact::LastName, "Smith"},
                                {Contact::FirstName, "Ann"},
                                {Contact::HomePhone, "555-0100"},
                                {Contact::Category, "Work"}});
    // The apostrophe and the one-letter word "o" serve the apostrophe and short-word rules.
    kstest::addContact(store, C{{Contact::LastName, "O'Brien"}, {Contact::FirstName, "Seán"}});
}
// What a filter on `text` must pass, worked out record by record: last names in key order.
QStringList passedByReading(Connection& connection, const QString& text) {
    // Words and fields go through the same foldedCodePoints, so the comparison below is between
    // folded code point strings on both sides.
    QList<std::u32string> words;
    for (const QString& w : Filter::splitWords(text))
        words << foldedCodePoints(w);
    // Reads the table with no filter, in unique-index order, so the reference never touches the
    // text index.
    Cursor c(connection, Contact::TableFile);
    c.setFieldNames(Contact::scanFieldNames());
    c.open();
    c.setIndexName(Contact::UniqueIndex);
    QStringList out;
    for (c.first(); !c.eof(); c.next()) {
        QList<std::u32string> fields;
        for (int f = 0; f < c.fieldCount(); ++f)
            fields << foldedCodePoints(c.value(f).toString());
        // A record passes when every word occurs in at least one of its fields, possibly each in a
        // different one ("hans koln"). With no words, all_of is true and every record passes.
        const bool all = std::all_of(words.cbegin(), words.cend(), [&](const std::u32string& w) {
            return std::any_of(fields.cbegin(), fields.cend(),
                               [&](const std::u32string& f) { return f.find(w) != std::u32string::npos; });
        });
        if (all)
            out << c.text(Contact::LastName);
    }
    return out;
}

// Texts that look at different rows and fields, short and long.
const QStringList Probes{"z",    "mü",  "smi",      "zürich", "ann",       "hans koln",
                         "bulk", "new", "restored", "row 12", "everywhere"};

// The sqlite3 shell on the contact table, and FTS5's own check of the index.
const auto shell = kstest::sqliteShell;
const auto indexIntact = kstest::searchIndexIntact;

} // namespace

// m_store is reset before each sqlite3 shell write, so those writes happen with the program
// closed, as the tests' comments describe.
class TestQuickFilter : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    // The store opened in init; reopenStore replaces it.
    std::unique_ptr<ContactStore> m_store;

    // What a new cursor shows, checked against a cursor that showed the view without the text
    // first (it keeps rows of that view instead of ordering the matches, and reads them in two
    // halves).
    QStringList matching(const Filter& filter) {
        // The reference answer: a new cursor's matches for the whole filter, in key order.
        const QStringList fresh = kstest::lastNamesInKeyOrder(m_store->connection(), filter);
        Cursor c(m_store->connection(), Contact::TableFile);
        c.open();
        // This one reads the records in two halves, as on a large table.
        c.table()->setSplitReadRows(0);
        const auto unsplit = qScopeGuard([&] { c.table()->setSplitReadRows(100000); });
        c.setIndexName(Contact::UniqueIndex);
        // The cursor first counts the view without the text, so it holds rows of that view; the
        // full filter set next must then narrow those kept rows.
        c.setFilter(filter.withText(QString()));
        c.setFiltered(true);
        (void)c.recordCount();
        c.setFilter(filter);
        QStringList kept;
        for (c.first(); !c.eof(); c.next())
            kept << c.text(Contact::LastName);
        // The labelled list can never equal an expected list of last names, so a mismatch fails
        // the caller's comparison and prints both row lists.
        if (kept != fresh)
            return QStringList{"kept rows differ:"} + kept + QStringList{"from:"} + fresh;
        return fresh;
    }
    void verifyProbes(const char* step) {
        // Checked first, so the probes exercise the index path and not a table that has lost its
        // index.
        QVERIFY(m_store->contacts()->table()->hasTextIndex());
        // Each probe must give the same last names as reading every record; the failure message
        // names the step and the probe.
        for (const QString& probe : Probes)
            QVERIFY2(matching(Filter::containing(probe)) == passedByReading(m_store->connection(), probe),
                     qPrintable(QStringLiteral("%1: %2").arg(QLatin1String(step), probe)));
        // After the probes, FTS5's own integrity check of the index must pass as well.
        QVERIFY2(indexIntact(m_dir->path()), step);
    }
    // Rows of the contact table the index doesn't hold, as the sqlite3 shell counts them.
    int rowsWaiting() {
        // Counted through the shell on the committed file, apart from the store's connection. A
        // result of 1 means one table row has no entry in the index.
        const auto r = shell(m_dir->path(), "SELECT (SELECT count(*) FROM Kestrum95) - (SELECT count(*) FROM "
                                            "ks_text_docsize)");
        // A failed shell run gives -1, which no test expects, so it fails the comparison.
        return r.status == 0 ? r.out.trimmed().toInt() : -1;
    }
    void reopenStore() {
        // The old store is destroyed before the new one opens the same directory.
        m_store.reset();
        m_store = std::make_unique<ContactStore>(m_dir->path());
        // Opening the tables is where catching up, folding in or rebuilding happens, as the checks
        // after each reopen show.
        m_store->openTables();
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        ScriptedPrompt::installNew();
        m_store = std::make_unique<ContactStore>(m_dir->path());
        m_store->openTables();
        // Added through the store, so the index holds all four people from the start.
        addFixturePeople(*m_store);
    }
    void cleanup() {
        // The store goes before the directory whose files it uses.
        m_store.reset();
        m_dir.reset();
    }

    void matchingRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // last names in key order
        QTest::newRow("substring") << "ulle" << QStringList{"Müller"};
        QTest::newRow("accents ignored") << "muller" << QStringList{"Müller"};
        QTest::newRow("accent typed") << "CAFÉ" << QStringList{"Café"};
        QTest::newRow("case ignored") << "sMITH" << QStringList{"Smith"};
        QTest::newRow("words in different fields") << "hans koln" << QStringList{"Müller"};
        QTest::newRow("every word must occur") << "hans zurich" << QStringList{};
        QTest::newRow("blanks around") << "  ann   555 " << QStringList{"Smith"};
        // One character still matches as a substring; Zoë and Zürich are both in Café's record,
        // and no other record holds a z.
        QTest::newRow("one character") << "z" << QStringList{"Café"};
        QTest::newRow("two characters") << "mü" << QStringList{"Müller"};
        // "o" alone occurs in several records (Köln, Work, "quoted"); "bri" narrows the result to
        // O'Brien.
        QTest::newRow("short and long words") << "o bri" << QStringList{"O'Brien"};
        QTest::newRow("apostrophe") << "o'b" << QStringList{"O'Brien"};
        QTest::newRow("quotes literal") << "\"quoted\"" << QStringList{"Café"};
        QTest::newRow("lone quote") << "\"quo" << QStringList{"Café"};
        QTest::newRow("star literal") << "a*b" << QStringList{"Café"};
        // The star is literal, so "likes" does not match "lik*".
        QTest::newRow("star not a prefix") << "lik*" << QStringList{};
        QTest::newRow("minus and colon") << "-x:" << QStringList{"Café"};
        QTest::newRow("caret") << "^y" << QStringList{"Café"};
        QTest::newRow("parentheses") << "(near)" << QStringList{"Café"};
        // Matched as plain words found in Café's notes, not as operators.
        QTest::newRow("operator words") << "AND OR" << QStringList{"Café"};
        // Found in "OR" in Café's notes and inside "Work" in Smith's category.
        QTest::newRow("or as a substring") << "or" << QStringList{"Café", "Smith"};
        QTest::newRow("at sign") << "@example" << QStringList{"Müller"};
        QTest::newRow("no such text") << "zzz" << QStringList{};
        QTest::newRow("1,000 characters, one word") << QString(1000, u'x') << QStringList{};
        // 167 copies of "smith " make 1,002 characters; repeating one word does not change the
        // match.
        QTest::newRow("1,000 characters, many words")
            << QStringLiteral("smith ").repeated(167) << QStringList{"Smith"};
    }
    void matchingRules() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        // matching also checks the cursor that kept rows of the text-free view.
        QCOMPARE(matching(Filter::containing(text)), expected);
    }

    void textAndFieldTogether() {
        // The field part picks Smith, and "Ann" holds "an".
        QCOMPARE(matching(Filter::equals(Contact::Category, "Work").withText("an")), QStringList{"Smith"});
        // The three with an empty category, each holding "an": AND in Café's notes, Hans, and Seán
        // once the accent is folded.
        QCOMPARE(matching(Filter::equals(Contact::Category, "").withText("an")),
                 (QStringList{"Café", "Müller", "O'Brien"}));
        // Text of blanks only makes an empty filter.
        QVERIFY(Filter::containing("   ").isEmpty());
        QVERIFY(!Filter::containing("a").isEmpty());
        QVERIFY(Filter::containing("a") != Filter::containing("b"));
        // toText shows only the field condition; the text is not part of it.
        QCOMPARE(Filter::equals(Contact::Category, "Work").withText("x").toText(), "Category = 'Work'");
    }

    // Every place a view is read honours the text: counting, locating, key look-ups; also with the
    // rows added here waiting outside the index.
    void everyReadHonoursTheText_data() {
        QTest::addColumn<qint64>("waitingLimit");
        // Large enough that each added row reaches the index at once.
        QTest::newRow("in step") << qint64(4096);
        // With 0, a row the program adds waits outside the index until folded in.
        QTest::newRow("added rows waiting") << qint64(0);
    }
    void everyReadHonoursTheText() {
        QFETCH(qint64, waitingLimit);
        Cursor& c = *m_store->contacts();
        c.table()->setTextIndexWaitingLimit(waitingLimit);
        c.setIndexName(Contact::UniqueIndex);
        c.setFilter(Filter::containing("hans"));
        c.setFiltered(true);
        // Only Müller holds "hans", in the first name and in the address.
        QCOMPARE(c.recordCount(), 1);
        QVERIFY(c.locate({Contact::LastName}, {"Müller"}));
        QVERIFY(!c.locate({Contact::LastName}, {"Smith"}));
        auto table = c.table();
        const QList<int> key{0, 1, 2};
        // keyMap and lookupKeys take the filter: Smith's key gives row id 0 because the filter
        // excludes that row, and Müller's a real id.
        QCOMPARE(table->keyMap(key, c.filter()).size(), 1);
        const QVector<RowId> found =
            table->lookupKeys(key, {{"Smith", "Ann", "555-0100"}, {"Müller", "Hans", ""}}, c.filter());
        QCOMPARE(found.at(0), RowId(0));
        QVERIFY(found.at(1) != 0);
        // findRows applies the filter passed to it, not the cursor's: "zz" leaves nothing, "koln"
        // leaves Müller.
        QCOMPARE(table->findRows({Contact::FirstName}, {"Hans"}, Filter::containing("zz")).size(), 0);
        QCOMPARE(table->findRows({Contact::FirstName}, {"Hans"}, Filter::containing("koln")).size(), 1);
        // A write while the text narrows the view: the added row shows, the changed one leaves.
        kstest::addContact(*m_store, QList<QPair<QString, QString>>{{Contact::LastName, "Hansen"}});
        // With limit 0 the new row waits outside the index; with 4096 it is already in. The counts
        // below must hold either way.
        QCOMPARE(rowsWaiting(), waitingLimit == 0 ? 1 : 0);
        // Hansen holds "hans", so it joins the view, read from the index or from the waiting rows.
        QCOMPARE(c.recordCount(), 2);
        QCOMPARE(table->findRows({Contact::LastName}, {"Hansen"}, Filter::containing("hans")).size(), 1);
        QVERIFY(table->lookupKeys({0}, {{"Hansen"}, {"Smith"}}, Filter::containing("hans")).at(0) != 0);
        QVERIFY(c.locate({Contact::LastName}, {"Müller"}));
        c.edit();
        // Changing Hans to Hinz and clearing the address removes every "hans" from Müller, so
        // after the post only Hansen is left.
        c.setValue(Contact::FirstName, "Hinz");
        c.setValue(Contact::EMail, "");
        c.post();
        QCOMPARE(c.recordCount(), 1);
        c.setFilter(Filter());
        // Without a filter: the four fixture people and Hansen.
        QCOMPARE(c.recordCount(), 5);
    }

    // The Search dialog's index path finds what reading every record finds, with the same field.
    void searchTextSameWithAndWithoutIndex_data() {
        QTest::addColumn<QString>("text");
        // Includes a combining accent, leading blanks, a control character and text found in no
        // record.
        for (const char* t :
             {"cafe", "CAFÉ", "zoe", "ann", "o'b", "\"quo", "a*b", "(near) and", "ulle", "ich", "555-01",
              "example.com", "e\u0301", "  x", "likes \"quoted", "x\x1fy", "nobody"})
            QTest::newRow(t) << QString::fromUtf8(t);
    }
    void searchTextSameWithAndWithoutIndex() {
        QFETCH(QString, text);
        auto indexed = m_store->contacts()->table();
        // Set before the add, so the row added next starts outside the index.
        indexed->setTextIndexWaitingLimit(0); // the row added waits outside the index at first
        kstest::addContact(*m_store, {{Contact::LastName, "Cafe\u0301"}, {Contact::User3, "zoe ann"}});
        QTemporaryDir plainDir;
        // The copy loses its index objects, so its searchText reads every record; its results are
        // the expected ones.
        indexed->copyTo(QDir(plainDir.path()).filePath(Contact::TableFile));
        const auto r =
            shell(plainDir.path(),
                  "DROP TABLE ks_text; DROP TABLE ks_text_dirty; DROP VIEW ks_text_source; DROP TRIGGER "
                  "ks_text_added; DROP TRIGGER ks_text_changed; DROP TRIGGER ks_text_removed");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        Connection plainConnection(plainDir.path());
        auto plain = plainConnection.table(Contact::TableFile);
        QVERIFY(!plain->hasTextIndex());
        QList<int> fields;
        // Field indexes come from the indexed table and are used for the copy as well.
        for (const QString& name : Contact::scanFieldNames())
            fields << indexed->fieldIndex(name);
        // Each match becomes "row:field", so lists compare in order with both parts.
        const auto flat = [](const QVector<Table::TextMatch>& matches) {
            QStringList out;
            for (const auto& m : matches)
                out << QStringLiteral("%1:%2").arg(m.row).arg(m.field);
            return out;
        };
        const QStringList expected = flat(plain->searchText(fields, text, false, Contact::UniqueIndex));
        // Four of the fields only: a match found only in other fields must be left out by the
        // index path too.
        const QStringList expectedInSome =
            flat(plain->searchText(fields.mid(1, 4), text, false, Contact::UniqueIndex));
        // The first pass runs with the added row waiting, the second after it has been folded in.
        for (const bool waiting : {true, false}) {
            QCOMPARE(rowsWaiting(), waiting ? 1 : 0);
            QCOMPARE(flat(indexed->searchText(fields, text, false, Contact::UniqueIndex)), expected);
            QCOMPARE(flat(indexed->searchText(fields.mid(1, 4), text, false, Contact::UniqueIndex)),
                     expectedInSome);
            // The call must take in the one waiting row, since the second pass expects none
            // waiting, and it must return false on both passes.
            QVERIFY(!indexed->foldWaitingIntoTextIndex(10));
        }
    }

    // Rows that wait are folded in while the program is idle, and a start with rows waiting (an
    // import that ended the run) neither rebuilds nor calls the index damaged.
    void waitingRowsFoldedInWhileIdle() {
        auto table = m_store->contacts()->table();
        table->setTextIndexWaitingLimit(0);
        table->beginTransaction();
        QVector<QVariant> rec = table->blankRecord();
        for (int i = 0; i < 10; ++i) {
            rec[0] = QStringLiteral("Row %1").arg(i);
            // With limit 0 and one transaction, all ten rows wait outside the index.
            table->insertRecord(rec);
        }
        table->commit();
        QCOMPARE(rowsWaiting(), 10);
        // Searches must find the ten waiting rows by reading them.
        verifyProbes("waiting");
        reopenStore();
        QVERIFY(m_store->searchIndexMessage().isEmpty());
        QCOMPARE(rowsWaiting(), 0); // few enough to be folded in at the start
        // The limit is set again because the table of the reopened store is a new object.
        m_store->contacts()->table()->setTextIndexWaitingLimit(0);
        kstest::addContact(*m_store, {{Contact::LastName, "Newman"}, {Contact::Notes, "new row"}});
        QCOMPARE(rowsWaiting(), 1);
        // QTRY_COMPARE runs the event loop and retries until the default timeout of five seconds,
        // so the idle folding must finish within that time.
        QTRY_COMPARE(rowsWaiting(), 0);
        verifyProbes("folded in");
    }

    // Every write the program makes reaches the index before anything reads it, or waits outside it
    // (rows appended in bulk) and is read by searches until it is folded in.
    void indexKeptInStep_data() {
        QTest::addColumn<qint64>("waitingLimit");
        QTest::newRow("in step") << qint64(4096);
        QTest::newRow("appended rows waiting") << qint64(0);
    }
    void indexKeptInStep() {
        QFETCH(qint64, waitingLimit);
        verifyProbes("start");
        Cursor& c = *m_store->contacts();
        auto table = c.table();
        table->setTextIndexWaitingLimit(waitingLimit);
        // Copied before any change, so the restore at the end brings back the fixture rows and
        // removes "Everywhere".
        const QString copy = m_dir->filePath("copy.ADT");
        table->copyTo(copy);
        kstest::addContact(*m_store, {{Contact::LastName, "Newman"}, {Contact::Notes, "new row"}});
        verifyProbes("add");
        QVERIFY(kstest::gotoName(*m_store, "Müller"));
        c.edit();
        c.setValue(Contact::City, "Zürich");
        c.post();
        verifyProbes("edit");
        QVERIFY(kstest::gotoName(*m_store, "Smith"));
        c.deleteRecord();
        verifyProbes("remove");
        // Sets the notes of the row the cursor stands on after the removal.
        table->setFieldForRows(Contact::Notes, "bulk", {c.currentRowId()});
        verifyProbes("bulk update");
        // An import-sized append in one transaction (its first row taking the row id of the highest
        // row, removed in it first), then a change to every row (built again).
        table->beginTransaction();
        QVERIFY(kstest::gotoName(*m_store, "Newman"));
        // Newman is removed inside the transaction, so the first appended row can take its row id.
        table->deleteRows({c.currentRowId()});
        QVector<QVariant> rec = table->blankRecord();
        for (int i = 0; i < 3000; ++i) {
            rec[0] = QStringLiteral("Row %1").arg(i);
            rec[14] = QStringLiteral("imported");
            table->insertRecord(rec);
        }
        table->commit();
        verifyProbes("import");
        // Importing and committing leave the three triggers in place.
        QCOMPARE(
            shell(m_dir->path(), "SELECT count(*) FROM sqlite_master WHERE type = 'trigger'").out.trimmed(),
            "3");
        // Changes every row at once, which the test's comment says is built again.
        table->setFieldForAll(Contact::City, "Everywhere");
        verifyProbes("change to every row");
        // Folds in steps of 1000 rows while the call returns true, checking the probes after each
        // step.
        while (table->foldWaitingIntoTextIndex(1000))
            verifyProbes("a step folded in");
        QCOMPARE(rowsWaiting(), 0);
        table->pack();
        verifyProbes("pack");
        table->replaceFrom(copy);
        verifyProbes("restore");
        // "Everywhere" was only in the changed cities, so after restoring the copy it must match
        // nothing.
        QCOMPARE(matching(Filter::containing("everywhere")), QStringList{});
    }

    // What the sqlite3 shell writes while the program is closed is in the index at the next start.
    void outsideWritesAreCaughtUp() {
        // Closed before the shell writes.
        m_store.reset();
        const auto r =
            shell(m_dir->path(),
                  "INSERT INTO Kestrum95 (\"Business or Last Name\", Notes) VALUES ('Shell', 'restored');"
                  "UPDATE Kestrum95 SET City = 'Zürich' WHERE \"First Name\" = 'Hans';"
                  // A row changed again, under OR clauses that would override the noting's own.
                  "UPDATE OR FAIL Kestrum95 SET Notes = 'twice' WHERE \"First Name\" = 'Hans';"
                  "UPDATE OR REPLACE Kestrum95 SET \"User 1\" = 'thrice' WHERE \"First Name\" = 'Hans';"
                  "DELETE FROM Kestrum95 WHERE \"Business or Last Name\" = 'Café';");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        reopenStore();
        QVERIFY(m_store->searchIndexMessage().isEmpty());
        QCOMPARE(matching(Filter::containing("zurich")), QStringList{"Müller"});
        QCOMPARE(matching(Filter::containing("restored")), QStringList{"Shell"});
        // Both words reach Müller only through the two updates under OR FAIL and OR REPLACE, so
        // their changes must be noted as well.
        QCOMPARE(matching(Filter::containing("twice thrice")), QStringList{"Müller"});
        verifyProbes("outside writes");
    }

    void damagedIndexIsRebuilt_data() {
        QTest::addColumn<QString>("sql");
        QTest::newRow("shadow data deleted") << "DROP TABLE ks_text_data";
        QTest::newRow("shadow sizes deleted") << "DROP TABLE ks_text_docsize";
        QTest::newRow("text view deleted") << "DROP VIEW ks_text_source";
        QTest::newRow("index deleted") << "DROP TABLE ks_text";
        // One row loses its size entry, so the index no longer holds every row.
        QTest::newRow("a row missing")
            << "DELETE FROM ks_text_docsize WHERE id IN (SELECT min(id) FROM ks_text_docsize)";
        QTest::newRow("noting table deleted") << "DROP TABLE ks_text_dirty";
        QTest::newRow("trigger deleted, then a row added")
            << "DROP TRIGGER ks_text_added; INSERT INTO Kestrum95 (\"Business or Last Name\") VALUES ('Zed')";
    }
    void damagedIndexIsRebuilt() {
        QFETCH(QString, sql);
        m_store.reset();
        // The shell damages the file while the program is closed.
        const auto r = shell(m_dir->path(), sql);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        reopenStore();
        // The message is compared word for word.
        QCOMPARE(m_store->searchIndexMessage(), "The search index was damaged and has been rebuilt.");
        verifyProbes("rebuilt");
        // A second start finds the rebuilt index whole, so it gives no message.
        reopenStore();
        QVERIFY(m_store->searchIndexMessage().isEmpty());
        m_store.reset();
        // SQLite's integrity_check over the whole file must print "ok".
        const auto check = shell(m_dir->path(), "PRAGMA integrity_check;");
        QVERIFY2(check.status == 0 && check.out.trimmed() == "ok", qPrintable(check.err + check.out));
    }
    // Rows added above the highest one the index holds are not noted: whatever another tool does to
    // them, and to the rows around them, the next start brings the index exactly up to date. Each
    // step runs with the program closed and is caught up at the start after it.
    void appendedRowsCaughtUp_data() {
        QTest::addColumn<QStringList>("steps");
        const QString add = "INSERT INTO Kestrum95 (\"Business or Last Name\", Notes) VALUES ";
        QTest::newRow("added, then changed")
            << QStringList{add + "('Shell', 'new');"
                                 "UPDATE Kestrum95 SET Notes = 'restored' "
                                 "WHERE \"Business or Last Name\" = 'Shell'"};
        QTest::newRow("added, then removed")
            << QStringList{add + "('Shell', 'new'); DELETE FROM Kestrum95 WHERE Notes = 'new'"};
        // Row id 2 is freed and given again, and -7 lies below every row the fixtures made.
        QTest::newRow("added into a gap and below every row")
            << QStringList{"DELETE FROM Kestrum95 WHERE rowid = 2;"
                           "INSERT INTO Kestrum95 (rowid, \"Business or Last Name\", Notes) VALUES "
                           "(2, 'Gap', 'new'), (-7, 'Below', 'restored')"};
        QTest::newRow("highest removed, its row id given again")
            << QStringList{"DELETE FROM Kestrum95 WHERE rowid = (SELECT max(rowid) FROM Kestrum95);" + add +
                           "('Again', 'new zürich')"};
        QTest::newRow("highest changed, then rows added")
            << QStringList{"UPDATE Kestrum95 SET Notes = 'restored' WHERE rowid = (SELECT max(rowid) FROM "
                           "Kestrum95);" +
                           add + "('One', 'new'), ('Two', 'row 12')"};
        // The first update moves row 1 to row id 100; the second moves the newly added row into id
        // 1.
        QTest::newRow("a held row moved above the highest, an added one below it")
            << QStringList{add + "('Moved', 'new');"
                                 "UPDATE Kestrum95 SET rowid = 100, Notes = 'restored' WHERE rowid = 1;"
                                 "UPDATE Kestrum95 SET rowid = 1, Notes = 'row 12' WHERE Notes = 'new'"};
        // Two starts: one with every row removed and one added, then another added.
        QTest::newRow("every row removed, then rows added") << QStringList{
            "DELETE FROM Kestrum95;" + add + "('First', 'new')", add + "('Second', 'restored')"};
        QTest::newRow("added to an empty index")
            << QStringList{"DELETE FROM Kestrum95", add + "('First', 'new'), ('Second', 'zürich')"};
    }
    void appendedRowsCaughtUp() {
        QFETCH(QStringList, steps);
        // Each entry runs with the program closed and is checked at the start after it.
        for (const QString& sql : steps) {
            m_store.reset();
            const auto r = shell(m_dir->path(), sql);
            QVERIFY2(r.status == 0, qPrintable(r.err));
            reopenStore();
            // None of these writes is damage, so no start may report a rebuild.
            QVERIFY(m_store->searchIndexMessage().isEmpty());
            verifyProbes(qPrintable(sql));
        }
    }

    // The program's own batch: rows appended, then one of them changed and one removed, before the
    // commit that catches up.
    void appendedRowsChangedInOneTransaction() {
        auto table = m_store->contacts()->table();
        table->beginTransaction();
        QVector<QVariant> rec = table->blankRecord();
        QVector<RowId> added;
        for (int i = 0; i < 20; ++i) {
            rec[0] = QStringLiteral("Row %1").arg(i);
            // The ids returned by insertRecord let the batch change and remove particular added
            // rows.
            added << table->insertRecord(rec);
        }
        // Row 3 gets "bulk" and Row 12 is removed, both before the commit.
        table->setFieldForRows(Contact::Notes, "bulk", {added.at(3)});
        table->deleteRows({added.at(12)});
        table->commit();
        verifyProbes("batch");
        // Only "Row 12" holds "row 12", and it was removed before the commit.
        QCOMPARE(matching(Filter::containing("row 12")), QStringList{});
        QCOMPARE(matching(Filter::containing("bulk")), QStringList{"Row 3"});
    }
    // A file whose triggers the program made in an earlier form (the added rows' test inside the
    // trigger's statement; before that, every added row noted): its notes are caught up and the
    // triggers replaced, without a rebuild or a message.
    void earlierTriggersReplaced_data() {
        QTest::addColumn<bool>("notingEveryAdded");
        QTest::newRow("test in the statement") << false;
        QTest::newRow("every added row noted") << true;
    }
    void earlierTriggersReplaced() {
        QFETCH(bool, notingEveryAdded);
        m_store.reset();
        // Saved so the check at the end can show that the triggers of this form came back.
        const auto triggers =
            shell(m_dir->path(), "SELECT sql || ';' FROM sqlite_master WHERE type = 'trigger'");
        QVERIFY2(triggers.status == 0 && triggers.out.count("CREATE TRIGGER") == 3, qPrintable(triggers.err));
        // The capture includes its own parentheses, so \1 in the replacement restores the whole
        // test; \2 is the trigger's statement.
        const QString held = R"((new\.rowid <= \(SELECT max\(id\) FROM ks_text_docsize\)))";
        QString earlier = triggers.out;
        // Moves the WHEN test into the statement's WHERE clause, joined to its NOT EXISTS with
        // AND.
        earlier.replace(QRegularExpression(" WHEN " + held + R"( BEGIN (.*) WHERE NOT EXISTS)"),
                        " BEGIN \\2 WHERE \\1 AND NOT EXISTS");
        // The rewrite must have matched, or the test would check the current triggers.
        QVERIFY(earlier != triggers.out);
        if (notingEveryAdded)
            earlier.remove(
                QRegularExpression(R"((old|new)\.rowid <= \(SELECT max\(id\) FROM ks_text_docsize\) AND )"));
        // The earlier triggers replace the current ones, and then a row is added and Hans changed
        // under them.
        const auto r =
            shell(m_dir->path(),
                  "DROP TRIGGER ks_text_added; DROP TRIGGER ks_text_changed; DROP TRIGGER "
                  "ks_text_removed;" +
                      earlier +
                      "INSERT INTO Kestrum95 (\"Business or Last Name\", Notes) VALUES ('Shell', 'new');"
                      "UPDATE Kestrum95 SET Notes = 'restored' WHERE \"First Name\" = 'Hans'");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        reopenStore();
        // Catching up the earlier triggers' notes must neither rebuild nor report damage.
        QVERIFY(m_store->searchIndexMessage().isEmpty());
        verifyProbes("earlier triggers");
        kstest::addContact(*m_store, {{Contact::LastName, "Later"}, {Contact::Notes, "row 12"}});
        verifyProbes("added after");
        m_store.reset();
        // After a run with the earlier triggers, the file again holds exactly the triggers saved
        // before.
        QCOMPARE(shell(m_dir->path(), "SELECT sql || ';' FROM sqlite_master WHERE type = 'trigger'").out,
                 triggers.out);
    }
};

QTEST_MAIN(TestQuickFilter)
#include "tst_quickfilter.moc"
