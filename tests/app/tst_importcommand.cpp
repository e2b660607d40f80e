// The Import command of the real main window: duplicates, error messages and the error file, the
// remembered settings; the error file dialog; backup and restore from the File menu.
#include "RunningProgram.h"

#include "app/CommandSet.h"
#include "app/KestrumStartup.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "contacts/backup/ContactBackup.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/ImportSpecification.h"
#include "import/wizard/ImportWizardDialog.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace ks;
using kstest::AppHome;
using kstest::click;
using kstest::onModal;
using kstest::Person;

namespace {

const QList<Person> people = {{"Smith", "Al", "1", "Work", "N", "Boston"},
                              {"Jones", "Cy", "3", "Friends", "N", "Chicago"},
                              {"Adams", "Ed", "5", "Work", "N", "El Paso"}};

// The wizard opens on the remembered settings; go straight to the last step and import.
void runWizardToEnd() {
    onModal([](QWidget* w) {
        auto* wizard = qobject_cast<ImportWizardDialog*>(w);
        QVERIFY(wizard);
        wizard->goToStep(ImportWizardDialog::kSteps);
        click(w, "btnExecute");
    });
}

// What the error file and the question say of a contact that is already there.
const QString duplicateText =
    QStringLiteral("The record to be imported did not contain a unique combination of "
                   "First Name, Last Name, and Phone.  The record was skipped.");

QStringList entry(const QString& text, const QString& last, const QString& first, const QString& phone) {
    return {text, "Record with the error contained:", "Business or Last Name = '" + last + "'",
            "First Name = '" + first + "'", "Phone = '" + phone + "'"};
}

struct Running : kstest::RunningProgram {
    explicit Running(AppHome&) {}
    QStringList lastNames() const {
        QStringList out;
        Cursor& c = *w->data().scanCursor();
        c.setIndexName(Contact::UniqueIndex);
        for (c.first(); !c.eof(); c.next())
            out << c.text(Contact::LastName) + QLatin1Char('/') + c.text(Contact::FirstName);
        return out;
    }
    void run(Command c) const { w->commands().run(c); }
};

} // namespace

class TestImportCommand : public QObject {
    Q_OBJECT
    std::unique_ptr<AppHome> m_home;

    // The last import's settings as the program remembers them: the source file, semicolons,
    // ten mapped fields by position, append.
    void rememberSettings(const QByteArray& source, ImportMode mode = ImportMode::Append) {
        m_home->write(QStringLiteral("new.txt"), source);
        ImportSettings spec;
        spec.sourceFileName = m_home->path(QStringLiteral("new.txt"));
        spec.setFieldDelimiter(FieldDelimiter::Semicolon);
        spec.mode = mode;
        if (mode == ImportMode::Delete) // the file names contacts by their keys
            spec.datasetKeys = QStringLiteral("Business or Last Name;First Name;Home Phone");
        spec.mappings = {"Business or Last Name=Field1", "First Name=Field2", "Home Phone=Field3",
                         "Category=Field4", "Business Entry Flag=Field5"};
        ImportSpecification::save(spec, QStringLiteral("Auto-Loaded Config"),
                                  m_home->path(QStringLiteral("KESTRUMImportAutoConfig.cfg")));
    }
    QStringList errorFile() const {
        const QByteArray bytes = m_home->read(QStringLiteral("ImportErrors.txt"));
        if (bytes.isEmpty())
            return {};
        Q_ASSERT(bytes.endsWith("\r\n"));
        return QString::fromUtf8(bytes.chopped(2)).split(QStringLiteral("\r\n"));
    }

private slots:
    void init() {
        m_home = std::make_unique<AppHome>();
        m_home->addPeople(people);
    }
    void cleanup() {
        m_home.reset();
        kstest::verifyNoVisibleWindow();
    }

