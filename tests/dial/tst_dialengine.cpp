/*
 * Tests the dialing engine: LineDialer on a fake serial modem and on the TelLink device,
 * CallProgressLog's handling of status events, and DialSettings parsing and INI storage. Call ties
 * a dialer to a progress log and to recorders. It passes each status event through statusText and
 * log.handle as the progress window would. Its DialTestTimers let retry waits and device timeouts
 * fire only when a test fires them. init points the program directory at a temporary directory and
 * removes the history file, so each test reads only the history its own calls wrote.
 */
#include "common/Paths.h"
#include "common/Shell.h"
#include "dial/engine/CallProgressLog.h"
#include "dial/engine/DialError.h"
#include "dial/engine/DialLogFile.h"
#include "dial/engine/DialSettings.h"
#include "dial/engine/LineDialer.h"
#include "dial/engine/TelLinkDevice.h"

#include "DialTestTimers.h"
#include "support/FakeModem.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QTest>

using namespace ks;

namespace {

// A dialer on the fake modem, with every status recorded as the progress window would see it.
struct Call {
    // Declared before dialer, as timers is, so both exist when the dialer's constructor takes the
    // device lambda and timer factory.
    kstest::FakeModem modem;
    kstest::DialTestTimers timers;
    // Offers one device, a serial modem at the fake modem's port path.
    LineDialer dialer;
    CallProgressLog log;
    // events, texts and reactions hold one entry per status event at matching positions.
    QList<StatusEvent> events;
    QStringList texts;
    QList<CallProgressLog::Reaction> reactions;

    // Defaults are one attempt and no wait between attempts.
    explicit Call(int attempts = 1, int retryWait = 0)
        : dialer(
              [this] {
                  return QList<DeviceInfo>{
                      {modem.portPath(), DeviceInfo::Kind::SerialModem, modem.portPath()}};
              },
              timers.factory()) {
        dialer.setMaxAttempts(attempts);
        dialer.setRetryWait(retryWait);
        // The dialer is the connection's context, so the handler goes away with it. Each event is
        // turned into its text and passed to the log with the attempt numbers.
        QObject::connect(&dialer, &LineDialer::statusEvent, &dialer, [this](const StatusEvent& e) {
            events << e;
            texts << dialer.statusText(e.message, e.param1);
            reactions << log.handle(e, texts.last(), dialer.currentAttempt(), dialer.maxAttempts());
            // Only CannotBeMade asks the log to close; a Close reaction leaves closeRequested
            // alone.
            if (reactions.last() == CallProgressLog::Reaction::CannotBeMade)
                log.requestClose(); // as the window does once the user has read why
        });
    }
    // Selects the single device and opens the log with the current attempt before dialing, so the
    // first status lands in an open log.
    void start(const QString& number) {
        dialer.selectDevice(0);
        log.open(dialer.currentAttempt());
        dialer.dial(number);
    }
    // Counts only dial commands, so each retry shows up as one more.
    int dialCommands() const {
        return int(std::count_if(modem.commands().begin(), modem.commands().end(),
                                 [](const QByteArray& c) { return c.startsWith("ATDT"); }));
    }
};

} // namespace

class DialEngineTest : public QObject {
    Q_OBJECT
private slots:
    // Each test starts with the program directory on m_dir and no history file.
    void init() {
        QVERIFY(m_dir.isValid());
        setProgramDirectory(m_dir.path());
        QFile::remove(DialFiles::historyPath());
    }

