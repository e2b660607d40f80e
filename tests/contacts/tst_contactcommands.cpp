/*
 * Drives ContactCommands against six stored contacts and a fake main window. The tests cover
 * removal with its confirmation prompt, select all and none, category jumps, reindexing, and Edit
 * and Add through the edit dialog. Each test starts from init, which fills the store, puts the
 * cursor on the unique index at the first row, and builds the window, dialog and commands. cleanup
 * deletes them in reverse order. The fake window holds the category filter, visible rows and
 * selection that the commands read and change, and each whenShown script runs its clicks once the
 * form appears.
 */
#include "common/ScriptedPrompt.h"
#include "contacts/ContactCommands.h"
#include "contacts/ContactEditDialog.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"
#include "support/ui/FakeMainWindow.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QApplication>
#include <QtTest>

using namespace ks;
using kstest::addContact;
using kstest::click;
using kstest::FakeMainWindow;
using kstest::gotoName;
using kstest::type;
using kstest::whenShown;

// Fixture class; openStore, closeStore, cur(), idOf and prompt come from the base test case and
// are used as given.
class TestContactCommands : public kstest::ContactStoreTestCase {
    Q_OBJECT
    FakeMainWindow* host = nullptr;
    // One edit dialog per test, shared by Edit and Add through the commands object.
    ContactEditDialog* form = nullptr;
    // Built last in init because it takes references to the window, its job frame and the form.
    ContactCommands* commands = nullptr;

