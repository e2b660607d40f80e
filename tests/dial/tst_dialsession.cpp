/*
 * Drives the dialing commands end to end against a real contact store, a recording shell, scripted
 * prompts, a fake serial modem and test-controlled timers. Each test seeds the store in init(),
 * sets m_devices and m_settings, builds DialCommands through makeCommands(), and registers
 * whenShown scripts for the windows it expects. Only then does it call dial() or setupDialing(),
 * because the scripts act while those windows are up. Results are read back from the shell's
 * opened URLs, stored contact fields, the call history file, prompt messages, the shared settings
 * and the INI file.
 */
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "common/Shell.h"
#include "dial/CallLogDialog.h"
#include "dial/CallProgressDialog.h"
#include "dial/DialCommands.h"
#include "dial/NumberChoiceDialog.h"
#include "dial/TelephonySettingsDialog.h"
#include "dial/engine/DialLogFile.h"
#include "dial/engine/DialSettings.h"
#include "dial/engine/TelLinkDevice.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"

#include "DialTestTimers.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"
#include "support/FakeModem.h"
#include "support/TestFiles.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QtTest>

using namespace ks;
using kstest::child;
using kstest::click;
using kstest::whenShown;

namespace {

// Compared whole against the recorded prompt text, so the carriage return between its two
// sentences must match exactly.
const QString cannotBeMade =
    QStringLiteral("Phone Call cannot be made at this time.\rLine or Device Unavailable.");

// Returns the status list's rows in display order. Tests wait on its size before reading, because
// lines are added while the progress window is already showing.
QStringList shownLines(const QWidget& window) {
    QStringList out;
    const auto* list = child<QListWidget>(window, "lstStatus");
    for (int i = 0; i < list->count(); ++i)
        out << list->item(i)->text();
    return out;
}

} // namespace

// Relies on the base for the open store, g, cur(), prompt and stored(). Every slot gets a fresh
// store from init(), and cleanup() closes it.
class DialSessionTest : public kstest::ContactStoreTestCase {
    Q_OBJECT
private slots:
    void init() {
        openStore();
        // The program directory points at the store folder, so the INI file and other files the
        // program keeps there land in the test folder.
        setProgramDirectory(storeDir());
        m_ini = QDir(storeDir()).filePath(QStringLiteral("KESTRUM.INI"));
        m_settings = DialSettings{};
        // Defaults are reset for each test and useModem starts on, which settingsWithoutDevices
        // expects to see switched off.
        m_settings.useModem = true;
        m_devices.clear();
        auto shell = std::make_unique<RecordingShell>();
        // Kept as a raw pointer for assertions; ownership passes to Shell::install on the next
        // line.
        m_shell = shell.get();
        Shell::install(std::move(shell));
        // Acme Tools is flagged as a business, so its home and business phones appear under the
        // Business and Data captions. Smith has only an alternate phone, which is shown under
        // Other.
        kstest::addContact(*g, {{Contact::LastName, QStringLiteral("Acme Tools")},
                                {Contact::HomePhone, QStringLiteral("555-0100")},
                                {Contact::BusinessPhone, QStringLiteral("555-0199 (fax line)")},
                                {Contact::BusinessFlag, QStringLiteral("Y")},
                                {Contact::Notes, QStringLiteral("Old note")}});
        kstest::addContact(*g, {{Contact::LastName, QStringLiteral("Smith")},
                                {Contact::FirstName, QStringLiteral("Al")},
                                {Contact::AlternatePhone, QStringLiteral("1-800-FLOWERS")}});
        // Refreshed after both rows are added, so the later gotoName calls see them.
        cur().refresh();
    }
    void cleanup() {
        // The commands are dropped first, while the shell, program directory and store they were
        // built on still exist.
        m_commands.reset();
        Shell::install(nullptr);
        setProgramDirectory(QString());
        // Fails the test if any window a script left open is still showing.
        kstest::verifyNoVisibleWindow();
        closeStore();
    }