    // Expected commands: reset, the engine's own init, the user's init string trimmed if one is
    // set, then ATDT with the number as given and a closing semicolon.
    void dialogueBytes_data() {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("modemInit");
        QTest::addColumn<QList<QByteArray>>("commands");
        QTest::newRow("plain") << QStringLiteral("555-0100") << QString()
                               << QList<QByteArray>{"ATZ", "ATE0V1X4", "ATDT555-0100;"};
        QTest::newRow("punctuation and letters as stored")
            << QStringLiteral("+1 (555) 0100 x12") << QString()
            << QList<QByteArray>{"ATZ", "ATE0V1X4", "ATDT+1 (555) 0100 x12;"};
        QTest::newRow("user's init string after ours")
            << QStringLiteral("1") << QStringLiteral(" AT&F M0 ")
            << QList<QByteArray>{"ATZ", "ATE0V1X4", "AT&F M0", "ATDT1;"};
        // Line breaks are dropped from the number, so "ATH1" becomes part of the dialed digits
        // rather than a command of its own.
        QTest::newRow("a line break can't start another command")
            << QStringLiteral("555\r\nATH1") << QString()
            << QList<QByteArray>{"ATZ", "ATE0V1X4", "ATDT555ATH1;"};
        QTest::newRow("empty number")
            << QString() << QString() << QList<QByteArray>{"ATZ", "ATE0V1X4", "ATDT;"};
    }
    // With echo on, the call must still get through reset, init and dial. It reports Dialing and
    // then Proceeding, neither marked last. Cancelling hangs up without another event, and the
    // history and trace record the call.
    void dialogueBytes() {
        QFETCH(QString, number);
        QFETCH(QString, modemInit);
        QFETCH(QList<QByteArray>, commands);
        Call call;
        QVERIFY(call.modem.isOpen());
        call.modem.setEcho(true); // before ATE0 a modem echoes; echoes are not answers
        call.dialer.setModemInit(modemInit);
        call.start(number);
        QTRY_COMPARE(call.events.size(), 2);
        QCOMPARE(call.modem.commands(), commands);
        QVERIFY(call.events[0].first && !call.events[0].last);
        QCOMPARE(call.events[0].param1, LineStatus::Dialing);
        // Dialed: the call proceeds and stays with the handset until the user ends it.
        QCOMPARE(call.events[1].param1, LineStatus::Proceeding);
        QVERIFY(!call.events[1].last);
        // The log keeps both lines while the call proceeds.
        QCOMPARE(call.log.lines(), (QStringList{call.texts[0], call.texts[1]}));
        QCOMPARE(call.log.attemptLine(), QStringLiteral("Attempt: 1 of 1"));

        call.dialer.cancelCall();
        // Cancelling adds exactly one command, the hang-up.
        QTRY_COMPARE(call.modem.commands().size(), commands.size() + 1);
        QCOMPARE(call.modem.commands().last(), QByteArray("ATH0"));
        QCOMPARE(call.events.size(), 2);
        const QByteArray history = kstest::readFile(DialFiles::historyPath());
        QVERIFY2(history.endsWith("\tDialed\r\n"), history.constData());
        // The history line holds the port path and the number, each between tabs.
        QVERIFY(history.contains('\t' + call.modem.portPath().toUtf8() + '\t' + number.toUtf8() + '\t'));
        QVERIFY(kstest::readFile(DialFiles::tracePath()).contains("> ATDT"));
    }

    // Each row pairs a modem reply to ATDT with the expected state and part of its text. Only the
    // busy row checks the log's last line.
    void failedCall_data() {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("textPart");
        QTest::addColumn<QString>("lastLine");
        QTest::newRow("busy") << QByteArray("BUSY") << LineStatus::Busy << QStringLiteral("busy")
                              << QStringLiteral("The line is busy  BUSY ");
        QTest::newRow("no dial tone") << QByteArray("NO DIALTONE") << LineStatus::Disconnected
                                      << QStringLiteral("No dial tone") << QString();
        QTest::newRow("no carrier") << QByteArray("NO CARRIER") << LineStatus::Disconnected
                                    << QStringLiteral("No carrier") << QString();
        QTest::newRow("no answer") << QByteArray("NO ANSWER") << LineStatus::Disconnected
                                   << QStringLiteral("No answer") << QString();
        QTest::newRow("error") << QByteArray("ERROR") << LineStatus::Disconnected
                               << QStringLiteral("modem reported an error") << QString();
    }
    // A failing reply ends the call at its second event, marked last. Since the call had started,
    // the reaction is Close, and the line is hung up afterwards.
    void failedCall() {
        QFETCH(QByteArray, answer);
        QFETCH(int, state);
        QFETCH(QString, textPart);
        QFETCH(QString, lastLine);
        Call call;
        call.modem.answer("ATDT", {answer});
        call.start(QStringLiteral("555"));
        QTRY_COMPARE(call.events.size(), 2);
        const StatusEvent& last = call.events[1];
        QVERIFY(last.last);
        QCOMPARE(last.param1, state);
        QVERIFY2(call.texts[1].contains(textPart, Qt::CaseInsensitive), qPrintable(call.texts[1]));
        // The call had started, so its end closes the window without a message.
        QCOMPARE(call.reactions.last(), CallProgressLog::Reaction::Close);
        if (!lastLine.isEmpty())
            QCOMPARE(call.log.lines(), QStringList{lastLine});
        QTRY_COMPARE(call.modem.commands().last(), QByteArray("ATH0"));
        QVERIFY(!call.dialer.callActive());
    }

