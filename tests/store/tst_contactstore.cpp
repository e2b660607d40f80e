#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/UndoSnapshot.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"
#include "store/engine/SqlFunctions.h"
#include "store/engine/Table.h"
#include "store/engine/TextCollation.h"
#include "support/ContactFixtures.h"
#include "support/FakeViewHost.h"
#include "support/ProcessResult.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>
#include <sqlite3.h>

using namespace ks;
using kstest::FakeViewHost;

namespace {

class ListMatches : public MatchList {
public:
    QStringList titles;
    QList<QStringList> rows;
    int matchCount() const override { return rows.size(); }
    int columnCount() const override { return titles.size(); }
    QString columnTitle(int c) const override { return titles.at(c); }
    QString cell(int r, int c) const override { return rows.at(r).at(c); }
};

void addContact(Cursor& c, const QString& last, const QString& first, const QString& cat) {
    c.append();
    c.setValue(Contact::LastName, last);
    c.setValue(Contact::FirstName, first);
    c.setValue(Contact::Category, cat);
    c.post();
}

QStringList marked(ContactStore& g) {
    return kstest::lastNamesInKeyOrder(g.connection(), Filter::equals(Contact::RealPrint, true));
}

} // namespace

class TestContactStore : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    ScriptedPrompt* m_prompt = nullptr;

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        m_prompt = ScriptedPrompt::installNew();
    }

    void firstStartCreatesTables() {
        ContactStore g(m_dir->path());
        g.openTables();
        auto t = g.contacts()->table();
        QCOMPARE(t->fields().size(), 21);
        QCOMPARE(t->fields().at(11).size, 2);
        QCOMPARE(g.scanCursor()->fieldCount(), 20);
        QStringList idx = t->indexNames();
        std::sort(idx.begin(), idx.end());
        QCOMPARE(idx, (QStringList{"ACATEGORY", "ADDRESS ONE", "BUSINESS OR LAST NAME&FIRST NAME&HOME PHONE",
                                   "IND", "IND2", "USER 1"}));
        g.buildCategoryList();
        QCOMPARE(g.categoryList(), QStringList{Contact::AllCategories});
        QVERIFY(m_prompt->messages.isEmpty());
        Cursor tips(g.connection(), Contact::TipsFile);
        tips.open();
        QCOMPARE(tips.recordCount(), 30);
    }

    // The kept copy puts back records, categories and indexes, under cursors that stay open; it is
    // used up by the undo and replaced by the next change.
    void undoPutsTheTableBack() {
        ContactStore g(m_dir->path());
        g.openTables();
        Cursor& c = *g.contacts();
        addContact(c, "Adams", "Ed", "Work");
        addContact(c, "Baker", "Bo", "Family");
        UndoSnapshot undo(g.connection());
        QVERIFY(!undo.available());
        QVERIFY_THROWS_EXCEPTION(EngineError, undo.restore());

        undo.keep("Remove 2 contact(s)");
        QVERIFY(undo.available());
        QCOMPARE(undo.change(), QStringLiteral("Remove 2 contact(s)"));
        c.table()->deleteRows(c.table()->selectRowIds(Filter(), QString()));
        addContact(c, "Clark", "Cy", "Club");
        c.setIndexName(Contact::UniqueIndex);
        QCOMPARE(c.recordCount(), 1);

        undo.restore();
        QVERIFY(!undo.available());
        QCOMPARE(c.recordCount(), 2);
        QCOMPARE(kstest::lastNamesInKeyOrder(g.connection(), Filter()), (QStringList{"Adams", "Baker"}));
        g.buildCategoryList();
        QCOMPARE(g.categoryList(), (QStringList{Contact::AllCategories, "Family", "Work"}));
        // The unique index came back with the data.
        c.append();
        c.setValue(Contact::LastName, "Adams");
        c.setValue(Contact::FirstName, "Ed");
        QVERIFY_THROWS_EXCEPTION(EngineError, c.post());
        c.cancel();

        // A second change replaces the first copy: one level.
        undo.keep("Import of a.csv");
        addContact(c, "Dunn", "Di", "Work");
        undo.keep("Import of b.csv");
        addContact(c, "Evans", "Al", "Work");
        undo.restore();
        QCOMPARE(kstest::lastNamesInKeyOrder(g.connection(), Filter()),
                 (QStringList{"Adams", "Baker", "Dunn"}));
    }

    void categoryListKeepsCaseAndSkipsEmpty() {
        ContactStore g(m_dir->path());
        g.openTables();
        Cursor& c = *g.contacts();
        addContact(c, "a", "", "family");
        addContact(c, "b", "", "Family");
        addContact(c, "c", "", "");
        addContact(c, "d", "", "Family");
        g.buildCategoryList();
        QCOMPARE(g.categoryList(), (QStringList{Contact::AllCategories, "Family", "family"}));
    }

    void oldTableIsUpgradedOnce() {
        {
            Connection conn(m_dir->path());
            QList<FieldDef> f = Contact::fields();
            f.removeLast();
            conn.createTable(Contact::TableFile, f, Contact::indexes());
        }
        for (int run = 0; run < 2; ++run) {
            ContactStore g(m_dir->path());
            g.openTables();
            QVERIFY(g.contacts()->hasField(Contact::RealPrint));
        }
        QCOMPARE(m_prompt->messages, QStringList{"Data has been brought up to latest version."});
    }

    // The sort index calls the program's own function; the sqlite3 shell can change the table once
    // the program has closed it, and after a crash once the program has started again.
    void sqliteShellWritesClosedTable() {
        const QString file = QDir(m_dir->path()).filePath(Contact::TableFile);
        const auto shell = [&](const QString& sql) {
            return kstest::ProcessResult::run(QStringLiteral("sqlite3"), {file, sql}, m_dir->path());
        };
        const auto storedIndexes = [&] {
            return shell(QStringLiteral("SELECT name || ':' || sql FROM sqlite_master WHERE type='index' "
                                        "ORDER BY name"))
                .out;
        };
        {
            ContactStore g(m_dir->path());
            g.openTables();
        }
        const QString plain = storedIndexes();
        QVERIFY2(plain.contains("IND2:CREATE INDEX"), qPrintable(plain));
        {
            ContactStore g(m_dir->path());
            g.openTables();
            g.contacts()->table()->createIndex(IndexDef{
                Contact::SortIndex, {}, {{Contact::City, 80}, {Contact::Category, 20}}, false, true});
            g.contacts()->setIndexName(Contact::SortIndex);
            addContact(*g.contacts(), "Open", "", "");
            QVERIFY(storedIndexes().contains("ks_sortkey"));
        }
        QCOMPARE(storedIndexes(), plain); // the stored IND2 is back
        const auto insert =
            shell(QStringLiteral("INSERT INTO Kestrum95 (\"Business or Last Name\", Category) "
                                 "VALUES ('Shell', 'Work'); UPDATE Kestrum95 SET City = 'Oslo';"));
        QVERIFY2(insert.status == 0, qPrintable(insert.err));

        // A run that never closed the table.
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            const TextCollation collation(QStringLiteral("en_GB"));
            registerSqlFunctions(db, &collation);
            QCOMPARE(sqlite3_exec(
                         db, "DROP INDEX IND2; CREATE INDEX Ind2 ON Kestrum95 (ks_sortkey(City, 80) DESC)",
                         nullptr, nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_close(db);
        }
        QVERIFY(shell(QStringLiteral("UPDATE Kestrum95 SET City = 'Bergen';")).err.contains("ks_sortkey"));
        {
            ContactStore g(m_dir->path());
            g.openTables();
            QCOMPARE(kstest::lastNamesInKeyOrder(g.connection(), Filter()), (QStringList{"Open", "Shell"}));
        }
        QCOMPARE(storedIndexes(), plain);
        QCOMPARE(shell(QStringLiteral("UPDATE Kestrum95 SET City = 'Bergen';")).status, 0);
    }

    void jobFrameRestoresViewAndMarks() {
        ContactStore g(m_dir->path());
        g.openTables();
        Cursor& c = *g.contacts();
        c.setIndexName(Contact::UniqueIndex);
        for (const char* n : {"a", "b", "c", "d", "e"})
            addContact(c, n, "", QString(n) < "c" ? "Work" : "Home");
        FakeViewHost host(c);
        JobFrame frame(g, host);
        host.setCategoryText("Home"); // c, d, e
        QVERIFY(c.locate({Contact::LastName}, {"d"}));
        host.selectRowId(c.currentRowId());
        c.last();
        host.selectRowId(c.currentRowId());
        QVERIFY(c.locate({Contact::LastName}, {"c"}));

        // An earlier job marked other records; the selection alone must come out.
        g.contacts()->table()->setFieldForAll(Contact::RealPrint, true);
        QVERIFY(frame.saveView());
        frame.markSelection();
        frame.saveJobFilter();
        frame.setJobFilter(Filter::equals(Contact::RealPrint, true));
        QCOMPARE(c.recordCount(), 2);
        c.first(); // the job moves about
        frame.restoreJobFilter();
        frame.restoreView();
        QCOMPARE(marked(g), (QStringList{"d", "e"}));
        QCOMPARE(host.category, QStringLiteral("Home"));
        QCOMPARE(c.text(Contact::LastName), QStringLiteral("c"));
        QCOMPARE(host.selection.size(), 2);
        QCOMPARE(c.recordCount(), 3);

        // Nothing selected: the current row alone.
        host.selection.clear();
        QVERIFY(frame.saveView());
        frame.markSelection();
        frame.restoreView();
        QCOMPARE(marked(g), QStringList{"c"});

        // An empty view saves nothing.
        host.setCategoryText("Nobody");
        QVERIFY(!frame.saveView());
    }

    void manySelectedRowsComeBack() {
        ContactStore g(m_dir->path());
        g.openTables();
        Cursor& c = *g.contacts();
        for (int i = 0; i < 100; ++i)
            addContact(c, QStringLiteral("n%1").arg(i, 3, 10, QLatin1Char('0')), "", i % 2 ? "Odd" : "Even");
        FakeViewHost host(c);
        JobFrame frame(g, host);
        host.setCategoryText("Even");
        c.setIndexName(Contact::UniqueIndex);
        for (c.first(); !c.eof(); c.next())
            host.selectRowId(c.currentRowId());
        const QVector<RowId> before = host.selection;
        QCOMPARE(before.size(), 50);
        QVERIFY(frame.saveView());
        frame.setJobFilter(Filter());
        c.last();
        frame.restoreView();
        QCOMPARE(host.selection, before); // same rows, same order
        QCOMPARE(c.recordCount(), 50);

        // A few rows against a large view are looked up one by one; a key gone is passed over.
        host.selection = {before.at(7), before.at(3), before.at(9)};
        QVERIFY(frame.saveView());
        c.table()->deleteRows({before.at(3)});
        frame.restoreView();
        QCOMPARE(host.selection, (QVector<RowId>{before.at(7), before.at(9)}));
    }

    void searchMatchesAreMarkedByRowKey() {
        ContactStore g(m_dir->path());
        g.openTables();
        Cursor& c = *g.contacts();
        addContact(c, "Smith", "Ann", "X");
        addContact(c, "Smith", "Bob", "X");
        addContact(c, "Jones", "", "Y");
        FakeViewHost host(c);
        host.setCategoryText("Y");
        JobFrame frame(g, host);
        ListMatches m;
        m.titles = {"", "Field", "Last Name/Business", "First Name/Contact 1", "Phone", "City"};
        m.rows = {{"", "", "Smith", "Bob", "", "x"},
                  {"", "", "  ", "", "", ""},
                  {"", "", "Nobody", "", "", ""},
                  {"", "", "Jones", "", "", ""}};
        QCOMPARE(frame.markSearchMatches(m), 2);
        QCOMPARE(marked(g), (QStringList{"Jones", "Smith"}));
        QCOMPARE(host.category, Contact::AllCategories);
        QCOMPARE(c.indexName(), Contact::UniqueIndex);
    }
};

QTEST_MAIN(TestContactStore)
#include "tst_contactstore.moc"
