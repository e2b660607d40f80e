/*
 * Starts the whole program on a prepared home holding one contact and an INI file with telephony
 * settings. The modem port list points at a fake modem through KESTRUM_MODEM_PORTS. The test
 * checks that the main window read the settings and that the four dial actions are enabled. It
 * also checks that the toolbar dial and the setup menu open the number choice and settings
 * windows, each answered by an onModal script registered before the trigger.
 */
#include "app/RunningProgram.h"
#include "support/FakeModem.h"
#include "support/ui/ModalScript.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QRadioButton>

using namespace ks;
using kstest::child;
using kstest::onModal;

// The dialing windows as the program offers them: Phone menu, toolbar, grid pop-up, and the
// settings the main window read at start-up.
class DialWiringTest : public QObject {
    Q_OBJECT
private slots:
    void phoneCommands() {
        kstest::FakeModem modem;
        // Set before the program starts, so its settings window lists the fake port.
        qputenv("KESTRUM_MODEM_PORTS", modem.portPath().toLocal8Bit());
        struct Running : kstest::PreparedHome, kstest::RunningProgram {
            Running()
                : PreparedHome({{"Smith", "Al", "555-0100"}},
                               "[Telephony Settings]\r\nUseModem=1\r\nDial Attempts=3\r\nRetry Wait=7\r\n") {}
        } r;
        QCOMPARE(r.w->telephony().dialAttempts, 3);
        QCOMPARE(r.w->telephony().retryWait, 7);
        // The menu, toolbar and grid pop-up entries must all exist and be enabled.
        for (const char* name : {"mnuDial", "mnuSetupDialing", "btnDial", "popDial"}) {
            QAction* action = r.w->findChild<QAction*>(QLatin1String(name));
            QVERIFY2(action && action->isEnabled(), name);
        }

        bool choiceShown = false;
        onModal([&](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("TAskNum"));
            QCOMPARE(child<QRadioButton>(w, "rbNumber0")->text(), QStringLiteral("Home"));
            choiceShown = true;
            kstest::click(w, "btnCancel");
        });
        r.w->findChild<QAction*>(QStringLiteral("btnDial"))->trigger();
        QVERIFY(choiceShown);

        bool settingsShown = false;
        onModal([&](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("TSetup"));
            QVERIFY(child<QCheckBox>(w, "CheckBox1")->isChecked());
            QVERIFY(kstest::itemTexts(child<QComboBox>(w, "ComboBox1")).contains(modem.portPath()));
            settingsShown = true;
            static_cast<QDialog*>(w)->reject();
        });
        r.w->findChild<QAction*>(QStringLiteral("mnuSetupDialing"))->trigger();
        QVERIFY(settingsShown);
        // Neither window may have raised a prompt.
        QVERIFY(r.home.prompt->messages.isEmpty());
        qunsetenv("KESTRUM_MODEM_PORTS");
    }
};

QTEST_MAIN(DialWiringTest)
#include "tst_dialwiring.moc"
