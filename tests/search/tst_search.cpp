#include "common/ScriptedPrompt.h"
#include "search/SearchCommand.h"
#include "search/SearchDialog.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"
#include "support/ui/FakeMainWindow.h"
#include "support/ui/WidgetDriver.h"

#include <QAbstractItemModelTester>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QtTest>

using namespace ks;
using kstest::addContact;
using kstest::child;
using kstest::click;
using kstest::FakeMainWindow;
using kstest::gotoName;

namespace {
// The main window's standard columns.
QList<MatchColumn> gridColumns() {
    return {{Contact::LastName, "Last Name/Business"},
            {Contact::FirstName, "First Name/Contact 1"},
            {Contact::HomePhone, "Phone"},
            {Contact::BusinessPhone, "Work/Data Phone"},
            {Contact::AlternatePhone, "Other Phone"},
            {Contact::Fax, "Fax"},
            {Contact::ContactField, "Company/Contact 2"},
            {Contact::AddressOne, "Address One"},
            {Contact::AddressTwo, "Address Two"},
            {Contact::City, "City"},
            {Contact::State, "State"},
            {Contact::Zip, "Zip"},
            {Contact::Country, "Country"},
            {Contact::EMail, "E-Mail"},
            {Contact::User1, "Web Site"},
            {Contact::User2, "Birthday"},
            {Contact::User3, "Next Meeting"},
            {Contact::Category, "Category"},
            {Contact::BusinessFlag, "Business Entry Flag"}};
}
constexpr int CategoryColumn = 2 + 17;
} // namespace

class TestSearch : public kstest::ContactStoreTestCase {
    Q_OBJECT
    FakeMainWindow* host = nullptr;
    SearchDialog* dlg = nullptr;
    std::unique_ptr<QAbstractItemModelTester> matchModelTester;

