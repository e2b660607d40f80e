/*
 * Tests ContactEditDialog on two stored contacts: Smith, a personal entry, and Acme Tools, a
 * business entry. Each test opens the dialog as the main window does, putting the cursor into edit
 * or append before showing it. The checks cover how a record is shown, labels per entry type, the
 * category and state lists, field limits and tab order. They also cover when Exit asks to save and
 * what each answer does, a rejected duplicate and its retry, New, closing from the title bar, new
 * categories, and long input. The scripted prompt records every message and returns queued
 * answers, so tests also check exactly which questions were asked.
 */
#include "common/ScriptedPrompt.h"
#include "contacts/ContactEditDialog.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"
#include "support/ui/WidgetDriver.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ks;
using kstest::addContact;
using kstest::child;
using kstest::click;
using kstest::gotoName;
using kstest::itemTexts;
using kstest::retype;
using kstest::type;

// Fixture class; the dialog is rebuilt for each test in init.
class TestContactEditDialog : public kstest::ContactStoreTestCase {
    Q_OBJECT
    ContactEditDialog* form = nullptr;

    // Counts stored rows in the cursor's table, so it rises only after a save succeeds.
    int rows() { return int(cur().table()->rowCount()); }
    // The main window's side of Edit and Add, reduced to the cursor.
    void openForEdit(const QString& last) {
        // The cursor must be on the record and in edit mode before show, so the form loads that
        // record.
        QVERIFY(gotoName(*g, last));
        cur().edit();
        form->show();
    }
    // Append puts the cursor in Insert state, which the Add tests check before and after saving.
    void openForAdd() {
        cur().append();
        form->show();
    }

private slots:
    // Smith is personal with flag N and a home phone; Acme Tools is business with flag Y. That
    // gives the categories Family and Work.
    void init() {
        openStore();
        addContact(*g, {{Contact::LastName, QStringLiteral("Smith")},
                        {Contact::FirstName, QStringLiteral("John")},
                        {Contact::HomePhone, QStringLiteral("555-0100")},
                        {Contact::Category, QStringLiteral("Family")},
                        {Contact::City, QStringLiteral("Springfield")},
                        {Contact::BusinessFlag, QStringLiteral("N")}});
        addContact(*g, {{Contact::LastName, QStringLiteral("Acme Tools")},
                        {Contact::BusinessFlag, QStringLiteral("Y")},
                        {Contact::Category, QStringLiteral("Work")}});
        // The dialog is built after the list exists, so its category box can offer Family and
        // Work.
        g->buildCategoryList();
        form = new ContactEditDialog(*g);
    }
    // Deletes the dialog before closing the store, then checks that no top-level widget is left
    // open.
    void cleanup() {
        delete form;
        closeStore();
        QVERIFY(QApplication::topLevelWidgets().isEmpty());
    }

    // Opening the business entry must check the business button and switch the labels. Showing the
    // record must not count as a change.
    void showsTheRecordWithItsTypeAndChoices() {
        openForEdit(QStringLiteral("Acme Tools"));
        QCOMPARE(child<QLineEdit>(form, "edtLastName")->text(), QStringLiteral("Acme Tools"));
        // The first text box takes the keys at once.
        QTRY_COMPARE(form->focusWidget(), child<QLineEdit>(form, "edtLastName"));
        QVERIFY(child<QRadioButton>(form, "rbBusiness")->isChecked());
        QCOMPARE(child<QLabel>(form, "lblLastName")->text(), QStringLiteral("Business"));
        QCOMPARE(child<QLabel>(form, "lblWorkPhone")->text(), QStringLiteral("Data"));
        auto* category = child<QComboBox>(form, "cmbCategory");
        QCOMPARE(category->currentText(), QStringLiteral("Work"));
        QCOMPARE(itemTexts(category), (QStringList{QStringLiteral("Family"), QStringLiteral("Work")}));
        // The state box holds 62 items: WY at 50, an empty item at 51 and SK last at 61. Its
        // editor takes at most two characters.
        auto* state = child<QComboBox>(form, "cmbState");
        QCOMPARE(state->count(), 62);
        QCOMPARE(state->itemText(50), QStringLiteral("WY"));
        QCOMPARE(state->itemText(51), QString());
        QCOMPARE(state->itemText(61), QStringLiteral("SK"));
        QCOMPARE(state->lineEdit()->maxLength(), 2);
        QCOMPARE(child<QLineEdit>(form, "edtZip")->maxLength(), 11);
        QCOMPARE(child<QLineEdit>(form, "edtEmail")->maxLength(), 255);
        // Loading the record into the widgets must not mark the entry as changed.
        QVERIFY(!form->entryChanged());

        // The expected Tab order, from the entry type buttons down to the three buttons.
        const QStringList tabOrder{
            "rbPersonal",    "rbBusiness",   "cmbCategory", "edtLastName",  "edtFirstName", "edtContact",
            "edtHomePhone",  "edtWorkPhone", "edtFax",      "edtAlternate", "memNotes",     "edtAddressOne",
            "edtAddressTwo", "edtCity",      "cmbState",    "edtZip",       "edtCountry",   "edtEmail",
            "edtUser1",      "edtUser2",     "edtUser3",    "btnSave",      "btnNew",       "btnExit"};
        // Walks the focus chain from rbPersonal until it returns there. Each listed name is
        // recorded the first time it appears, so inner widgets and repeats are skipped, and the
        // comparison checks both membership and order.
        QStringList chain;
        QWidget* at = child<QRadioButton>(form, "rbPersonal");
        do {
            if (tabOrder.contains(at->objectName()) && !chain.contains(at->objectName()))
                chain << at->objectName();
            at = at->nextInFocusChain();
        } while (at != child<QRadioButton>(form, "rbPersonal"));
        QCOMPARE(chain, tabOrder);
    }

