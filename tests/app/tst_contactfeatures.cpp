/*
 * Drives the started program through its widgets over a seven-row fixture, one test per user
 * feature. Each test builds a Running, which writes the table and then starts the program. Dialogs
 * are scripted with whenShown or onModal before the command that opens them, and the script
 * records anything that must be read while the dialog is up. Afterwards the test compares the grid
 * rows, the cursor's current record, the selection tracker, the grid's own highlight, the category
 * box, the prompt's messages and the table read in key order. Qt Test calls cleanup after every
 * test function.
 */
#include "RunningProgram.h"

#include "app/CommandSet.h"
#include "app/ContactGrid.h"
#include "app/ContactGridModel.h"
#include "app/GridSelection.h"
#include "app/KestrumStartup.h"
#include "app/MainWindow.h"
#include "contacts/ContactEditDialog.h"
#include "search/SearchDialog.h"
#include "store/ContactStore.h"
#include "store/UndoSnapshot.h"
#include "store/engine/Table.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QToolButton>
#include <QtTest>

using namespace ks;
using kstest::AppHome;
using kstest::child;
using kstest::click;
using kstest::Person;
using kstest::retype;
using kstest::whenShown;

namespace {

// Three entries in "Work", two in "Family", one each in "Friends" and "O'Brien's".
const QList<Person> people = {
    {"Smith", "Al", "1", "Work", "N", "Boston"},     {"Baker", "Bo", "2", "Family", "N", "Austin"},
    {"Jones", "Cy", "3", "Friends", "N", "Chicago"}, {"Jones", "Di", "4", "Family", "N", "Denver"},
    {"Adams", "Ed", "5", "Work", "N", "El Paso"},    {"O'Brien", "Fi", "6", "O'Brien's", "N", "Fargo"},
    {"Young", "Gus", "7", "Work", "N", "Anchorage"},
};

// The program started over a fixture table, as a user meets it.
struct Running : kstest::PreparedHome, kstest::RunningProgram {
    // Base classes are built in the order they are listed, so PreparedHome writes the table and
    // settings before RunningProgram starts the program over them. With the bases swapped, the
    // program would start before they exist.
    explicit Running(const QList<Person>& fixture = people) : PreparedHome(fixture) {}

    // What the grid itself shows as selected, not only what the selection tracker holds.
    QStringList highlighted() const {
        QStringList out;
        // Read from the grid's selection model and sorted, so the comparison ignores row order and
        // the grid's sort.
        for (const QModelIndex& i : w->grid().selectionModel()->selectedRows())
            out << model().data(model().index(i.row(), column(Contact::FirstName))).toString();
        std::sort(out.begin(), out.end());
        return out;
    }
    QStringList categoryBoxList() const { return kstest::itemTexts(&w->categoryBox()); }
    void doubleClickRow(const QString& first) const {
        const QRect r = w->grid().visualRect(model().index(rowOf(first), column(Contact::FirstName)));
        QTest::mouseDClick(w->grid().viewport(), Qt::LeftButton, Qt::NoModifier, r.center());
    }
    ContactEditDialog* editDialog() const { return find<ContactEditDialog>("TKestrumEditForm"); }
    SearchDialog* searchDialog() const { return find<SearchDialog>("TfrmSearch"); }
    // Every record of the table, as "last first phone category", in key order.
    QStringList table() const {
        // A separate cursor on the unique index, so the rows come in key order whatever the grid's
        // category and sort. The four fields are joined by single spaces, so empty fields leave
        // runs of spaces: last name Fisher, empty first name and phone, and category Garden give
        // "Fisher   Garden" with three spaces.
        Cursor c(w->data().connection(), Contact::TableFile);
        c.open();
        c.setIndexName(Contact::UniqueIndex);
        QStringList out;
        for (c.first(); !c.eof(); c.next())
            out << QStringList{c.text(Contact::LastName), c.text(Contact::FirstName),
                               c.text(Contact::HomePhone), c.text(Contact::Category)}
                       .join(' ');
        return out;
    }
};

} // namespace

class TestContactFeatures : public QObject {
    Q_OBJECT

private slots:
    // Runs after each test function; a dialog that a script failed to close shows up here.
    void cleanup() { kstest::verifyNoVisibleWindow(); }