    // Two rows of the source repeat existing contacts; one is new. What the user answers decides
    // what is shown, what is imported and what the error file holds (always both duplicates, unless
    // the user stopped at the first).
    void duplicatesReported_data() {
        QTest::addColumn<bool>("saveToFile");
        QTest::addColumn<QList<int>>("answers"); // 1 yes, 0 no, in the order asked
        QTest::addColumn<int>("shown");          // messages shown during the import
        QTest::addColumn<bool>("newImported");
        QTest::addColumn<int>("entries");

        QTest::newRow("shown, keep showing") << false << QList<int>{1, 1, 1} << 3 << true << 2;
        QTest::newRow("shown, then only to the file") << false << QList<int>{1, 0} << 2 << true << 2;
        // Stopping in the error handler ends the run as a failure, which the engine reports.
        QTest::newRow("stop at the first") << false << QList<int>{0} << 2 << false << 1;
        QTest::newRow("only to the file") << true << QList<int>{} << 0 << true << 2;
    }
    void duplicatesReported() {
        QFETCH(bool, saveToFile);
        QFETCH(QList<int>, answers);
        QFETCH(int, shown);
        QFETCH(bool, newImported);
        QFETCH(int, entries);
        rememberSettings("Smith;Al;1;Work;N\r\nJones;Cy;3;Friends;N\r\nNewman;Nell;9;Pals;N\r\n");
        Running r(*m_home);
        r.w->setSaveImportErrorsToFile(saveToFile);
        r.chooseCategory(QStringLiteral("Work"));
        for (int a : answers)
            m_home->prompt->answers << (a ? Prompt::Answer::Yes : Prompt::Answer::No);
        m_home->prompt->messages.clear();
        runWizardToEnd();
        r.run(Command::Import);

        const QStringList first = entry(duplicateText, "Smith", "Al", "1");
        const QStringList second = entry(duplicateText, "Jones", "Cy", "3");
        const QStringList expectedFile = entries == 2 ? first + second : first;
        QCOMPARE(errorFile(), expectedFile);
        QCOMPARE(r.lastNames().contains(QStringLiteral("Newman/Nell")), newImported);
        QCOMPARE(r.lastNames().size(), newImported ? 4 : 3);

        QStringList messages = m_home->prompt->messages;
        QCOMPARE(messages.size(), shown);
        if (shown > 0)
            QCOMPARE(messages.at(0), duplicateText +
                                         "\n\nRecord with the error contained:\n"
                                         "Business or Last Name = 'Smith'\nFirst Name = 'Al'\nPhone = '1'\n"
                                         "Continue Import?");
        if (answers == QList<int>{0})
            QVERIFY(messages.at(1).startsWith(QStringLiteral("Error of data import.")));
        else if (shown > 1)
            QCOMPARE(messages.at(1),
                     QStringLiteral("Errors are being written to ImportErrors.txt. Continue displaying "
                                    "error messages as well?"));
        // Afterwards the whole table shows, with the new category in the box.
        QCOMPARE(r.w->categoryText(), Contact::AllCategories);
        QCOMPARE(r.cursor().recordCount(), newImported ? 4 : 3);
        QCOMPARE(r.w->categoryBox().findText(QStringLiteral("Pals")) >= 0, newImported);
    }