    // Each row lists the three captions and number labels in radio-button order; an empty string
    // means that slot's number is blank.
    void numberChoiceCaptions_data() {
        QTest::addColumn<QString>("lastName");
        QTest::addColumn<QStringList>("captions");
        QTest::addColumn<QStringList>("numbers");
        QTest::newRow("business") << QStringLiteral("Acme Tools")
                                  << QStringList{QStringLiteral("Business"), QStringLiteral("Data"),
                                                 QStringLiteral("Other")}
                                  << QStringList{QStringLiteral("555-0100"),
                                                 QStringLiteral("555-0199 (fax line)"), QString()};
        QTest::newRow("person") << QStringLiteral("Smith")
                                << QStringList{QStringLiteral("Home"), QStringLiteral("Work"),
                                               QStringLiteral("Other")}
                                << QStringList{QString(), QString(), QStringLiteral("1-800-FLOWERS")};
    }
    // Row 0 must be checked even for Smith, whose first number is blank. Cancelling must open
    // nothing in the shell.
    void numberChoiceCaptions() {
        QFETCH(QString, lastName);
        QFETCH(QStringList, captions);
        QFETCH(QStringList, numbers);
        QVERIFY(kstest::gotoName(*g, lastName));
        makeCommands();
        NumberChoiceDialog& choice = m_commands->numberChoice();
        // The script is registered before dial() because its checks run only while the choice
        // window is showing.
        whenShown(&choice, [&] {
            QCOMPARE(choice.windowTitle(), QStringLiteral("Phone Number Selection"));
            for (int i = 0; i < 3; ++i) {
                QCOMPARE(child<QRadioButton>(choice, QStringLiteral("rbNumber%1").arg(i))->text(),
                         captions[i]);
                QCOMPARE(child<QLabel>(choice, QStringLiteral("lblNumber%1").arg(i))->text(), numbers[i]);
            }
            QVERIFY(child<QRadioButton>(choice, "rbNumber0")->isChecked());
            click(&choice, "btnCancel");
        });
        m_commands->dial();
        QVERIFY(m_shell->opened.isEmpty());
    }

    // The whole session on the desktop's phone handler: the number as stored, Talk, notes stored.
    void talkTakesNotes() {
        QVERIFY(kstest::gotoName(*g, QStringLiteral("Acme Tools")));
        g->setCurrentDisplayName(QStringLiteral("Acme Tools"));
        // A single TelLink entry with no port path, so the call goes to the desktop handler as a
        // tel: URL and sends no modem commands.
        m_devices = {{TelLinkDevice::deviceName(), DeviceInfo::Kind::TelLink, QString()}};
        // Shows up as the total in the progress label: Attempt: 1 of 5.
        m_settings.dialAttempts = 5;
        makeCommands();
        NumberChoiceDialog& choice = m_commands->numberChoice();
        CallProgressDialog& progress = m_commands->progress();
        CallLogDialog& callLog = m_commands->callLog();
        bool logShown = false;
        whenShown(&choice, [&] {
            click(&choice, "rbNumber1");
            // Nested so the progress script is armed before OK starts the call, just as the
            // call-log script is armed before Talk is clicked.
            whenShown(&progress, [&] {
                QCOMPARE(progress.windowTitle(), QStringLiteral("Call Progress"));
                // Waits until two status lines are listed before checking the labels.
                QTRY_COMPARE(shownLines(progress).size(), 2);
                QCOMPARE(child<QLabel>(progress, "lblDialing")->text(),
                         QStringLiteral("Dialing: 555-0199 (fax line)"));
                QCOMPARE(child<QLabel>(progress, "lblDevice")->text(),
                         QStringLiteral("Device:") + TelLinkDevice::deviceName());
                QCOMPARE(child<QLabel>(progress, "lblAttempt")->text(), QStringLiteral("Attempt: 1 of 5"));
                whenShown(&callLog, [&] {
                    logShown = true;
                    // Talk hides the progress window before the call log opens.
                    QVERIFY(!progress.isVisible());
                    QCOMPARE(child<QLabel>(callLog, "lblCalling")->text(),
                             QStringLiteral("Calling: Acme Tools"));
                    auto* memo = child<QPlainTextEdit>(callLog, "memNotes");
                    QCOMPARE(memo->toPlainText(), QStringLiteral("Old note"));
                    // Focus reaches the notes only after the window shows, hence the retrying
                    // check.
                    QTRY_VERIFY(memo->hasFocus());
                    // The caret sits after the old text, so the typed words are appended, giving
                    // Old note, called back.
                    QTest::keyClicks(memo, QStringLiteral(", called back"));
                    click(&callLog, "btnEnd");
                });
                click(&progress, "ExplorerButton1");
            });
            click(&choice, "OKButton");
        });
        m_commands->dial();
        QVERIFY(logShown);
        // Spaces are percent-encoded and the parentheses are kept: 555-0199 (fax line) becomes
        // tel:555-0199%20(fax%20line).
        QCOMPARE(m_shell->opened, QStringList{QStringLiteral("tel:555-0199%20(fax%20line)")});
        QCOMPARE(stored(QStringLiteral("Acme Tools"), Contact::Notes),
                 QStringLiteral("Old note, called back"));
        // Ending the call saves the notes and leaves the cursor back in Browse, with no prompt
        // along the way.
        QCOMPARE(cur().state(), Cursor::State::Browse);
        QVERIFY(prompt->messages.isEmpty());
    }