    void search(const QString& text) {
        auto* edit = child<QLineEdit>(dlg, "txtSearch");
        edit->setText(text);
        QTest::keyClick(edit, Qt::Key_Return);
    }
    const MatchList& matches() { return dlg->matches(); }
    QStringList matchedNames() {
        QStringList out;
        for (int r = 0; r < matches().matchCount(); ++r)
            out << matches().cell(r, 2);
        return out;
    }
    QString categoryOf(const QString& last) { return stored(last, Contact::Category); }

private slots:
    void init() {
        openStore();
        using C = QList<QPair<QString, QString>>;
        addContact(*g, C{{Contact::LastName, "Smith"},
                         {Contact::FirstName, "John"},
                         {Contact::HomePhone, "555-0100"},
                         {Contact::City, "Springfield"},
                         {Contact::Notes, "Met at the Springfield fair"},
                         {Contact::Category, "Home"},
                         {Contact::BusinessFlag, "N"}});
        addContact(*g, C{{Contact::LastName, "Kelly Supply"},
                         {Contact::Category, "Work"},
                         {Contact::BusinessFlag, "Y"}});
        addContact(*g,
                   C{{Contact::LastName, "Acme"}, {Contact::Category, "Work"}, {Contact::BusinessFlag, "Y"}});
        addContact(*g, C{{Contact::LastName, "McDonald"}, {Contact::Category, "Home"}});
        addContact(*g, C{{Contact::LastName, "mcdonald"}, {Contact::Notes, "lower-case twin"}});
        for (const char* odd : {"100% Cotton", "Under_score", "Star*Gazer", "Who? Me", "O'Hara",
                                "Quote \"Q\"", "Back\\Slash", "Wide   Gap"})
            addContact(*g, C{{Contact::LastName, QString::fromLatin1(odd)}});
        g->buildCategoryList();
        cur().setIndexName(Contact::UniqueIndex);
        cur().first();
        host = new FakeMainWindow(*g);
        host->copyCategoryList();
        dlg = new SearchDialog(*g, *host, *host, *host, host->jobFrame(), gridColumns());
        matchModelTester = std::make_unique<QAbstractItemModelTester>(
            &dlg->matchModel(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    }
    void cleanup() {
        matchModelTester.reset();
        delete dlg;
        delete host;
        closeStore();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    void listsOneRowPerRecordWithTheGridColumns() {
        dlg->show();
        search(QStringLiteral("springfield"));
        QCOMPARE(child<QLabel>(dlg, "lblMatching")->text(), QStringLiteral("1 of 13"));
        // Field 11 (City) comes before field 15 (Notes).
        QCOMPARE(matches().cell(0, 0), Contact::City);
        QCOMPARE(matches().cell(0, 1), QStringLiteral("Springfield"));
        QCOMPARE(matches().cell(0, 2), QStringLiteral("Smith"));
        QCOMPARE(matches().cell(0, 4), QStringLiteral("555-0100"));
        QCOMPARE(matches().cell(0, CategoryColumn), QStringLiteral("Home"));
        QCOMPARE(matches().columnCount(), 21);
        QCOMPARE(matches().columnTitle(0), QStringLiteral("Matching Field"));
        QCOMPARE(matches().columnTitle(1), QStringLiteral("Matching Value"));
        QCOMPARE(matches().columnTitle(2), QStringLiteral("Last Name/Business"));
        QCOMPARE(matches().columnTitle(20), QStringLiteral("Business Entry Flag"));
        auto* grid = child<QTableView>(dlg, "stgFound");
        QCOMPARE(grid->model()->rowCount(), 2); // the match and one empty row
        QCOMPARE(grid->columnWidth(0), 98);
        QCOMPARE(grid->columnWidth(1), 92);
        QCOMPARE(grid->columnWidth(5), 64);

        search(QString());
        QCOMPARE(child<QLabel>(dlg, "lblMatching")->text(), QStringLiteral("0 of 13"));
        QCOMPARE(grid->model()->rowCount(), 1);
        dlg->close();
    }

    void letterYMatchesEveryBusinessEntry() {
        dlg->show();
        search(QStringLiteral("y"));
        const QStringList names = matchedNames();
        QVERIFY(names.contains(QStringLiteral("Acme")));
        QVERIFY(names.contains(QStringLiteral("Kelly Supply")));
        QVERIFY(!names.contains(QStringLiteral("Smith")));
        const int acme = int(names.indexOf(QStringLiteral("Acme")));
        QCOMPARE(matches().cell(acme, 0), Contact::BusinessFlag);
        QCOMPARE(matches().cell(acme, 1), QStringLiteral("Y"));
        QCOMPARE(matches().cell(int(names.indexOf(QStringLiteral("Kelly Supply"))), 0), Contact::LastName);
        dlg->close();
    }

    void textIsMatchedLiterally_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("matchCase");
        QTest::addColumn<QStringList>("found");
        QTest::newRow("any case") << "mcdonald" << false << QStringList{"McDonald", "mcdonald"};
        QTest::newRow("match case") << "mcdonald" << true << QStringList{"mcdonald"};
        QTest::newRow("percent") << "%" << false << QStringList{"100% Cotton"};
        QTest::newRow("underscore") << "_" << false << QStringList{"Under_score"};
        QTest::newRow("star") << "*" << false << QStringList{"Star*Gazer"};
        QTest::newRow("question mark") << "?" << false << QStringList{"Who? Me"};
        QTest::newRow("apostrophe") << "'" << false << QStringList{"O'Hara"};
        QTest::newRow("double quote") << "\"" << false << QStringList{"Quote \"Q\""};
        QTest::newRow("backslash") << "\\" << false << QStringList{"Back\\Slash"};
        QTest::newRow("blanks only") << "   " << false << QStringList{"Wide   Gap"};
        QTest::newRow("wildcards together") << "%_" << false << QStringList{};
    }
    void textIsMatchedLiterally() {
        QFETCH(QString, text);
        QFETCH(bool, matchCase);
        QFETCH(QStringList, found);
        dlg->show();
        child<QCheckBox>(dlg, "chkMatchCase")->setChecked(matchCase);
        search(text);
        QStringList names = matchedNames();
        names.sort();
        QCOMPARE(names, found);
        dlg->close();
    }

    void chosenFieldsNarrowTheSearch() {
        dlg->show();
        auto* fields = child<QComboBox>(dlg, "cmbSearchField");
        QVERIFY(!fields->isEnabled());
        QTest::mouseClick(child<QCheckBox>(dlg, "chkAllFields"), Qt::LeftButton);
        QVERIFY(fields->isEnabled());
        search(QStringLiteral("springfield"));
        QCOMPARE(child<QLabel>(dlg, "lblMatching")->text(), QStringLiteral("0 of 13")); // no field chosen yet

        click(dlg, "btnAddField"); // nothing chosen: one empty entry, which matches no field
        click(dlg, "btnAddField");
        fields->setCurrentText(Contact::Notes);
        click(dlg, "btnAddField");
        click(dlg, "btnAddField");
        auto* list = child<QListWidget>(dlg, "ListBox1");
        QCOMPARE(list->count(), 2);
        search(QStringLiteral("springfield"));
        QCOMPARE(matches().matchCount(), 1);
        QCOMPARE(matches().cell(0, 0), Contact::Notes);

        list->setCurrentRow(1);
        click(dlg, "btnRemoveField");
        QCOMPARE(list->count(), 1);
        click(dlg, "btnClearFields");
        QCOMPARE(list->count(), 0);
        dlg->close();

        // Reopening resets the search but keeps the fields box to one entry per field.
        dlg->show();
        QCOMPARE(fields->count(), 20);
        QVERIFY(child<QCheckBox>(dlg, "chkAllFields")->isChecked());
        QCOMPARE(child<QLabel>(dlg, "lblMatching")->text(), QString());
        dlg->close();
    }

    void moveMatchesToACategory_data() {
        QTest::addColumn<QString>("target");
        QTest::addColumn<QStringList>("categories");
        QTest::newRow("new category")
            << "O'Neil's Pub" << QStringList{"All Categories", "Home", "O'Neil's Pub"};
        QTest::newRow("empty removes it") << "" << QStringList{"All Categories", "Home"};
    }
    void moveMatchesToACategory() {
        QFETCH(QString, target);
        QFETCH(QStringList, categories);
        dlg->show();
        search(QStringLiteral("work"));
        QCOMPARE(matches().matchCount(), 2);
        auto* box = child<QComboBox>(dlg, "cmbChangeToCategory");
        box->setEditText(target);
        click(dlg, "btnMoveMatches");
        QVERIFY(prompt->messages.isEmpty());
        QCOMPARE(categoryOf(QStringLiteral("Acme")), target);
        QCOMPARE(categoryOf(QStringLiteral("Kelly Supply")), target);
        QCOMPARE(categoryOf(QStringLiteral("Smith")), QStringLiteral("Home"));
        QCOMPARE(g->categoryList(), categories);
        QCOMPARE(host->categoryBox, categories);
        QCOMPARE(kstest::itemTexts(box), categories.mid(1));
        QCOMPARE(matches().cell(0, CategoryColumn), target);
        dlg->close();
    }

    void goToRecordFromAnotherCategory() {
        host->setCategoryText(QStringLiteral("Work"));
        host->selection = {idOf(QStringLiteral("Acme")), idOf(QStringLiteral("Kelly Supply"))};
        QTimer::singleShot(0, this, [this] {
            search(QStringLiteral("springfield"));
            auto* grid = child<QTableView>(dlg, "stgFound");
            const QModelIndex empty = grid->model()->index(1, 0);
            QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, grid->visualRect(empty).center());
            QVERIFY(dlg->isVisible()); // the empty row goes nowhere
            grid->selectRow(0);
            click(dlg, "btnGoToRecord");
        });
        SearchCommand(*g, *host, *host, *host, host->jobFrame(), *dlg).run();
        QVERIFY(!dlg->isVisible());
        QCOMPARE(host->category, Contact::AllCategories);
        QCOMPARE(cur().text(Contact::LastName), QStringLiteral("Smith"));
        QCOMPARE(host->selectedNames(), QStringList{"Smith"});
        QCOMPARE(host->gridFocused, 1);
    }

    void closingLeavesTheViewAsItWas() {
        host->setCategoryText(QStringLiteral("Work"));
        QVERIFY(gotoName(*g, QStringLiteral("Kelly Supply")));
        host->selection = {idOf(QStringLiteral("Acme")), idOf(QStringLiteral("Kelly Supply"))};
        QTimer::singleShot(0, this, [this] {
            search(QStringLiteral("o")); // the whole table, whatever the main window shows
            QCOMPARE(child<QLabel>(dlg, "lblMatching")->text(), QStringLiteral("10 of 13"));
            click(dlg, "btnClose");
        });
        SearchCommand(*g, *host, *host, *host, host->jobFrame(), *dlg).run();
        QCOMPARE(host->category, QStringLiteral("Work"));
        QCOMPARE(cur().text(Contact::LastName), QStringLiteral("Kelly Supply"));
        QCOMPARE(host->selectedNames(), (QStringList{"Kelly Supply", "Acme"}));
        QVERIFY(!host->goTo);
    }

    void printMenuNeedsMatches() {
        dlg->show();
        auto* menu = dlg->findChild<QMenu*>(QStringLiteral("pmPrint"));
        click(dlg, "btnPrintMatches");
        QVERIFY(!menu->isVisible());
        search(QStringLiteral("acme"));
        int envelopes = 0;
        dlg->setEnvelopeHandler([&](const MatchList& m) { envelopes = m.matchCount(); });
        click(dlg, "btnPrintMatches");
        QTRY_VERIFY(menu->isVisible());
        QAction* envelope = menu->findChild<QAction*>(QStringLiteral("mnuEnvelopes"));
        QVERIFY(envelope->isEnabled());
        QVERIFY(!dlg->findChild<QAction*>(QStringLiteral("mnuAddresses"))->isEnabled());
        envelope->trigger();
        QCOMPARE(envelopes, 1);
        menu->close();
        dlg->close();
    }
};

QTEST_MAIN(TestSearch)
#include "tst_search.moc"
