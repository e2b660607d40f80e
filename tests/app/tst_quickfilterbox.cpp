#include "RunningProgram.h"

#include "app/CommandSet.h"
#include "app/QuickFilter.h"
#include "store/JobFrame.h"
#include "support/ProcessResult.h"
#include "support/ui/ModalScript.h"

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace ks;
using kstest::Person;

namespace {

// Accented names and cities, a category with an apostrophe; two "Jones" in different categories.
const QList<Person> people = {
    {"Smith", "Al", "1", "Work", "N", "Boston"},     {"smith", "Bo", "2", "Family", "N", "Austin"},
    {"Jones", "Cy", "3", "Friends", "N", "Chicago"}, {"Jones", "Di", "4", "Family", "N", "Köln"},
    {"Müller", "Ed", "5", "Work", "N", "El Paso"},   {"O'Brien", "Fi", "6", "O'Brien's", "N", "Le Café"},
    {"Young", "Gus", "7", "Work", "N", "Anchorage"},
};

struct Running : kstest::PreparedHome, kstest::RunningProgram {
    // Active, so that the window's keys (Escape in the box, Ctrl+K, "/") reach their actions.
    explicit Running(const QList<Person>& fixture = people) : PreparedHome(fixture) {
        w->activateWindow();
        if (!QTest::qWaitForWindowActive(w))
            qFatal("the main window did not become active");
    }

    QLineEdit* box() const { return &w->quickFilterBox(); }
    // Typed as the user types it; the pause is cut short by Enter.
    void search(const QString& text) const {
        box()->setFocus();
        box()->selectAll();
        QTest::keyClicks(box(), text);
        QTest::keyClick(box(), Qt::Key_Return);
    }
    void escape() const { QTest::keyClick(box(), Qt::Key_Escape); }
    QString count() const {
        auto* label = find<QLabel>("lblQuickFilterCount");
        return label->isVisible() ? label->text() : QString();
    }
    QString namePanel() const { return find<QLabel>("pnlName")->text(); }
};

} // namespace