    // Each place of a command runs it: the toolbar, the menus and the grid pop-up all follow one
    // enabled state, which the handler switches on.
    void everyPlaceOfTheCommandsIsLive_data() {
        QTest::addColumn<QString>("name");
        for (const char* n :
             {"btnAdd", "btnEdit", "btnRemove", "btnSearch", "mnuAddEntry", "mnuEditEntry", "mnuRemoveEntry",
              "mnuReIndex", "mnuSelectAll", "mnuSelectNone", "popEdit", "popRemove", "popAdd",
              "popGoToCategory", "popAllCategories", "popSelectAll", "popSelectNone"})
            QTest::newRow(n) << QString::fromLatin1(n);
    }
    // A name that is not a QToolButton is taken as a QAction; each must exist and be enabled right
    // after start.
    void everyPlaceOfTheCommandsIsLive() {
        QFETCH(QString, name);
        Running r;
        QObject* place = r.w->findChild<QObject*>(name);
        QVERIFY(place);
        if (auto* b = qobject_cast<QToolButton*>(place))
            QVERIFY(b->isEnabled());
        else
            QVERIFY(qobject_cast<QAction*>(place)->isEnabled());
    }

    void addReturnsToThePreviousView() {
        Running r;
        // In the Work view, a click on Gus and a Ctrl-click on Ed leave both selected with Ed
        // current.
        r.chooseCategory("Work");
        r.clickRow("Gus");
        r.clickRow("Ed", Qt::ControlModifier);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Ed"));
        ContactEditDialog* form = r.editDialog();
        // The script must be registered before the click that shows the form; it fills only the
        // last name and category, then saves and closes.
        whenShown(form, [form] {
            retype(form, "edtLastName", "Fisher");
            retype(form, "cmbCategory", "Garden");
            click(form, "btnSave");
            click(form, "btnExit");
        });
        QTest::mouseClick(r.find<QToolButton>("btnAdd"), Qt::LeftButton);
        QVERIFY(!form->isVisible());
        // Empty first name and phone, hence three spaces; the new entry is in Garden, so the Work
        // view keeps its three rows.
        QVERIFY(r.table().contains("Fisher   Garden"));
        QCOMPARE(r.w->categoryText(), QStringLiteral("Work"));
        QCOMPARE(r.firstNames().size(), 3);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Ed"));
        // Only the current row stays selected: Gus, highlighted before, would otherwise be taken by
        // the next Remove while the marker sits on Ed.
        QCOMPARE(r.selectedFirstNames(), QStringList{"Ed"});
        // QTRY_COMPARE polls until the grid's highlight catches up with the tracker, or fails at
        // its timeout.
        QTRY_COMPARE(r.highlighted(), QStringList{"Ed"});
        QVERIFY(r.categoryBoxList().contains("Garden"));
        // No prompt at all: the save raised neither a warning nor a question.
        QVERIFY(r.home.prompt->messages.isEmpty());
    }

    void addToAnEmptyTableLeavesTheNewEntryCurrent() {
        // An empty fixture list still creates the contact table, with no rows.
        Running r(QList<Person>{});
        ContactEditDialog* form = r.editDialog();
        whenShown(form, [form] {
            retype(form, "edtLastName", "Fisher");
            retype(form, "edtFirstName", "Ann");
            click(form, "btnSave");
            click(form, "btnExit");
        });
        r.find<QAction>("mnuAddEntry")->trigger();
        QCOMPARE(r.firstNames(), QStringList{"Ann"});
        QCOMPARE(r.currentFirstName(), QStringLiteral("Ann"));
        // The panel shows the first name, then the last name.
        QCOMPARE(r.find<QLabel>("pnlName")->text(), QStringLiteral("Ann Fisher"));
    }

    void editShowsAllCategoriesOnTheEditedRecord() {
        Running r;
        r.chooseCategory("Family");
        r.clickRow("Di");
        ContactEditDialog* form = r.editDialog();
        whenShown(form, [form] {
            retype(form, "edtFirstName", "Dora");
            click(form, "btnSave");
            click(form, "btnExit");
        });
        // The double-click on the row opens the edit form, whose script renames Di to Dora.
        r.doubleClickRow("Di");
        QVERIFY(!form->isVisible());
        QCOMPARE(r.w->categoryText(), Contact::AllCategories);
        QCOMPARE(r.firstNames().size(), 7);
        // After the save the cursor has left editing and is back in the Browse state, standing on
        // the renamed record, and the view's current row matches it.
        QCOMPARE(r.cursor().state(), Cursor::State::Browse);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Dora"));
        QCOMPARE(r.w->grid().currentIndex().row(), r.rowOf("Dora"));
        QCOMPARE(r.find<QLabel>("pnlName")->text(), QStringLiteral("Dora Jones"));
    }