    // Five attempts with a 2 s wait, answered busy twice and then OK. The third dial must proceed
    // after two retry waits counted down one second per tick.
    void busyTwiceThenDialed() {
        Call call(5, 2);
        call.modem.answer("ATDT", {"BUSY", "BUSY", "OK"});
        call.start(QStringLiteral("555"));
        // Before any event the log shows attempt 0 with no total.
        QCOMPARE(call.log.attemptLine(), QStringLiteral("Attempt: 0"));
        QTRY_COMPARE(call.events.size(), 3); // dialing, busy, first wait second
        QCOMPARE(call.log.lines(), (QStringList{call.texts[0], QStringLiteral("The line is busy  BUSY "),
                                                QStringLiteral("Waiting 2 s before dialing again")}));
        QCOMPARE(call.log.attemptLine(), QStringLiteral("Attempt: 1 of 5"));
        // The wait timer ticks every 1000 ms and counts the 2 s down itself.
        QCOMPARE(call.timers.wait().interval(), 1000);
        QVERIFY(call.timers.wait().fire());
        // The wait rewrites its one line.
        QCOMPARE(call.log.lines().size(), 3);
        QCOMPARE(call.log.lines().last(), QStringLiteral("Waiting 1 s before dialing again"));
        // The second tick does not dial yet; only the third starts the next attempt.
        QVERIFY(call.timers.wait().fire());
        QVERIFY(call.timers.wait().fire()); // the next attempt starts
        QTRY_COMPARE(call.dialCommands(), 2);
        // The second attempt starts with an empty log.
        QTRY_COMPARE(call.log.lines(), (QStringList{call.texts[0], QStringLiteral("The line is busy  BUSY "),
                                                    QStringLiteral("Waiting 2 s before dialing again")}));
        QCOMPARE(call.log.attemptLine(), QStringLiteral("Attempt: 2 of 5"));
        // Fires until fire() returns false, letting the second wait run to its end.
        while (call.timers.wait().fire()) {
        }
        QTRY_COMPARE(call.events.last().param1, LineStatus::Proceeding);
        QCOMPARE(call.dialCommands(), 3);
        QCOMPARE(call.log.lines(), (QStringList{call.texts[0], call.texts.last()}));
        QCOMPARE(call.log.attemptLine(), QStringLiteral("Attempt: 3 of 5"));
        // Only the opening event of the whole call is marked first, not one per attempt.
        QCOMPARE(std::count_if(call.events.begin(), call.events.end(),
                               [](const StatusEvent& e) { return e.first; }),
                 1);
        // Each failed attempt let go of the line before the next.
        QCOMPARE(call.modem.commands().count("ATH0"), 2);
    }

    // Two attempts with no wait: the first NO ANSWER is not last, a single tick starts the second
    // attempt, and its failure ends the call.
    void attemptsRunOut() {
        Call call(2, 0);
        call.modem.answer("ATDT", {"NO ANSWER"});
        call.start(QStringLiteral("555"));
        QTRY_COMPARE(call.events.size(), 2);
        QVERIFY(!call.events[1].last);
        QVERIFY(call.timers.wait().fire()); // no wait: straight to the next attempt
        QTRY_VERIFY2(call.events.last().last, qPrintable(call.texts.join(QLatin1Char('|'))));
        QCOMPARE(call.dialCommands(), 2);
        QCOMPARE(call.reactions.last(), CallProgressLog::Reaction::Close);
        // The history ends with the reason text followed by the modem's reply.
        QVERIFY(kstest::readFile(DialFiles::historyPath()).endsWith("\tNo answer: NO ANSWER\r\n"));
    }