    void hangupWhileDialing() {
        kstest::FakeModem modem;
        // The dial command gets an empty reply, and the test then cancels from the progress
        // window.
        modem.answer("ATDT", {""});
        // One serial-modem entry whose name and path are both the fake port.
        m_devices = {{modem.portPath(), DeviceInfo::Kind::SerialModem, modem.portPath()}};
        QVERIFY(kstest::gotoName(*g, QStringLiteral("Smith")));
        makeCommands();
        NumberChoiceDialog& choice = m_commands->numberChoice();
        CallProgressDialog& progress = m_commands->progress();
        whenShown(&choice, [&] {
            click(&choice, "rbNumber2");
            whenShown(&progress, [&] {
                // Three commands reach the modem; the third is the dial with the alternate number
                // and a trailing semicolon.
                QTRY_COMPARE(modem.commands().size(), 3);
                QCOMPARE(modem.commands().last(), QByteArray("ATDT1-800-FLOWERS;"));
                QCOMPARE(shownLines(progress), QStringList{QStringLiteral("Dialing 1-800-FLOWERS")});
                // ExplorerButton2 cancels the call. The window hides at once, but the hang-up
                // reaches the modem later, hence the retry on ATH0 below.
                click(&progress, "ExplorerButton2");
                QVERIFY(!progress.isVisible());
            });
            click(&choice, "OKButton");
        });
        m_commands->dial();
        QTRY_COMPARE(modem.commands().last(), QByteArray("ATH0"));
        // The history row ends with the tab-separated number and outcome and a CRLF. A cancelled
        // call leaves the contact's notes untouched.
        QVERIFY(kstest::readFile(DialFiles::historyPath()).endsWith("\t1-800-FLOWERS\tCancelled\r\n"));
        QCOMPARE(stored(QStringLiteral("Smith"), Contact::Notes), QString());
    }

    void modemSilentCannotBeMade() {
        kstest::FakeModem modem;
        // Only ATZ gets a reply, an empty one. The test fires the answer timer by hand instead of
        // waiting for it.
        modem.answer("ATZ", {""});
        m_devices = {{modem.portPath(), DeviceInfo::Kind::SerialModem, modem.portPath()}};
        QVERIFY(kstest::gotoName(*g, QStringLiteral("Acme Tools")));
        makeCommands();
        whenShown(&m_commands->numberChoice(), [&] {
            whenShown(&m_commands->progress(), [&] {
                // One command is sent, and then the device timer is fired directly.
                QTRY_COMPARE(modem.commands().size(), 1);
                QVERIFY(m_timers.device().fire()); // the modem's answer time is up
                QCOMPARE(prompt->messages, QStringList{cannotBeMade});
                // The window closes on its next one-second tick.
                QTRY_VERIFY_WITH_TIMEOUT(!m_commands->progress().isVisible(), 3000);
            });
            click(&m_commands->numberChoice(), "OKButton");
        });
        m_commands->dial();
        // The choice window is closed as well once the failed call is over.
        QVERIFY(!m_commands->numberChoice().isVisible());
    }