    // After each command the rows drawn as selected are the selection, and the marker and the name
    // panel show the current record. Before it the user picked Bo and Cy and stands on Gus.
    void selectionIsWhatTheGridShows_data() {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("current");
        QTest::addColumn<QStringList>("selected");
        // Add, edit and restore leave only the current row selected; re-index keeps the selection
        // picked before it.
        QTest::newRow("add") << "add"
                             << "Gus" << QStringList{"Gus"};
        QTest::newRow("edit") << "edit"
                              << "Gus" << QStringList{"Gus"};
        QTest::newRow("re-index") << "reindex"
                                  << "Gus" << QStringList{"Bo", "Cy"};
        QTest::newRow("restore") << "restore"
                                 << "Gus" << QStringList{"Gus"};
    }
    void selectionIsWhatTheGridShows() {
        QFETCH(QString, command);
        QFETCH(QString, current);
        QFETCH(QStringList, selected);
        Running r;
        r.clickRow("Bo");
        r.clickRow("Cy", Qt::ControlModifier);
        r.clickRow("Gus", Qt::ControlModifier);
        // A second Ctrl-click on Gus takes it out of the selection again while leaving it current,
        // so the selection (Bo, Cy) and the current row differ before the command runs.
        r.clickRow("Gus", Qt::ControlModifier);
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Bo", "Cy"}));
        ContactEditDialog* form = r.editDialog();
        if (command == "add" || command == "edit") {
            whenShown(form, [form, command] {
                if (command == "add")
                    retype(form, "edtLastName", "Fisher");
                click(form, "btnSave");
                click(form, "btnExit");
            });
            r.w->commands().run(command == "add" ? Command::AddEntry : Command::EditEntry);
        } else if (command == "reindex") {
            r.w->commands().run(Command::ReIndex);
        } else {
            // Restore reads the backup file, so a backup is taken first.
            r.w->commands().run(Command::Backup);
            r.w->commands().run(Command::Restore);
        }
        QCOMPARE(r.currentFirstName(), current);
        QCOMPARE(r.selectedFirstNames(), selected);
        QTRY_COMPARE(r.highlighted(), selected);
        QCOMPARE(r.w->grid().currentIndex().row(), r.rowOf(current));
        // The model's marker row, the view's current index and the cursor must all point at one
        // record.
        QCOMPARE(r.w->grid().gridModel().indicatorRow(), r.rowOf(current));
        QCOMPARE(r.find<QLabel>("pnlName")->text(), QStringLiteral("Gus Young"));
    }

    // Each bulk change can be undone once, by name; the grid and category box follow the table back.
    void undoAfterEachBulkChange_data() {
        QTest::addColumn<QString>("change");
        QTest::addColumn<QString>("name");
        QTest::newRow("remove") << "remove"
                                << "Remove 2 contact(s)";
        QTest::newRow("move matches") << "move"
                                      << "Move 2 matches to Club";
        QTest::newRow("restore") << "restore"
                                 << "Restore from backup";
    }
    void undoAfterEachBulkChange() {
        QFETCH(QString, change);
        QFETCH(QString, name);
        Running r;
        const QStringList before = r.table();
        // Before any change, the undo only reports that there is nothing to undo.
        r.w->commands().run(Command::UndoLastChange);
        QCOMPARE(r.home.prompt->messages, QStringList{"There is no change to undo."});
        if (change == "restore") {
            r.w->commands().run(Command::Backup);
            // The backup as a file from elsewhere: one contact more.
            const QString file = QStringLiteral("KestrumBackupFile.CSV");
            // The backup is edited on disk between Backup and Restore, so the restore brings in a
            // record the table lacks; QByteArray::replace changes the bytes it was given in place.
            r.home.write(file, r.home.read(file).replace("\"Smith\";\"Al\"", "\"Newman\";\"Al\""));
        }
        // Cleared here and again before the undo, so the count of one below holds only the undo's
        // question.
        r.home.prompt->messages.clear();
        if (change == "remove") {
            r.clickRow("Bo");
            r.clickRow("Cy", Qt::ControlModifier);
            r.w->commands().run(Command::RemoveEntries);
        } else if (change == "move") {
            SearchDialog* dlg = r.searchDialog();
            whenShown(dlg, [dlg] {
                child<QLineEdit>(dlg, "txtSearch")->setText("jones");
                click(dlg, "btnStartSearch");
                retype(dlg, "cmbChangeToCategory", "Club");
                click(dlg, "btnMoveMatches");
                click(dlg, "btnClose");
            });
            r.w->commands().run(Command::Search);
        } else {
            r.w->commands().run(Command::Restore);
        }
        QVERIFY(r.table() != before);
        r.home.prompt->messages.clear();
        r.w->commands().run(Command::UndoLastChange);
        QCOMPARE(r.home.prompt->messages.size(), 1);
        // Only the start of the question is fixed; what follows the parenthesis is not checked.
        // QVERIFY2 prints the actual message on failure.
        QVERIFY2(r.home.prompt->messages.first().startsWith("Undo \"" + name + "\" ("),
                 qPrintable(r.home.prompt->messages.first()));
        QCOMPARE(r.table(), before);
        QCOMPARE(r.firstNames().size(), 7);
        // Club from the move must be gone and every fixture category back, alphabetical after the
        // all-categories entry.
        QCOMPARE(r.categoryBoxList(),
                 (QStringList{Contact::AllCategories, "Family", "Friends", "O'Brien's", "Work"}));
        QCOMPARE(r.selectedFirstNames(), QStringList{r.currentFirstName()});
        // Used up: one level.
        r.home.prompt->messages.clear();
        r.w->commands().run(Command::UndoLastChange);
        QCOMPARE(r.home.prompt->messages, QStringList{"There is no change to undo."});
    }