    // Reads the stored rows through the connection rather than the window, so hidden and filtered
    // rows still count.
    QStringList allNames() { return kstest::lastNamesInKeyOrder(g->connection()); }

private slots:
    // Runs before every test, so each test sees the same six rows and a fresh window, form and
    // commands.
    void init() {
        openStore();
        // Three Work, two Home and Davis with no category. Removing every Work row then empties a
        // category, and Davis gives the empty-category case.
        const QList<QPair<QString, QString>> people{{QStringLiteral("Adams"), QStringLiteral("Home")},
                                                    {QStringLiteral("Baker"), QStringLiteral("Work")},
                                                    {QStringLiteral("Clark"), QStringLiteral("Work")},
                                                    {QStringLiteral("Davis"), QString()},
                                                    {QStringLiteral("Evans"), QStringLiteral("Work")},
                                                    {QStringLiteral("O'Brien"), QStringLiteral("Home")}};
        // Rows are added before the category list is built, so the list covers Home and Work.
        for (const auto& p : people)
            addContact(*g, {{Contact::LastName, p.first}, {Contact::Category, p.second}});
        // The window copies this list next, so it must already hold every stored category.
        g->buildCategoryList();
        // Sets the unique index and the first row so each test starts on Adams in key order.
        cur().setIndexName(Contact::UniqueIndex);
        cur().first();
        host = new FakeMainWindow(*g);
        host->copyCategoryList();
        form = new ContactEditDialog(*g);
        // The fake window is passed for two of the constructor's roles.
        commands = new ContactCommands(*g, *host, *host, host->jobFrame(), *form);
    }
    // Deletes in reverse order of creation: the commands hold references to the form and window,
    // so they go first.
    void cleanup() {
        delete commands;
        delete form;
        delete host;
        closeStore();
        // Fails if any command left a window or dialog open after its test.
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // With nothing selected, Remove acts on the current row. The prompt counts it as one record,
    // even though no answer was queued.
    void removeWithoutSelectionTakesTheCurrentRecord() {
        QVERIFY(gotoName(*g, QStringLiteral("Baker")));
        commands->removeSelected();
        QCOMPARE(prompt->messages, QStringList{QStringLiteral("Delete the 1 selected record(s)?")});
        QCOMPARE(allNames(), (QStringList{"Adams", "Clark", "Davis", "Evans", "O'Brien"}));
        // After the delete, the selection is reset to the row the cursor moved to, and the unique
        // index is put back.
        QCOMPARE(host->selection, QVector<RowId>{cur().currentRowId()});
        QCOMPARE(cur().indexName(), Contact::UniqueIndex);
    }

    // Selecting all of Work and removing it leaves no Work rows. Work must then leave both
    // category lists, and the filter must fall back to All Categories.
    void removingTheLastOfACategoryShowsAllCategories() {
        host->setCategoryText(QStringLiteral("Work"));
        commands->selectAll();
        QCOMPARE(host->selectedNames(), (QStringList{"Baker", "Clark", "Evans"}));
        commands->removeSelected();
        QCOMPARE(prompt->messages, QStringList{QStringLiteral("Delete the 3 selected record(s)?")});
        QCOMPARE(allNames(), (QStringList{"Adams", "Davis", "O'Brien"}));
        // The all-categories entry stays first; only Home is left of the named categories.
        QCOMPARE(g->categoryList(), (QStringList{Contact::AllCategories, "Home"}));
        QCOMPARE(host->categoryBox, g->categoryList());
        QCOMPARE(host->category, Contact::AllCategories);
        QCOMPARE(host->viewNames(), (QStringList{"Adams", "Davis", "O'Brien"}));
        // The three deleted rows are not kept in the selection; only one row stays selected.
        QCOMPARE(host->selection.size(), 1);
    }

    // A No answer must leave every row and the selection in place, still in the order the rows
    // were picked.
    void removeAnsweredNoChangesNothing() {
        host->selectRowId(idOf(QStringLiteral("Clark")));
        host->selectRowId(idOf(QStringLiteral("Adams")));
        prompt->answers << Prompt::Answer::No;
        commands->removeSelected();
        QCOMPARE(prompt->messages, QStringList{QStringLiteral("Delete the 2 selected record(s)?")});
        QCOMPARE(allNames().size(), 6);
        QCOMPARE(host->selectedNames(), (QStringList{"Clark", "Adams"}));
    }

    // A filter that matches no row still asks about 0 records, deletes nothing and resets the
    // filter.
    void removeOnAnEmptyViewDeletesNothing() {
        host->setCategoryText(QStringLiteral("Nobody"));
        commands->removeSelected();
        QCOMPARE(prompt->messages, QStringList{QStringLiteral("Delete the 0 selected record(s)?")});
        QCOMPARE(allNames().size(), 6);
        QCOMPARE(host->category, Contact::AllCategories);
    }

    // selectAll adds the visible rows to the selection, and selectNone removes only visible rows.
    // Baker, hidden by the Home filter, survives both.
    void selectAllAndNoneActOnTheViewOnly() {
        host->selectRowId(idOf(QStringLiteral("Adams")));
        host->setCategoryText(QStringLiteral("Home"));     // applying a category clears the selection
        host->selection = {idOf(QStringLiteral("Baker"))}; // hidden by the filter
        commands->selectAll();
        // Baker comes first because it was already selected. The visible Home rows follow in key
        // order.
        QCOMPARE(host->selectedNames(), (QStringList{"Baker", "Adams", "O'Brien"}));
        // selectAll leaves the cursor on the last visible row.
        QCOMPARE(cur().text(Contact::LastName), QStringLiteral("O'Brien"));
        commands->selectNone();
        // Only the hidden row is left after selectNone.
        QCOMPARE(host->selectedNames(), QStringList{"Baker"});
    }

    // Davis has an empty category, so the jump leaves the filter on All Categories.
    void goToCategory_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("category");
        QTest::newRow("with a category") << "O'Brien"
                                         << "Home";
        QTest::newRow("empty category does nothing") << "Davis"
                                                     << "All Categories";
    }
    // Both the category jump and showAllCategories must keep the cursor on the same contact.
    void goToCategory() {
        QFETCH(QString, name);
        QFETCH(QString, category);
        QVERIFY(gotoName(*g, name));
        commands->goToCategory();
        QCOMPARE(host->category, category);
        QCOMPARE(cur().text(Contact::LastName), name);
        commands->showAllCategories();
        QCOMPARE(host->category, Contact::AllCategories);
        QCOMPARE(cur().text(Contact::LastName), name);
    }

    // Evans is deleted first, so reindex has a removed row to drop. The Work filter and the Clark
    // selection must survive it.
    void reIndexKeepsEntriesAndSelection() {
        host->selectRowId(idOf(QStringLiteral("Evans")));
        commands->removeSelected();
        host->setCategoryText(QStringLiteral("Work"));
        host->selection = {idOf(QStringLiteral("Clark"))};
        commands->reindex();
        // The last message is the reindex notice; the delete prompt came before it.
        QCOMPARE(prompt->messages.last(), QStringLiteral("Data Reindexed."));
        // Evans stays gone and the five others keep their key order after the rebuild.
        QCOMPARE(allNames(), (QStringList{"Adams", "Baker", "Clark", "Davis", "O'Brien"}));
        QVERIFY(cur().isOpen() && g->scanCursor()->isOpen());
        QCOMPARE(host->viewNames(), (QStringList{"Baker", "Clark"})); // filter and order kept
        QCOMPARE(cur().recNo(), 1);
        QCOMPARE(host->selectedNames(), QStringList{"Clark"});
    }