    // A modem that answers ATZ with nothing stalls the call until the 5000 ms device timer fires.
    // Cancelling during the following retry wait stops the wait timer and writes Cancelled to the
    // history.
    void silentModem() {
        Call call(3, 10);
        call.modem.answer("ATZ", {""});
        call.start(QStringLiteral("555"));
        QTRY_COMPARE(call.modem.commands(), QList<QByteArray>{"ATZ"});
        QCOMPARE(call.timers.device().interval(), 5000);
        // No event is sent while the device timer is still running.
        QVERIFY(call.events.isEmpty());
        QVERIFY(call.timers.device().fire());
        // Not dialed yet, so the call never started: waiting for the next attempt comes first.
        QCOMPARE(call.events.size(), 2);
        QVERIFY(!call.events[0].first);
        QVERIFY2(call.texts[0].contains(QStringLiteral("did not answer")), qPrintable(call.texts[0]));
        call.dialer.cancelCall();
        QVERIFY(!call.timers.wait().isActive());
        QVERIFY(kstest::readFile(DialFiles::historyPath()).endsWith("\tCancelled\r\n"));
    }

    // With one attempt, a silent modem gives a single event that is last but not first. The log
    // reacts with CannotBeMade, and Call then requests close.
    void lastBeforeFirstCannotBeMade() {
        Call call;
        call.modem.answer("ATZ", {""});
        call.start(QStringLiteral("555"));
        QTRY_COMPARE(call.modem.commands().size(), 1);
        QVERIFY(call.timers.device().fire());
        QCOMPARE(call.events.size(), 1);
        QVERIFY(call.events[0].last && !call.events[0].first);
        QCOMPARE(call.reactions.last(), CallProgressLog::Reaction::CannotBeMade);
    }

    // Positions outside the one-entry device list throw DialError with deviceMissing. A listed
    // port whose path does not exist throws without that flag and names the path.
    void deviceSelection() {
        kstest::DialTestTimers timers;
        const QString gone = m_dir.filePath(QStringLiteral("no-such-tty"));
        LineDialer dialer(
            [&] {
                return QList<DeviceInfo>{{QStringLiteral("Gone"), DeviceInfo::Kind::SerialModem, gone}};
            },
            timers.factory());
        QCOMPARE(dialer.deviceList(), QStringList{QStringLiteral("Gone")});
        for (int position : {-1, 1}) {
            try {
                dialer.selectDevice(position);
                QFAIL("a position outside the list was accepted");
            } catch (const DialError& e) {
                QVERIFY(e.deviceMissing());
            }
        }
        try {
            dialer.selectDevice(0);
            QFAIL("a missing port was accepted");
        } catch (const DialError& e) {
            QVERIFY(!e.deviceMissing());
            QVERIFY2(e.message().contains(gone), qPrintable(e.message()));
        }
    }

    // Swaps in a RecordingShell so dialing TelLink records the opened URL instead of handing it
    // on. Both events are already there when dial returns, with no waiting.
    void telLinkDevice() {
        auto shell = std::make_unique<RecordingShell>();
        RecordingShell* recorded = shell.get();
        Shell::install(std::move(shell));
        kstest::DialTestTimers timers;
        LineDialer dialer(
            [] {
                return QList<DeviceInfo>{{TelLinkDevice::deviceName(), DeviceInfo::Kind::TelLink, QString()}};
            },
            timers.factory());
        QList<StatusEvent> events;
        connect(&dialer, &LineDialer::statusEvent, this, [&](const StatusEvent& e) { events << e; });
        dialer.selectDevice(0);
        dialer.dial(QStringLiteral("+1 (555) 010-0100"));
        // Spaces become %20, while the plus sign and parentheses stay as typed.
        QCOMPARE(recorded->opened, QStringList{QStringLiteral("tel:+1%20(555)%20010-0100")});
        QCOMPARE(events.size(), 2);
        QVERIFY(events[0].first);
        QCOMPARE(events[0].device, TelLinkDevice::deviceName());
        QCOMPARE(events[1].param1, LineStatus::Proceeding);
        // Removes the recording shell so later tests do not reach it.
        Shell::install(nullptr);
    }