    void undoAnsweredNoKeepsTheChange() {
        Running r;
        r.clickRow("Bo");
        r.w->commands().run(Command::RemoveEntries);
        const QStringList after = r.table();
        // The queued answer is taken by the undo's question; No leaves the removal in place and
        // the snapshot still available for a later undo.
        r.home.prompt->answers.enqueue(Prompt::Answer::No);
        r.w->commands().run(Command::UndoLastChange);
        QCOMPARE(r.table(), after);
        QVERIFY(UndoSnapshot(r.w->data().connection()).available());
    }

    void duplicateKeyThenCorrection() {
        Running r;
        ContactEditDialog* form = r.editDialog();
        QStringList shownAfterFirstSave;
        bool openAfterFirstSave = false;
        // The script captures the messages and the form's visibility right after the first save,
        // since by the time the trigger returns the form has closed.
        whenShown(form, [&] {
            // These three fields equal the first fixture row's key, so the first save is refused.
            retype(form, "edtLastName", "Smith");
            retype(form, "edtFirstName", "Al");
            retype(form, "edtHomePhone", "1");
            click(form, "btnSave");
            shownAfterFirstSave = r.home.prompt->messages;
            openAfterFirstSave = form->isVisible();
            // Changing the phone alone makes the key unique; the second save adds the record.
            retype(form, "edtHomePhone", "9");
            click(form, "btnSave");
            click(form, "btnExit");
        });
        r.find<QAction>("popAdd")->trigger();
        QCOMPARE(shownAfterFirstSave,
                 QStringList{
                     "You have entered the same Business or Last Name, First Name, and Primary Phone as an "
                     "existing entry.  Please correct this and Save again."});
        QVERIFY(openAfterFirstSave);
        QCOMPARE(r.home.prompt->messages.size(), 1);
        // Seven fixture rows plus the one new record; the original key appears once, and "Smith Al
        // 9 " with its trailing space shows that the new record has an empty category.
        QCOMPARE(r.table().size(), 8);
        QCOMPARE(r.table().count("Smith Al 1 Work"), 1);
        QVERIFY(r.table().contains("Smith Al 9 "));
    }

    void removingTheLastOfACategoryShowsAllCategories() {
        Running r;
        r.chooseCategory("Work");
        // In the Work view, select-all takes only the three visible rows.
        r.find<QAction>("popSelectAll")->trigger();
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Al", "Ed", "Gus"}));
        QTest::mouseClick(r.find<QToolButton>("btnRemove"), Qt::LeftButton);
        // With no answer queued, the test expects the removal to go ahead: three rows gone, Work
        // no longer offered, and the view back to all categories.
        QCOMPARE(r.home.prompt->messages, QStringList{"Delete the 3 selected record(s)?"});
        QCOMPARE(r.table().size(), 4);
        QVERIFY(!r.categoryBoxList().contains("Work"));
        QCOMPARE(r.w->categoryText(), Contact::AllCategories);
        QCOMPARE(r.firstNames().size(), 4);
        // The current row is the one selected, and the grid shows exactly that.
        QCOMPARE(r.selectedFirstNames(), QStringList{r.currentFirstName()});
        QTRY_COMPARE(r.highlighted(), QStringList{r.currentFirstName()});
    }