    // Position 3 is past the one-entry list and -1 selects nothing; both give the general setup
    // message. Position 0 selects an entry whose path under the store folder does not exist, which
    // gives the missing-port message.
    void setupProblems_data() {
        QTest::addColumn<int>("position");
        QTest::addColumn<QString>("message");
        QTest::newRow("position not in the list")
            << 3
            << QStringLiteral(
                   "A problem exists with your current Modem setup.  Please go to Phone / Setup Dialing to "
                   "change your settings.");
        QTest::newRow("no device chosen")
            << -1
            << QStringLiteral(
                   "A problem exists with your current Modem setup.  Please go to Phone / Setup Dialing to "
                   "change your settings.");
        QTest::newRow("port gone") << 0 << QStringLiteral("is not there any more");
    }
    void setupProblems() {
        QFETCH(int, position);
        QFETCH(QString, message);
        m_devices = {{QStringLiteral("ttyGone"), DeviceInfo::Kind::SerialModem,
                      storeDir() + QStringLiteral("/ttyGone")}};
        m_settings.tapiDevice = position;
        QVERIFY(kstest::gotoName(*g, QStringLiteral("Acme Tools")));
        makeCommands();
        whenShown(&m_commands->numberChoice(), [&] { click(&m_commands->numberChoice(), "OKButton"); });
        m_commands->dial();
        // Each case ends with exactly one message, and the choice window's OK is enabled again.
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY2(prompt->messages[0].contains(message), qPrintable(prompt->messages[0]));
        QVERIFY(m_commands->numberChoice().okButton()->isEnabled());
    }

    void settingsWithoutDevices() {
        // m_devices stays empty, so the dialog reports that no devices are installed on showing.
        // It keeps the box unchecked even though useModem started on.
        makeCommands();
        TelephonySettingsDialog& dialog = m_commands->settingsDialog();
        whenShown(&dialog, [&] {
            QCOMPARE(prompt->messages, QStringList{QStringLiteral("No Telephony Devices installed.")});
            QVERIFY(!child<QCheckBox>(dialog, "CheckBox1")->isChecked());
            QVERIFY(!child<QGroupBox>(dialog, "GroupBox1")->isEnabled());
            click(&dialog, "CheckBox1"); // the rule runs again on every click
            QVERIFY(!child<QCheckBox>(dialog, "CheckBox1")->isChecked());
            // The click records a second, identical message.
            QCOMPARE(prompt->messages.size(), 2);
        });
        m_commands->setupDialing();
        // useModem is switched off in the shared settings, yet no INI file is written.
        QVERIFY(!m_settings.useModem);
        QVERIFY(!QFile::exists(m_ini));
    }