class TestQuickFilterBox : public QObject {
    Q_OBJECT

private slots:
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates)); }
    void cleanup() { kstest::verifyNoVisibleWindow(); }

    void typingNarrowsTheGrid_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("shown"); // in the grid's order
        QTest::newRow("accent typed without") << "muller" << QStringList{"Ed"};
        QTest::newRow("upper case with accent") << "MÜLLER" << QStringList{"Ed"};
        QTest::newRow("accent in the city") << "koln" << QStringList{"Di"};
        QTest::newRow("accent at the end") << "cafe" << QStringList{"Fi"};
        QTest::newRow("case ignored") << "SMITH" << QStringList{"Al", "Bo"};
        QTest::newRow("words in two fields") << "family jones" << QStringList{"Di"};
        QTest::newRow("every word must hold") << "jones work" << QStringList{};
        QTest::newRow("two characters") << "ch" << QStringList{"Gus", "Cy"};
        QTest::newRow("one character") << "7" << QStringList{"Gus"};
        QTest::newRow("apostrophe") << "o'brien" << QStringList{"Fi"};
        QTest::newRow("quotes are literal") << "\"jones\"" << QStringList{};
        QTest::newRow("star is literal") << "jon*" << QStringList{};
        QTest::newRow("operators are literal") << "smith OR jones" << QStringList{};
        QTest::newRow("parentheses are literal") << "(jones)" << QStringList{};
    }
    void typingNarrowsTheGrid() {
        QFETCH(QString, text);
        QFETCH(QStringList, shown);
        Running r;
        QCOMPARE(r.box()->placeholderText(), QStringLiteral("Search contacts"));
        r.box()->setFocus();
        QTest::keyClicks(r.box(), text);
        // Nothing yet: the box waits for a pause in the typing.
        QVERIFY(r.w->quickFilter().isPending());
        QCOMPARE(r.model().rowCount(), 7);
        QTest::keyClick(r.box(), Qt::Key_Return);
        QCOMPARE(r.firstNames(), shown);
        // The order and the columns stay.
        QCOMPARE(r.w->sortField(), Contact::LastName);
        QCOMPARE(r.model().columnCount(), r.w->grid().gridModel().columnCount());
        QCOMPARE(r.count(), QStringLiteral("%1 of 7 contacts").arg(shown.size()));
        if (!shown.isEmpty()) {
            QCOMPARE(r.currentFirstName(), shown.first());
            QVERIFY(r.namePanel().startsWith(shown.first()));
        }
    }

    void thePauseAppliesTheText() {
        Running r;
        r.box()->setFocus();
        QTest::keyClicks(r.box(), "jones");
        QCOMPARE(r.model().rowCount(), 7);
        QTRY_COMPARE(r.firstNames(), (QStringList{"Cy", "Di"}));
        QVERIFY(!r.w->quickFilter().isPending());
    }

    // A sort between two keystrokes loses nothing typed: the text comes back and applies.
    void aTitleClickDuringThePauseKeepsTheText() {
        Running r;
        r.box()->setFocus();
        QTest::keyClicks(r.box(), "jon");
        QVERIFY(r.w->quickFilter().isPending());
        r.clickTitle(Contact::City);
        QCOMPARE(r.box()->text(), QStringLiteral("jon"));
        QCOMPARE(r.firstNames(), (QStringList{"Cy", "Di"}));
        QCOMPARE(r.count(), QStringLiteral("2 of 7 contacts"));
    }

    // Escape empties the box and brings back the view as it was before typing: its rows, its
    // selection and its current record; the grid has the focus again.
    void escapeBringsTheViewBack() {
        Running r;
        r.clickRow("Bo");
        r.clickRow("Cy", Qt::ControlModifier);
        r.clickRow("Gus", Qt::ControlModifier);
        r.clickRow("Gus", Qt::ControlModifier); // current, not selected
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Bo", "Cy"}));

        r.search("jones");
        QCOMPARE(r.firstNames(), (QStringList{"Cy", "Di"}));
        // Only what is drawn as selected stays selected; the current record left the view.
        QCOMPARE(r.selectedFirstNames(), QStringList{"Cy"});
        QCOMPARE(r.w->grid().selectionModel()->selectedRows().size(), 1);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Cy"));
        QCOMPARE(r.namePanel(), QStringLiteral("Cy Jones"));
        QCOMPARE(r.count(), QStringLiteral("2 of 7 contacts"));
        r.clickRow("Di", Qt::ControlModifier);

        r.escape();
        QCOMPARE(r.box()->text(), QString());
        QCOMPARE(r.model().rowCount(), 7);
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Bo", "Cy"}));
        QTRY_COMPARE(r.w->grid().selectionModel()->selectedRows().size(), 2);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Gus"));
        QCOMPARE(r.namePanel(), QStringLiteral("Gus Young"));
        QCOMPARE(r.count(), QString());
        QVERIFY(r.w->grid().hasFocus());
        QVERIFY(!r.w->categoryFiltered());
        QVERIFY(!r.cursor().filtered());
    }

    // The current record stays when the narrowed view holds it.
    void theCurrentRecordStaysWhenShown() {
        Running r;
        r.clickRow("Di");
        r.search("jones");
        QCOMPARE(r.currentFirstName(), QStringLiteral("Di"));
        r.search("jones chicago");
        QCOMPARE(r.currentFirstName(), QStringLiteral("Cy"));
    }

    void keysReachTheBox() {
        Running r;
        r.w->grid().setFocus();
        QTest::keyClick(&r.w->grid(), Qt::Key_K, Qt::ControlModifier);
        QVERIFY(r.box()->hasFocus());
        r.escape(); // an empty box: only the focus moves
        QVERIFY(r.w->grid().hasFocus());
        // Down goes from the box to the rows found, applying the text at once.
        r.box()->setFocus();
        QTest::keyClicks(r.box(), "jones");
        QTest::keyClick(r.box(), Qt::Key_Down);
        QVERIFY(r.w->grid().hasFocus());
        QCOMPARE(r.firstNames(), (QStringList{"Cy", "Di"}));
        r.box()->clear();
        QTest::keyClick(&r.w->grid(), Qt::Key_Slash);
        QVERIFY(r.box()->hasFocus());
        // In a text box "/" is a character like any other.
        QTest::keyClick(r.box(), Qt::Key_Slash, Qt::NoModifier);
        QCOMPARE(r.box()->text(), QStringLiteral("/"));
        r.escape();
        r.w->categoryBox().lineEdit()->setFocus();
        QTest::keyClick(r.w->categoryBox().lineEdit(), Qt::Key_Slash);
        QVERIFY(r.w->categoryBox().lineEdit()->hasFocus());
        QCOMPARE(CommandSet::keys(Command::QuickFilter), QList<QKeySequence>{QKeySequence("Ctrl+K")});
        QCOMPARE(r.find<QAction>("mnuQuickFilter")->text(), QStringLiteral("&Search Contacts"));
    }

    // The category and the text narrow the view together; either may change first.
    void categoryAndTextTogether() {
        Running r;
        r.search("jones");
        r.chooseCategory("Family");
        QCOMPARE(r.box()->text(), QStringLiteral("jones"));
        QCOMPARE(r.firstNames(), QStringList{"Di"});
        QCOMPARE(r.count(), QStringLiteral("1 of 7 contacts"));
        r.search("smith");
        QCOMPARE(r.firstNames(), QStringList{"Bo"});
        r.chooseCategory(Contact::AllCategories);
        QCOMPARE(r.firstNames(), (QStringList{"Al", "Bo"}));
        r.chooseCategory("Work");
        r.escape();
        QCOMPARE(r.firstNames(), (QStringList{"Gus", "Al", "Ed"}));
        QCOMPARE(r.w->categoryText(), QStringLiteral("Work"));
    }

    // "All Categories" from the grid's menu shows everything: the text goes with the category.
    void allCategoriesCommandClearsTheBox() {
        Running r;
        r.chooseCategory("Family");
        r.search("jones");
        r.w->commands().run(Command::AllCategories);
        QCOMPARE(r.box()->text(), QString());
        QCOMPARE(r.model().rowCount(), 7);
        QCOMPARE(r.count(), QString());
    }

    // A job over the current view sees what the box shows, and the text comes back after it.
    void jobFrameKeepsTheText() {
        Running r;
        r.chooseCategory("Work");
        r.search("smith");
        QVERIFY(r.w->saveView());
        QCOMPARE(r.w->jobFrame().viewFilter(),
                 Filter::equals(Contact::Category, QStringLiteral("Work")).withText(QStringLiteral("smith")));
        r.w->jobFrame().saveJobFilter();
        r.w->jobFrame().setJobFilter(Filter());
        r.w->setQuickFilterText(QString()); // as a command going to all contacts would
        r.w->selectAllCategories();
        QCOMPARE(r.model().rowCount(), 7);
        r.w->jobFrame().restoreJobFilter();
        r.w->restoreView();
        QCOMPARE(r.box()->text(), QStringLiteral("smith"));
        QCOMPARE(r.w->categoryText(), QStringLiteral("Work"));
        QCOMPARE(r.firstNames(), QStringList{"Al"});
        QCOMPARE(r.count(), QStringLiteral("1 of 7 contacts"));
    }

    void labelsPrintWhatTheBoxShows() {
        Running r;
        r.search("jones");
        QStringList printed;
        kstest::onModal([&](QWidget* dialog) {
            QCOMPARE(dialog->objectName(), QStringLiteral("frmPrintLabel"));
            printed = r.firstNames();
            dialog->close();
        });
        r.find<QAction>("prnLabels")->trigger();
        QCOMPARE(printed, (QStringList{"Cy", "Di"}));
        QCOMPARE(r.box()->text(), QStringLiteral("jones"));
        QCOMPARE(r.firstNames(), (QStringList{"Cy", "Di"}));
    }

    // A search index damaged while the program was closed is built again at the start; the status
    // bar says so and the search finds what it should.
    void damagedIndexIsReported() {
        kstest::PreparedHome prepared(people);
        {
            kstest::RunningProgram first;
            QVERIFY(first.w->statusText().isEmpty());
        }
        const auto shell = kstest::ProcessResult::run(
            QStringLiteral("sqlite3"), {prepared.home.path(Contact::TableFile), "DROP TABLE ks_text_data"},
            prepared.home.dir.path());
        QVERIFY2(shell.status == 0, qPrintable(shell.err));
        kstest::RunningProgram second;
        QCOMPARE(second.w->statusText(),
                 QStringLiteral("The search index was damaged and has been rebuilt."));
        QLineEdit* box = &second.w->quickFilterBox();
        QTest::keyClicks(box, "muller");
        QTest::keyClick(box, Qt::Key_Return);
        QCOMPARE(second.firstNames(), QStringList{"Ed"});
    }

    // Remove takes the selected rows the grid shows, never a selected row the text hides.
    void removeTakesOnlyShownRows() {
        Running r;
        r.clickRow("Al");
        r.clickRow("Cy", Qt::ControlModifier);
        r.search("smith");
        QCOMPARE(r.selectedFirstNames(), QStringList{"Al"});
        r.home.prompt->answers << Prompt::Answer::Yes;
        r.w->commands().run(Command::RemoveEntries);
        QCOMPARE(r.home.prompt->messages, QStringList{"Delete the 1 selected record(s)?"});
        QCOMPARE(r.firstNames(), QStringList{"Bo"});
        QTRY_COMPARE(r.count(), QStringLiteral("1 of 6 contacts"));
        r.escape();
        QStringList left = r.firstNames();
        left.sort();
        QCOMPARE(left, (QStringList{"Bo", "Cy", "Di", "Ed", "Fi", "Gus"}));
    }
};

QTEST_MAIN(TestQuickFilterBox)
#include "tst_quickfilterbox.moc"