    void removeAnsweredNoKeepsEverything() {
        Running r;
        r.clickRow("Bo");
        r.clickRow("Cy", Qt::ControlModifier);
        // The queued No declines the deletion: all seven rows stay and the selection is untouched.
        r.home.prompt->answers.enqueue(Prompt::Answer::No);
        r.find<QAction>("mnuRemoveEntry")->trigger();
        QCOMPARE(r.home.prompt->messages, QStringList{"Delete the 2 selected record(s)?"});
        QCOMPARE(r.table().size(), 7);
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Bo", "Cy"}));
    }

    void goToCategoryAndBack() {
        Running r;
        r.clickRow("Bo");
        r.clickRow("Di", Qt::ControlModifier);
        // Goes to the category of the current row, Di's Family; the two Family rows show with Di
        // first, and the selection shrinks to the current row.
        r.find<QAction>("popGoToCategory")->trigger();
        QCOMPARE(r.w->categoryText(), QStringLiteral("Family"));
        QCOMPARE(r.firstNames(), (QStringList{"Di", "Bo"}));
        QCOMPARE(r.currentFirstName(), QStringLiteral("Di"));
        QCOMPARE(r.selectedFirstNames(), QStringList{"Di"});
        // Back in all categories, the current record is kept.
        r.find<QAction>("popAllCategories")->trigger();
        QCOMPARE(r.w->categoryText(), Contact::AllCategories);
        QCOMPARE(r.firstNames().size(), 7);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Di"));
    }

    void reIndexKeepsEntriesAndSelection() {
        Running r;
        r.clickRow("Al");
        r.clickRow("Fi", Qt::ControlModifier);
        const QStringList before = r.firstNames();
        r.find<QAction>("mnuReIndex")->trigger();
        // Re-index reports with a single message and keeps the rows in the same order and both
        // selected rows.
        QCOMPARE(r.home.prompt->messages, QStringList{"Data Reindexed."});
        QCOMPARE(r.firstNames(), before);
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Al", "Fi"}));
        QTRY_COMPARE(r.highlighted(), (QStringList{"Al", "Fi"}));
    }

    void searchThenGoToRecord() {
        Running r;
        r.chooseCategory("Family");
        r.clickRow("Bo");
        r.clickRow("Di", Qt::ControlModifier);
        SearchDialog* dlg = r.searchDialog();
        whenShown(dlg, [dlg] {
            // The lower-case text is expected to match the city Fargo; the match label is compared
            // exactly as shown.
            child<QLineEdit>(dlg, "txtSearch")->setText("fargo");
            click(dlg, "btnStartSearch");
            QCOMPARE(child<QLabel>(dlg, "lblMatching")->text(), QStringLiteral("1 of 7"));
            click(dlg, "btnGoToRecord");
        });
        QTest::mouseClick(r.find<QToolButton>("btnSearch"), Qt::LeftButton);
        QVERIFY(!dlg->isVisible());
        QVERIFY(r.w->searchGoTo());
        // The found record's category, O'Brien's, lies outside the Family view, and the grid now
        // shows all categories.
        QCOMPARE(r.w->categoryText(), Contact::AllCategories);
        QCOMPARE(r.firstNames().size(), 7);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Fi"));
        QCOMPARE(r.w->grid().currentIndex().row(), r.rowOf("Fi"));
        QCOMPARE(r.selectedFirstNames(), QStringList{"Fi"});
        QTRY_COMPARE(r.highlighted(), QStringList{"Fi"});
        // The grid keeps its sort order: by last name, descending as the settings say.
        QCOMPARE(r.firstNames().first(), QStringLiteral("Gus"));
    }

    void searchAndCloseKeepsTheView() {
        Running r;
        r.chooseCategory("Family");
        r.clickRow("Bo");
        r.clickRow("Di", Qt::ControlModifier);
        SearchDialog* dlg = r.searchDialog();
        whenShown(dlg, [dlg] {
            // A one-letter search, then Close without going anywhere: the view, current row and
            // selection from before must all come back.
            child<QLineEdit>(dlg, "txtSearch")->setText("o");
            click(dlg, "btnStartSearch");
            click(dlg, "btnClose");
        });
        r.find<QToolButton>("btnSearch")->click();
        QCOMPARE(r.w->categoryText(), QStringLiteral("Family"));
        QCOMPARE(r.currentFirstName(), QStringLiteral("Di"));
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Bo", "Di"}));
        QTRY_COMPARE(r.highlighted(), (QStringList{"Bo", "Di"}));
    }