    // The progress log's rules on their own, for sequences a device rarely produces.
    void progressLines() {
        // Feeds the log events by hand, with attempt numbers chosen by the test.
        CallProgressLog log;
        log.open(0);
        // Builds an event with only message, param1 and the first and last flags set; both flags
        // default to false.
        const auto ev = [](int message, int param1, bool first = false, bool last = false) {
            StatusEvent e;
            e.message = message;
            e.param1 = param1;
            e.first = first;
            e.last = last;
            return e;
        };
        log.handle(ev(LineStatus::CallState, LineStatus::Dialing, true), QStringLiteral("dialing"), 1, 3);
        log.handle(ev(LineStatus::CallState, LineStatus::Proceeding), QStringLiteral("proceeding"), 1, 3);
        // A wait right after "proceeding" shares its line.
        log.handle(ev(LineStatus::DialerStatus, LineStatus::RetryWait), QStringLiteral("wait 5"), 2, 3);
        log.handle(ev(LineStatus::DialerStatus, LineStatus::RetryWait), QStringLiteral("wait 4"), 2, 3);
        QCOMPARE(log.lines(), (QStringList{QStringLiteral("dialing"), QStringLiteral("wait 4")}));
        // The wait events carried attempt 2, yet the attempt line still shows 1 of 3.
        QCOMPARE(log.attemptLine(), QStringLiteral("Attempt: 1 of 3"));
        // The next call-state event leaves only its own line in the log.
        log.handle(ev(LineStatus::CallState, 0x8), QStringLiteral("tone"), 2, 3);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("tone")});
        QCOMPARE(
            log.handle(ev(LineStatus::CallState, LineStatus::Idle, false, true), QStringLiteral("end"), 2, 3),
            CallProgressLog::Reaction::Close);
        QCOMPARE(log.lines(), QStringList{QStringLiteral("end")});
        // Returning Close does not request closing on its own.
        QVERIFY(!log.closeRequested());
    }

    // Blank, whitespace-only and zero text give one attempt and no wait. Numbers are read with
    // surrounding spaces ignored, up to 999.
    void settingsBoxes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("attempts");
        QTest::addColumn<int>("seconds");
        QTest::newRow("empty") << QString() << 1 << 0;
        QTest::newRow("blanks") << QStringLiteral("  ") << 1 << 0;
        QTest::newRow("zero") << QStringLiteral("0") << 1 << 0;
        QTest::newRow("number") << QStringLiteral(" 7 ") << 7 << 7;
        QTest::newRow("largest") << QStringLiteral("999") << 999 << 999;
    }
    void settingsBoxes() {
        QFETCH(QString, text);
        QFETCH(int, attempts);
        QFETCH(int, seconds);
        QCOMPARE(DialSettings::attemptsFromText(text), attempts);
        QCOMPARE(DialSettings::retryWaitFromText(text), seconds);
    }

    // A missing file gives the defaults. A handwritten file loads Dial Attempts=0 unchanged.
    // Saving writes the changed keys with CRLF, adds Retry Wait at its default and keeps the
    // Options section's ShowCaptions key.
    void settingsFile() {
        const QString ini = m_dir.filePath(QStringLiteral("KESTRUM.INI"));
        QFile::remove(ini);
        DialSettings defaults = DialSettings::load(ini);
        QVERIFY(!defaults.useModem);
        QCOMPARE(defaults.tapiDevice, 0);
        QCOMPARE(defaults.dialAttempts, 1);
        QCOMPARE(defaults.retryWait, 60);
        kstest::writeFile(
            ini,
            "[Telephony Settings]\r\nDial Attempts=0\r\nModem Init=AT&F\r\n[Options]\r\nShowCaptions=0\r\n");
        DialSettings handWritten = DialSettings::load(ini);
        QCOMPARE(handWritten.dialAttempts, 0); // no range check on load
        QCOMPARE(handWritten.modemInit, QStringLiteral("AT&F"));
        handWritten.useModem = true;
        handWritten.tapiDevice = -1;
        QVERIFY(handWritten.save(ini));
        const QByteArray bytes = kstest::readFile(ini);
        for (const char* line : {"UseModem=1\r\n", "TapiDevice=-1\r\n", "Dial Attempts=0\r\n"})
            QVERIFY2(bytes.contains(line), bytes.constData());
        QVERIFY(bytes.contains("Retry Wait=60"));
        QVERIFY(bytes.contains("ShowCaptions=0"));
    }

private:
    // Created once for the whole test object and removed with it; init makes it the program
    // directory.
    QTemporaryDir m_dir;
};

// Runs without widgets, since only the dialer, log and settings are used.
QTEST_GUILESS_MAIN(DialEngineTest)
#include "tst_dialengine.moc"