    // The modes that remove contacts ask before they run; every import can be undone.
    void destructiveModesAskAndImportsUndo_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QString>("question");
        QTest::addColumn<bool>("yes");
        QTest::addColumn<QStringList>("after");
        const QByteArray newman = "Newman;Nell;9;Pals;N\r\n";
        const QString copy = "Copy mode removes all 3 contacts before importing. Continue?";
        const QString del = "Delete mode removes every contact the file names. Continue?";
        QTest::newRow("append") << int(ImportMode::Append) << newman << QString() << true
                                << QStringList{"Adams/Ed", "Jones/Cy", "Newman/Nell", "Smith/Al"};
        QTest::newRow("copy declined") << int(ImportMode::Copy) << newman << copy << false
                                       << QStringList{"Adams/Ed", "Jones/Cy", "Smith/Al"};
        QTest::newRow("copy") << int(ImportMode::Copy) << newman << copy << true
                              << QStringList{"Newman/Nell"};
        QTest::newRow("delete") << int(ImportMode::Delete) << QByteArray("Smith;Al;1;Work;N\r\n") << del
                                << true << QStringList{"Adams/Ed", "Jones/Cy"};
    }
    void destructiveModesAskAndImportsUndo() {
        QFETCH(int, mode);
        QFETCH(QByteArray, source);
        QFETCH(QString, question);
        QFETCH(bool, yes);
        QFETCH(QStringList, after);
        rememberSettings(source, ImportMode(mode));
        Running r(*m_home);
        const QStringList before = r.lastNames();
        r.clickRow("Cy");
        r.clickRow("Ed", Qt::ControlModifier);
        m_home->prompt->answers << (yes ? Prompt::Answer::Yes : Prompt::Answer::No);
        runWizardToEnd();
        r.run(Command::Import);
        QCOMPARE(m_home->prompt->messages.value(0), question.isEmpty() ? QString() : question);
        QCOMPARE(r.lastNames(), after);
        // The grid shows the current record as the only selected row.
        QCOMPARE(r.selectedFirstNames(), QStringList{r.currentFirstName()});

        m_home->prompt->messages.clear();
        r.run(Command::UndoLastChange);
        QCOMPARE(r.lastNames(), before);
        QCOMPARE(m_home->prompt->messages.value(0).startsWith("Undo \"Import of new.txt\""), yes);
    }

    // Cancelling the wizard still replaces the error file (with an empty one) and the remembered
    // settings come back in the next wizard.
    void cancelledWizardEmptiesErrorFile() {
        rememberSettings("Newman;Nell;9;Pals;N\r\n");
        m_home->write(QStringLiteral("ImportErrors.txt"), "old\r\n");
        Running r(*m_home);
        onModal([](QWidget* w) { click(w, "btnExecute"); }); // "Cancel" on the first step
        r.run(Command::Import);
        QCOMPARE(m_home->read(QStringLiteral("ImportErrors.txt")), QByteArray());
        QCOMPARE(r.lastNames().size(), 3);

        ImportSettings saved;
        ImportSpecification::load(saved, m_home->path(QStringLiteral("KESTRUMImportAutoConfig.cfg")));
        QCOMPARE(saved.sourceFileName, m_home->path(QStringLiteral("new.txt")));
        QCOMPARE(saved.fieldDelimiterKind(), FieldDelimiter::Semicolon);
    }

    void errorFileDialog() {
        Running r(*m_home);
        QVERIFY(!r.w->saveImportErrorsToFile());
        onModal([this](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Save Import Errors to File"));
            auto* check = w->findChild<QCheckBox*>(QStringLiteral("chkSaveErrors"));
            QVERIFY(check && !check->isChecked());
            QCOMPARE(w->findChild<QLabel*>(QStringLiteral("lblFolder"))->text(),
                     QDir::toNativeSeparators(m_home->dir.path()));
            check->setChecked(true);
            click(w, "btnOK");
        });
        r.w->menus().importErrorsToFileOption()->trigger();
        QVERIFY(r.w->saveImportErrorsToFile());
        QVERIFY(r.w->menus().importErrorsToFileOption()->isChecked());
    }

    // Backup while one category shows covers every contact and gives the view back; a restore
    // puts changed contacts back, brings removed ones back and keeps added ones.
    void backupAndRestore() {
        Running r(*m_home);
        r.chooseCategory(QStringLiteral("Friends"));
        QCOMPARE(r.cursor().recordCount(), 1);
        m_home->prompt->messages.clear();
        r.run(Command::Backup);
        QCOMPARE(m_home->prompt->messages, QStringList{"Backup Complete: 3 contacts processed."});
        QCOMPARE(r.w->categoryText(), QStringLiteral("Friends"));
        QCOMPARE(r.cursor().recordCount(), 1);
        QCOMPARE(m_home->read(QStringLiteral("KestrumBackupFile.CSV")).count("\r\n"), 4);

        // Change, remove, add.
        Cursor& c = r.cursor();
        c.edit();
        c.setValue(Contact::City, QStringLiteral("Nowhere"));
        c.post();
        r.w->selectAllCategories();
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Adams")}));
        c.deleteRecord();
        c.append();
        c.setValue(Contact::LastName, QStringLiteral("Zed"));
        c.post();

        r.chooseCategory(QStringLiteral("Work"));
        m_home->prompt->messages.clear();
        m_home->prompt->answers << Prompt::Answer::No;
        r.run(Command::Restore); // declined: nothing happens
        QCOMPARE(r.lastNames().size(), 3);
        r.run(Command::Restore);
        QCOMPARE(m_home->prompt->messages.size(), 2);
        QCOMPARE(m_home->prompt->messages.at(0),
                 QStringLiteral(
                     "Restore all Records from your last Backup? \n\nThis will append to, and if needed, "
                     "update any existing records before attempting restoration.\n"));
        QCOMPARE(r.lastNames(), (QStringList{"Adams/Ed", "Jones/Cy", "Smith/Al", "Zed/"}));
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Jones")}));
        QCOMPARE(c.text(Contact::City), QStringLiteral("Chicago"));
        QCOMPARE(r.w->categoryText(), Contact::AllCategories);
    }
};

QTEST_MAIN(TestImportCommand)
#include "tst_importcommand.moc"