    // Runs the same check for an existing entry and for a new one.
    void exitWithoutTypingClosesAtOnce_data() {
        QTest::addColumn<bool>("adding");
        QTest::newRow("existing entry") << false;
        QTest::newRow("new entry") << true;
    }
    // Focus passes through the type group and a text box without typing. Exit must then close at
    // once, add no row, keep the city, and return the cursor to Browse even after an append.
    void exitWithoutTypingClosesAtOnce() {
        QFETCH(bool, adding);
        if (adding)
            openForAdd();
        else
            openForEdit(QStringLiteral("Smith"));
        // Leaving the entry type group only brings the flag in line; it is not a change.
        child<QRadioButton>(form, "rbPersonal")->setFocus();
        child<QLineEdit>(form, "edtCity")->setFocus();
        click(form, "btnExit");
        QVERIFY(prompt->messages.isEmpty());
        QVERIFY(!form->isVisible());
        QCOMPARE(rows(), 2);
        QCOMPARE(stored(QStringLiteral("Smith"), Contact::City), QStringLiteral("Springfield"));
        QCOMPARE(cur().state(), Cursor::State::Browse);
    }

    // Each row gives the answer to the save question, the flag then stored for Smith, and whether
    // the dialog stays open.
    void entryTypeChangeOnlyAsksOnExit_data() {
        QTest::addColumn<int>("answer");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<bool>("open");
        // Yes saves the switch to business, No discards it, and Cancel keeps the dialog open with
        // the flag still N in storage.
        QTest::newRow("yes stores it") << int(Prompt::Answer::Yes) << "Y" << false;
        QTest::newRow("no drops it") << int(Prompt::Answer::No) << "N" << false;
        QTest::newRow("cancel stays") << int(Prompt::Answer::Cancel) << "N" << true;
    }
    // Clicking Business relabels the fields at once, but stores nothing until Exit's question is
    // answered.
    void entryTypeChangeOnlyAsksOnExit() {
        QFETCH(int, answer);
        QFETCH(QString, flag);
        QFETCH(bool, open);
        openForEdit(QStringLiteral("Smith"));
        QTest::mouseClick(child<QRadioButton>(form, "rbBusiness"), Qt::LeftButton);
        QCOMPARE(child<QLabel>(form, "lblFirstName")->text(), QStringLiteral("Contact 1"));
        QCOMPARE(child<QLabel>(form, "lblHomePhone")->text(), QStringLiteral("Phone"));
        prompt->answers << Prompt::Answer(answer);
        click(form, "btnExit");
        QCOMPARE(prompt->messages, QStringList{QStringLiteral("Current record has not been saved.\r"
                                                              "                  Save now?")});
        QCOMPARE(stored(QStringLiteral("Smith"), Contact::BusinessFlag), flag);
        QCOMPARE(form->isVisible(), open);
        // A dialog left open by Cancel is closed so that cleanup finds no top-level widget.
        if (open)
            form->close();
    }