    // Attempts take at most two digits and seconds at most three. An empty attempts box or 0 is
    // stored as 1, and an empty seconds box as 0. For example, typing 123 and 12345 keeps 12 and
    // 123.
    void settingsOk_data() {
        QTest::addColumn<QString>("attempts");
        QTest::addColumn<QString>("seconds");
        QTest::addColumn<int>("storedAttempts");
        QTest::addColumn<int>("storedSeconds");
        QTest::newRow("empty boxes") << QString() << QString() << 1 << 0;
        QTest::newRow("zero attempts") << QStringLiteral("0") << QStringLiteral("5") << 1 << 5;
        QTest::newRow("largest") << QStringLiteral("99") << QStringLiteral("999") << 99 << 999;
        QTest::newRow("too many digits are not taken")
            << QStringLiteral("123") << QStringLiteral("12345") << 12 << 123;
    }
    void settingsOk() {
        QFETCH(QString, attempts);
        QFETCH(QString, seconds);
        QFETCH(int, storedAttempts);
        QFETCH(int, storedSeconds);
        m_devices = {{QStringLiteral("ttyS0"), DeviceInfo::Kind::SerialModem, QStringLiteral("ttyS0")},
                     {TelLinkDevice::deviceName(), DeviceInfo::Kind::TelLink, QString()}};
        m_settings.tapiDevice = 7; // no longer in the list: nothing selected
        makeCommands();
        TelephonySettingsDialog& dialog = m_commands->settingsDialog();
        whenShown(&dialog, [&] {
            auto* devices = child<QComboBox>(dialog, "ComboBox1");
            QCOMPARE(kstest::itemTexts(devices),
                     (QStringList{QStringLiteral("ttyS0"), TelLinkDevice::deviceName()}));
            QCOMPARE(devices->currentIndex(), -1);
            // The attempts box is MaskEdit2 and the seconds box is MaskEdit1. With default
            // settings they show 1 and 60.
            QCOMPARE(child<QLineEdit>(dialog, "MaskEdit2")->text(), QStringLiteral("1"));
            QCOMPARE(child<QLineEdit>(dialog, "MaskEdit1")->text(), QStringLiteral("60"));
            QVERIFY(child<QGroupBox>(dialog, "GroupBox2")->isEnabled());
            // Choosing the second entry makes tapiDevice 1 after OK, which is Button1.
            kstest::choose(devices, TelLinkDevice::deviceName());
            kstest::retype(&dialog, "MaskEdit2", attempts);
            kstest::retype(&dialog, "MaskEdit1", seconds);
            click(&dialog, "Button1");
        });
        m_commands->setupDialing();
        QCOMPARE(m_settings.dialAttempts, storedAttempts);
        QCOMPARE(m_settings.retryWait, storedSeconds);
        QCOMPARE(m_settings.tapiDevice, 1);
        // The file read back must carry the same values as the shared settings.
        const DialSettings written = DialSettings::load(m_ini);
        QVERIFY(written.useModem);
        QCOMPARE(written.tapiDevice, 1);
        QCOMPARE(written.dialAttempts, storedAttempts);
        QCOMPARE(written.retryWait, storedSeconds);
        QVERIFY(prompt->messages.isEmpty());
    }

    // Clearing the box takes effect for the run at once; only OK writes the file.
    void enableWithoutOk() {
        // Starts from a file with the modem on and 4 attempts, loaded into the shared settings.
        kstest::writeFile(m_ini, "[Telephony Settings]\r\nUseModem=1\r\nDial Attempts=4\r\n");
        m_settings = DialSettings::load(m_ini);
        m_devices = {{QStringLiteral("ttyS0"), DeviceInfo::Kind::SerialModem, QStringLiteral("ttyS0")}};
        makeCommands();
        TelephonySettingsDialog& dialog = m_commands->settingsDialog();
        whenShown(&dialog, [&] {
            click(&dialog, "CheckBox1");
            QVERIFY(!child<QGroupBox>(dialog, "GroupBox1")->isEnabled());
            kstest::retype(&dialog, "MaskEdit2", QStringLiteral("9"));
            // Rejecting drops the retyped 9 but keeps the cleared box. useModem is false in memory
            // while the file still says 1, and attempts stay at 4.
            dialog.reject();
        });
        m_commands->setupDialing();
        QVERIFY(!m_settings.useModem);
        QCOMPARE(m_settings.dialAttempts, 4);
        QVERIFY(DialSettings::load(m_ini).useModem);
    }

private:
    void makeCommands() {
        // Timers left from an earlier build are cleared, so m_timers.device() refers to this
        // dialer.
        m_timers.timers.clear();
        // The lambda returns the current m_devices whenever the dialer calls it. Tests set the
        // devices, settings and current row before calling makeCommands().
        auto dialer = std::make_unique<LineDialer>([this] { return m_devices; }, m_timers.factory());
        // m_settings is handed over so that DialCommands updates the test's own copy, which the
        // tests then inspect.
        m_commands = std::make_unique<DialCommands>(*g, m_settings, m_ini, nullptr, std::move(dialer));
    }

    QString m_ini;
    DialSettings m_settings;
    QList<DeviceInfo> m_devices;
    kstest::DialTestTimers m_timers;
    // Owned by Shell after install; kept only to read the opened URLs.
    RecordingShell* m_shell = nullptr;
    std::unique_ptr<DialCommands> m_commands;
};

QTEST_MAIN(DialSessionTest)
#include "tst_dialsession.moc"