    void envelopesOfTheMatches() {
        Running r;
        r.chooseCategory("Work");
        r.clickRow("Al");
        SearchDialog* dlg = r.searchDialog();
        QString shown;
        QString afterEnvelopes;
        int rowsAfterEnvelopes = 0;
        bool labelShown = false;
        whenShown(dlg, [&] {
            child<QLineEdit>(dlg, "txtSearch")->setText("jones");
            click(dlg, "btnStartSearch");
            // onModal is set before the menu action, which returns only once the script has
            // clicked Button2 in the envelope dialog.
            kstest::onModal(
                [&](QWidget* w) {
                    shown = child<QLabel>(w, "lblEnvelopeCt")->text();
                    labelShown = child<QLabel>(w, "lblSearchPrint")->isVisible();
                    click(w, "Button2");
                },
                dlg);
            dlg->findChild<QAction*>(QStringLiteral("mnuEnvelopes"))->trigger();
            // Read while the search dialog is still open: during the search the grid shows all
            // categories with the seven rows.
            afterEnvelopes = r.w->categoryText();
            rowsAfterEnvelopes = int(r.firstNames().size());
            click(dlg, "btnClose");
        });
        r.find<QToolButton>("btnSearch")->click();
        // The two Jones rows are the matches; the envelope dialog is expected to show "1 of 2".
        QCOMPARE(shown, QStringLiteral("1 of 2"));
        QVERIFY(labelShown);
        QCOMPARE(afterEnvelopes, Contact::AllCategories);
        QCOMPARE(rowsAfterEnvelopes, 7);
        // Closing the search brings back the view it started from.
        QCOMPARE(r.w->categoryText(), QStringLiteral("Work"));
        QVERIFY(r.home.prompt->messages.isEmpty());
    }

    void movedMatchesFormANewCategory() {
        Running r;
        r.chooseCategory("Work");
        r.clickRow("Al");
        SearchDialog* dlg = r.searchDialog();
        QStringList boxWhileOpen;
        whenShown(dlg, [&] {
            child<QLineEdit>(dlg, "txtSearch")->setText("jones");
            click(dlg, "btnStartSearch");
            retype(dlg, "cmbChangeToCategory", "Club");
            click(dlg, "btnMoveMatches");
            // Read before Close: the box already holds Club while the dialog is open.
            boxWhileOpen = r.categoryBoxList();
            click(dlg, "btnClose");
        });
        r.find<QToolButton>("btnSearch")->click();
        // Friends is gone because its only entry, Cy, moved to Club.
        QCOMPARE(boxWhileOpen, (QStringList{Contact::AllCategories, "Club", "Family", "O'Brien's", "Work"}));
        QCOMPARE(r.categoryBoxList(), boxWhileOpen);
        QVERIFY(r.table().contains("Jones Cy 3 Club"));
        QVERIFY(r.table().contains("Jones Di 4 Club"));
        QVERIFY(r.home.prompt->messages.isEmpty());
        // The view the search started from comes back.
        QCOMPARE(r.w->categoryText(), QStringLiteral("Work"));
        QCOMPARE(r.currentFirstName(), QStringLiteral("Al"));
        r.chooseCategory("Club");
        QCOMPARE(r.firstNames().size(), 2);
    }

    // A column dragged elsewhere in the grid: the match list shows each value under its own title.
    void matchListFollowsMovedGridColumns() {
        Running r;
        QHeaderView* top = r.w->grid().horizontalHeader();
        // moveSection changes only the header's visual order, not the model's columns.
        top->moveSection(top->visualIndex(r.column(Contact::City)), 0);
        SearchDialog* dlg = r.searchDialog();
        QString title, value;
        whenShown(dlg, [&] {
            child<QLineEdit>(dlg, "txtSearch")->setText("fargo");
            click(dlg, "btnStartSearch");
            // The test expects the match list's third column to carry the City title and, for the
            // one match, its value.
            title = dlg->matchModel().title(2);
            value = dlg->matchModel().cell(0, 2);
            click(dlg, "btnClose");
        });
        r.find<QToolButton>("btnSearch")->click();
        QCOMPARE(title, QStringLiteral("City"));
        QCOMPARE(value, QStringLiteral("Fargo"));
    }
};

// QTEST_MAIN supplies main with a QApplication and runs each private slot; the moc include is
// needed because the Q_OBJECT class is defined in this .cpp.
QTEST_MAIN(TestContactFeatures)
#include "tst_contactfeatures.moc"