    // One row clears the city; the other types the old value back.
    void typingTheOldTextBackStillCountsAsAChange_data() {
        QTest::addColumn<QString>("edit");
        QTest::newRow("cleared field") << "";
        QTest::newRow("typed back") << "Springfield";
    }
    // Any retyping marks the entry changed, even when the text ends up as before. Exit then asks,
    // and No leaves the stored city alone.
    void typingTheOldTextBackStillCountsAsAChange() {
        QFETCH(QString, edit);
        openForEdit(QStringLiteral("Smith"));
        retype(form, "edtCity", edit);
        QVERIFY(form->entryChanged());
        prompt->answers << Prompt::Answer::No;
        click(form, "btnExit");
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY(!form->isVisible());
        QCOMPARE(stored(QStringLiteral("Smith"), Contact::City), QStringLiteral("Springfield"));
    }

    // A new entry with Smith's last name, first name and home phone is refused with a message. It
    // is accepted once the phone differs, and what was typed before the refusal is kept.
    void duplicateKeyThenCorrection() {
        openForAdd();
        type(form, "edtLastName", QStringLiteral("Smith"));
        type(form, "edtFirstName", QStringLiteral("John"));
        type(form, "edtHomePhone", QStringLiteral("555-0100"));
        type(form, "edtCity", QStringLiteral("Shelbyville"));
        click(form, "btnSave");
        QCOMPARE(prompt->messages,
                 QStringList{QStringLiteral(
                     "You have entered the same Business or Last Name, First Name, and Primary "
                     "Phone as an existing entry.  Please correct this and Save again.")});
        // The refused save adds no row, and the cursor stays in Insert with the change still
        // pending.
        QCOMPARE(rows(), 2);
        QCOMPARE(cur().state(), Cursor::State::Insert);
        QVERIFY(form->entryChanged());
        QVERIFY(!form->lastSaveSucceeded());
        QCOMPARE(child<QLineEdit>(form, "edtCity")->text(), QStringLiteral("Shelbyville"));

        // With a new phone the same record saves without another message. The cursor stays in Edit
        // for further changes.
        retype(form, "edtHomePhone", QStringLiteral("555-0199"));
        click(form, "btnSave");
        QCOMPARE(prompt->messages.size(), 1);
        QCOMPARE(rows(), 3);
        QVERIFY(form->lastSaveSucceeded());
        QVERIFY(!form->entryChanged());
        QCOMPARE(cur().state(), Cursor::State::Edit); // still open for more changes
        // The saved key is last name, first name and the new phone.
        QCOMPARE(g->editedRowKey(),
                 (RowKey{QStringLiteral("Smith"), QStringLiteral("John"), QStringLiteral("555-0199")}));
        // Looks the row up by the new phone and reads it field by field. The city typed before the
        // refused save was stored, and the flag defaulted to personal.
        const QVector<RowId> ids =
            cur().table()->findRows({Contact::HomePhone}, {QStringLiteral("555-0199")}, Filter());
        QCOMPARE(ids.size(), 1);
        const QVector<QVariant> rec = cur().table()->readRecord(ids.first());
        QCOMPARE(rec.at(cur().table()->fieldIndex(Contact::City)).toString(), QStringLiteral("Shelbyville"));
        QCOMPARE(rec.at(cur().table()->fieldIndex(Contact::BusinessFlag)).toString(), QStringLiteral("N"));

        // Nothing changed since the save, so Exit closes without asking.
        click(form, "btnExit");
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY(!form->isVisible());
    }

    // A failed save keeps the user's record: neither "&New" nor "&Exit" may drop it.
    void failedSaveKeepsTheRecordOpen_data() {
        // Both buttons ask to save first; Yes then runs into the duplicate key.
        QTest::addColumn<QString>("button");
        QTest::newRow("new") << "btnNew";
        QTest::newRow("exit") << "btnExit";
    }
    // After a Yes whose save is refused, the dialog stays visible in Insert with the typed fields
    // intact, and no row is added.
    void failedSaveKeepsTheRecordOpen() {
        QFETCH(QString, button);
        openForAdd();
        type(form, "edtLastName", QStringLiteral("Smith"));
        type(form, "edtFirstName", QStringLiteral("John"));
        type(form, "edtHomePhone", QStringLiteral("555-0100"));
        prompt->answers << Prompt::Answer::Yes;
        click(form, button);
        // Two messages appear: the save question, then the duplicate notice.
        QCOMPARE(prompt->messages.size(), 2); // the question, then the duplicate message
        QVERIFY(form->isVisible());
        QCOMPARE(cur().state(), Cursor::State::Insert);
        QCOMPARE(child<QLineEdit>(form, "edtFirstName")->text(), QStringLiteral("John"));
        QCOMPARE(rows(), 2);
        // Closes the dialog still showing the unsaved entry so that cleanup finds no top-level
        // widget.
        form->close();
    }