    // A second connection holds an open transaction while reindex runs. Reindex must report the
    // lock, reopen both cursors and lose no row.
    void reIndexWhileAnotherProgramWritesLosesNothing() {
        Connection other(storeDir());
        auto table = other.table(Contact::TableFile);
        table->beginTransaction();
        // Changes row 1 inside the transaction so the table is busy during reindex; the rollback
        // afterwards undoes it.
        table->setFieldForRows(Contact::City, QStringLiteral("Busy"), {1});
        commands->reindex();
        table->rollback();
        // Only the failure message appears; no success notice follows it.
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY2(prompt->messages.first().contains(QStringLiteral("locked")),
                 qPrintable(prompt->messages.first()));
        QVERIFY(cur().isOpen() && g->scanCursor()->isOpen());
        QCOMPARE(allNames().size(), 6);
    }

    // The script types a first name, saves and exits. After Edit under a Work filter, the window
    // shows all six rows with the cursor browsing the changed contact.
    void editWithACategoryEndsOnAllCategories() {
        host->setCategoryText(QStringLiteral("Work"));
        QVERIFY(gotoName(*g, QStringLiteral("Clark")));
        whenShown(form, [this] {
            type(form, "edtFirstName", QStringLiteral("Ann"));
            click(form, "btnSave");
            click(form, "btnExit");
        });
        commands->editContact();
        QVERIFY(!form->isVisible());
        QCOMPARE(host->category, Contact::AllCategories);
        QCOMPARE(cur().state(), Cursor::State::Browse);
        QCOMPARE(cur().text(Contact::LastName), QStringLiteral("Clark"));
        QCOMPARE(cur().text(Contact::FirstName), QStringLiteral("Ann"));
        QCOMPARE(host->viewNames().size(), 6);
    }

    // Adding under a Work filter a contact in another category must restore the Work view on
    // Clark. The selection is trimmed to the current row, and the new category reaches the
    // category box.
    void addWithACategoryRestoresTheView() {
        host->setCategoryText(QStringLiteral("Work"));
        QVERIFY(gotoName(*g, QStringLiteral("Clark")));
        host->selection = {idOf(QStringLiteral("Baker")), idOf(QStringLiteral("Clark"))};
        whenShown(form, [this] {
            type(form, "edtLastName", QStringLiteral("Fisher"));
            type(form, "cmbCategory", QStringLiteral("Garden"));
            click(form, "btnSave");
            click(form, "btnExit");
        });
        commands->addContact();
        QCOMPARE(allNames().size(), 7);
        QCOMPARE(host->category, QStringLiteral("Work"));
        QCOMPARE(host->viewNames(), (QStringList{"Baker", "Clark", "Evans"}));
        QCOMPARE(cur().text(Contact::LastName), QStringLiteral("Clark"));
        // Only the current row stays selected, so that nothing the user no longer sees is taken by
        // the next Remove.
        QCOMPARE(host->selectedNames(), QStringList{"Clark"});
        // Garden had no rows before, so it appears only because the save refreshed the list.
        QVERIFY(host->categoryBox.contains(QStringLiteral("Garden")));
    }

    // With an empty view, Add ends on the new row. A second save in the same dialog updates that
    // row: the count rises by one, not two.
    void addToAnEmptyViewEndsOnTheNewEntry() {
        host->setCategoryText(QStringLiteral("Nobody"));
        whenShown(form, [this] {
            type(form, "edtLastName", QStringLiteral("Fisher"));
            click(form, "btnSave");
            // Going on after the save changes the same record.
            type(form, "edtCity", QStringLiteral("Ogdenville"));
            click(form, "btnSave");
            click(form, "btnExit");
        });
        commands->addContact();
        // Neither save raised a message, so no duplicate was found between them.
        QVERIFY(prompt->messages.isEmpty());
        QCOMPARE(allNames().size(), 7);
        QCOMPARE(cur().text(Contact::LastName), QStringLiteral("Fisher"));
        QCOMPARE(cur().text(Contact::City), QStringLiteral("Ogdenville"));
        QCOMPARE(g->editedRowKey().lastName, QStringLiteral("Fisher"));
    }
};

// QTEST_MAIN sets up a QApplication, which the dialog and window widgets need.
QTEST_MAIN(TestContactCommands)
#include "tst_contactcommands.moc"