    // New from an unchanged business entry asks nothing and clears the form to a personal entry.
    // Saving Jones then stores flag N and leaves Acme Tools at Y.
    void newStartsAnEmptyPersonalEntry() {
        openForEdit(QStringLiteral("Acme Tools"));
        click(form, "btnNew");
        QVERIFY(prompt->messages.isEmpty());
        QCOMPARE(cur().state(), Cursor::State::Insert);
        QCOMPARE(child<QLineEdit>(form, "edtLastName")->text(), QString());
        QCOMPARE(child<QComboBox>(form, "cmbCategory")->currentText(), QString());
        QVERIFY(child<QRadioButton>(form, "rbPersonal")->isChecked());
        QCOMPARE(child<QLabel>(form, "lblLastName")->text(), QStringLiteral("Last Name"));
        type(form, "edtLastName", QStringLiteral("Jones"));
        click(form, "btnSave");
        QCOMPARE(rows(), 3);
        QCOMPARE(stored(QStringLiteral("Jones"), Contact::BusinessFlag), QStringLiteral("N"));
        QCOMPARE(stored(QStringLiteral("Acme Tools"), Contact::BusinessFlag), QStringLiteral("Y"));
        click(form, "btnExit");
    }

    // Closing from the title bar drops an unsaved city without a prompt and leaves the cursor
    // browsing.
    void titleBarCloseDiscardsWithoutAsking() {
        openForEdit(QStringLiteral("Smith"));
        retype(form, "edtCity", QStringLiteral("Capital City"));
        form->close();
        QVERIFY(prompt->messages.isEmpty());
        QCOMPARE(stored(QStringLiteral("Smith"), Contact::City), QStringLiteral("Springfield"));
        QCOMPARE(cur().state(), Cursor::State::Browse);
    }

    // Saving the category as "family" must update the box and the store's list at once. The old
    // "Family" is replaced rather than kept beside it.
    void savedCategoryJoinsTheListAtOnce() {
        openForEdit(QStringLiteral("Smith"));
        auto* category = child<QComboBox>(form, "cmbCategory");
        category->lineEdit()->selectAll();
        QTest::keyClicks(category->lineEdit(), QStringLiteral("family"));
        click(form, "btnSave");
        QCOMPARE(category->currentText(), QStringLiteral("family"));
        // As a person reads them, case aside.
        QCOMPARE(itemTexts(category), (QStringList{QStringLiteral("family"), QStringLiteral("Work")}));
        // mid(1) skips the leading entry that stands for all categories.
        QCOMPARE(g->categoryList().mid(1), (QStringList{QStringLiteral("family"), QStringLiteral("Work")}));
        click(form, "btnExit");
    }

    // Pastes a 10000-character note and types 50 x's after the last name; the save must raise no
    // message.
    void longPastedNoteAndCutFields() {
        openForEdit(QStringLiteral("Smith"));
        QString note;
        // Adds numbered lines until there are at least 10000 characters, then cuts to exactly
        // 10000.
        for (int i = 0; note.size() < 10000; ++i)
            note += QStringLiteral("Line %1 of a long note\n").arg(i);
        note.truncate(10000);
        QApplication::clipboard()->setText(note);
        child<QPlainTextEdit>(form, "memNotes")->paste();
        child<QLineEdit>(form, "edtLastName")->end(false); // typed after the name, not over it
        type(form, "edtLastName", QString(50, QLatin1Char('x')));
        click(form, "btnSave");
        QVERIFY(prompt->messages.isEmpty());
        // The stored last name is Smith plus 35 x's, 5 + 35 = 40 characters, so the typed 50 were
        // cut at that length while the note was kept whole.
        const QString last = QStringLiteral("Smith") + QString(35, QLatin1Char('x'));
        QCOMPARE(stored(last, Contact::Notes), note);
        click(form, "btnExit");
    }
};

// QTEST_MAIN sets up a QApplication, which the dialog widgets need.
QTEST_MAIN(TestContactEditDialog)
#include "tst_contacteditdialog.moc"
