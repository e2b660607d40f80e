/*
 * Starts the whole program through KestrumStartup inside a temporary AppHome and checks the main
 * window's state, what is written to the settings file and the grid layout file on close, and how
 * damaged or missing files are handled. The helpers in the anonymous namespace turn written ini
 * bytes into comparable "Section/Key=Value" lists and read one grid column's text. Further tests
 * call SplashTime's wait rule directly, run the single-instance guard across directories and
 * processes, and raise SIGTERM. Tests that reach a running window close it before they end, so
 * cleanup's check finds nothing visible.
 */
#include "AppTestSupport.h"

#include "app/ContactGrid.h"
#include "app/ContactGridModel.h"
#include "app/GridLayoutFile.h"
#include "app/GridSelection.h"
#include "app/KestrumStartup.h"
#include "app/MainMenus.h"
#include "app/MainWindow.h"
#include "app/SingleInstanceGuard.h"
#include "app/SplashScreen.h"
#include "app/SplashTime.h"
#include "common/ui/DialogPrompt.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "support/ui/WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QProcess>
#include <QSignalSpy>
#include <QToolButton>
#include <QtTest>

#include <csignal>

using namespace ks;
using kstest::AppHome;
using kstest::Person;

namespace {

// Records which named windows were shown: the splash is hidden again before start() returns.
class ShowRecorder : public QObject {
public:
    // Object names in the order their Show events arrived, duplicates included.
    QStringList shown;
    bool eventFilter(QObject* o, QEvent* e) override {
        // Only named widgets are recorded, so unnamed child widgets being shown do not fill the
        // list.
        if (e->type() == QEvent::Show && o->isWidgetType() && !o->objectName().isEmpty())
            shown << o->objectName();
        // Returning false passes every event on to its target; the filter only watches.
        return false;
    }
};

// The settings as "Section/Key=Value" in file order, blanks around "=" ignored.
QStringList iniEntries(const QByteArray& bytes) {
    QStringList out;
    QString section;
    // Splitting on CRLF only also tests the line ends: a file written with bare LF would come out
    // as one long line, and every comparison against it would fail.
    for (QString line : QString::fromUtf8(bytes).split(QStringLiteral("\r\n"))) {
        line = line.trimmed();
        if (line.isEmpty())
            continue;
        if (line.startsWith(QLatin1Char('['))) {
            // Drops the first and last character, so "[Grid Setup]" becomes "Grid Setup".
            section = line.mid(1, line.size() - 2);
            continue;
        }
        const int eq = line.indexOf(QLatin1Char('='));
        // For "SortColumn = City" under "[Grid Setup]", both sides are trimmed, giving "Grid
        // Setup/SortColumn=City".
        out << section + QLatin1Char('/') + line.left(eq).trimmed() + QLatin1Char('=') +
                   line.mid(eq + 1).trimmed();
    }
    return out;
}

// Reads the model's text for one field row by row, so the list shows the grid's current sort
// order.
QStringList columnValues(MainWindow& w, const QString& field) {
    const ContactGridModel& m = w.grid().gridModel();
    const int col = m.columnOfField(field);
    QStringList out;
    for (int r = 0; r < m.rowCount(); ++r)
        out << m.data(m.index(r, col)).toString();
    return out;
}

QToolButton* button(MainWindow& w, const char* name) {
    return w.findChild<QToolButton*>(QLatin1String(name));
}

// The lowercase "adams" tells a case-sensitive sort from a case-insensitive one, and the cities
// are not in last-name order, so a sort on City visibly reorders the rows.
const QList<Person> threePeople = {
    {"Baker", "Ann", "1", "Work", "N", "Zurich"},
    {"adams", "Bob", "2", "Family", "N", "Austin"},
    {"Cole", "Cy", "3", "Work", "Y", "Munich"},
};

} // namespace

class TestStartup : public QObject {
    Q_OBJECT

private slots:
    // Qt Test runs cleanup after each test function, so a window left open fails the test that
    // left it.
    void cleanup() { kstest::verifyNoVisibleWindow(); }

    void firstStartUsesDefaultsAndWritesThemInOrder() {
        AppHome home;
        home.addPeople(threePeople);
        ShowRecorder shows;
        // The filter has to be installed before start(), because the splash is both shown and
        // hidden inside that call.
        qApp->installEventFilter(&shows);
        // Taken before start() so that the elapsed time on the home's clock covers the splash
        // wait.
        const QDateTime started = home.clock->now();
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        qApp->removeEventFilter(&shows);
        MainWindow& w = *s.mainWindow();

        QVERIFY(shows.shown.contains(QStringLiteral("Form_Splash")));
        QCOMPARE(s.splash()->captionText(), QStringLiteral("Kestrum 2.20"));
        QVERIFY(!s.splash()->isVisible());
        // The wait ends on the start's whole second plus five (see splashWaitEnds), so it lasts
        // 4001 to 5000 ms on this clock; for example, a start at 10.999 s ends at 15 s, 4001 ms
        // later.
        QVERIFY(started.msecsTo(home.clock->now()) >= 4000);
        QCOMPARE(w.windowTitle(), QStringLiteral("Kestrum"));
        QVERIFY(w.isVisible() && w.isEnabled());
        QCOMPARE(w.sortField(), Contact::LastName);
        QVERIFY(w.sortDescending());
        // Descending and case-insensitive: Cole, Baker, adams. A case-sensitive descending sort
        // would put "adams" first, because lowercase letters come after uppercase ones.
        QCOMPARE(columnValues(w, Contact::LastName), (QStringList{"Cole", "Baker", "adams"}));
        // In the default layout column 0 holds the last name, and the sort column's header is
        // drawn in bold.
        QVERIFY(w.grid().gridModel().headerData(0, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QCOMPARE(button(w, "btnAdd")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        QVERIFY(w.displayTipAtStartup());
        QCOMPARE(w.categoryBox().currentText(), Contact::AllCategories);
        // Exactly one row is selected at start, the one the store's cursor is on.
        QCOMPARE(w.grid().selection().rowIds(), QVector<RowId>{w.data().contacts()->currentRowId()});
        QVERIFY(home.prompt->messages.isEmpty());
        QVERIFY(home.ini().isEmpty()); // nothing is written before the window closes

        button(w, "btnExit")->click();
        QVERIFY(s.mainWindowClosed());
        QVERIFY(!w.isVisible());
        // The window keys depend on the screen, so only Width is checked against the real window.
        // The Window entries are then removed, so the exact, order-sensitive comparison below
        // covers only the other keys.
        QStringList written = iniEntries(home.ini());
        // The window's placement follows, whatever the screen makes of it.
        QVERIFY(written.contains("Window/Width=" + QString::number(w.width())));
        written.removeIf([](const QString& e) { return e.startsWith("Window/"); });
        QCOMPARE(written, (QStringList{
                              "Options/DisplaySplashAtStartup=1",
                              "Options/AutoExport=1",
                              "Options/ShowCaptions=1",
                              "Options/AutoImport=1",
                              "Options/SaveImportErrorsToFile=0",
                              "Grid Setup/SortColumn=Business or Last Name",
                              "Grid Setup/SortColumnDescending=1",
                          }));
        // Closing also writes a grid layout file, and that file loads back without error.
        QVERIFY(GridLayoutFile::load(home.path(AppInfo::GridLayoutFile)).has_value());
    }

    void noSplashStillTakesTheSplashTime() {
        AppHome home;
        // Both start-up displays are turned off; the TipSettings entry also shows whether
        // untouched keys survive the rewrite on close.
        home.writeIni("[Options]\r\nDisplaySplashAtStartup=0\r\n[TipSettings]\r\nDisplayAtStartup=0\r\n");
        ShowRecorder shows;
        qApp->installEventFilter(&shows);
        const QDateTime started = home.clock->now();
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        qApp->removeEventFilter(&shows);
        QVERIFY(!shows.shown.contains(QStringLiteral("Form_Splash")));
        // The splash time is spent even though no splash window appears.
        QVERIFY(started.msecsTo(home.clock->now()) >= 4000);
        QVERIFY(!s.mainWindow()->displaySplash());
        QVERIFY(!s.mainWindow()->displayTipAtStartup());
        s.mainWindow()->close();
        QVERIFY(iniEntries(home.ini()).contains("Options/DisplaySplashAtStartup=0"));
        QVERIFY(iniEntries(home.ini()).contains("TipSettings/DisplayAtStartup=0")); // other keys are kept
    }

    void splashWaitEnds_data() {
        QTest::addColumn<QTime>("start");
        QTest::addColumn<QTime>("end");
        // Each row ends on the start's whole second plus five, with milliseconds dropped: 10.500 s
        // gives 15 s. Past second 54 the end wraps into the next minute, so 57 + 5 = 62 becomes
        // 9:01:02.
        QTest::newRow("mid-minute") << QTime(9, 0, 10, 500) << QTime(9, 0, 15);
        QTest::newRow("on the second") << QTime(9, 0, 20) << QTime(9, 0, 25);
        QTest::newRow("second 54") << QTime(9, 0, 54, 950) << QTime(9, 0, 59);
        QTest::newRow("second 57 wraps") << QTime(9, 0, 57) << QTime(9, 1, 2);
        QTest::newRow("second 59 wraps") << QTime(9, 0, 59, 900) << QTime(9, 1, 4);
    }
    void splashWaitEnds() {
        QFETCH(QTime, start);
        QFETCH(QTime, end);
        // The exact comparison below holds only because this clock stops where wait() leaves it,
        // instead of running in real time.
        ManualClock clock(QDateTime(QDate(2024, 3, 1), start));
        SplashTime::wait(clock);
        QCOMPARE(clock.now(), QDateTime(QDate(2024, 3, 1), end));
    }

    void splashWaitNeverHangsOnAMissedSecond() {
        const QDate d(2024, 3, 1);
        // A busy machine that wakes up only after the wrap still ends the wait there.
        QVERIFY(SplashTime::isOver(QDateTime(d, QTime(9, 0, 54, 900)), QDateTime(d, QTime(9, 1, 0, 100))));
        // A start at 54.900 s targets 59.000 s, so 58.999 s is still one millisecond short.
        QVERIFY(!SplashTime::isOver(QDateTime(d, QTime(9, 0, 54, 900)), QDateTime(d, QTime(9, 0, 58, 999))));
        // So does a clock set back.
        QVERIFY(SplashTime::isOver(QDateTime(d, QTime(9, 0, 30)), QDateTime(d, QTime(8, 59, 0))));
    }

    void settingsRoundTrip() {
        AppHome home;
        home.addPeople(threePeople);
        {
            KestrumStartup s;
            QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
            MainWindow& w = *s.mainWindow();
            // Each trigger flips one option away from its default: captions, the splash and auto
            // import all end up off.
            w.menus().showCaptionsOption()->trigger();
            QVERIFY(!w.captionsShown());
            w.menus().displaySplashOption()->trigger();
            w.menus().autoImportOption()->trigger();
            const int city = w.grid().gridModel().columnOfField(Contact::City);
            // Emitting the header's signal stands in for a mouse click. A new sort column starts
            // out ascending, which gives Austin, Munich, Zurich.
            emit w.grid().horizontalHeader()->sectionClicked(city);
            QCOMPARE(columnValues(w, Contact::City), (QStringList{"Austin", "Munich", "Zurich"}));
            // Exits inside the block, so this KestrumStartup is destroyed before the settings are
            // read below.
            w.findChild<QAction*>(QStringLiteral("mnuExit"))->trigger();
        }
        const QStringList saved = iniEntries(home.ini());
        QVERIFY(saved.contains("Options/ShowCaptions=0"));
        QVERIFY(saved.contains("Options/DisplaySplashAtStartup=0"));
        QVERIFY(saved.contains("Options/AutoImport=0"));
        QVERIFY(saved.contains("Grid Setup/SortColumn=City"));
        QVERIFY(saved.contains("Grid Setup/SortColumnDescending=0"));

        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        MainWindow& w = *s.mainWindow();
        QVERIFY(!w.captionsShown());
        QVERIFY(!w.menus().showCaptionsOption()->isChecked());
        // With captions off, the buttons show only icons, and the exit button is 28 pixels high.
        QCOMPARE(button(w, "btnAdd")->toolButtonStyle(), Qt::ToolButtonIconOnly);
        QCOMPARE(button(w, "btnExit")->height(), 28);
        QVERIFY(!w.autoImport());
        // Auto export was never toggled, so it keeps its default of on.
        QVERIFY(w.autoExport());
        QCOMPARE(w.sortField(), Contact::City);
        QVERIFY(!w.sortDescending());
        QCOMPARE(columnValues(w, Contact::City), (QStringList{"Austin", "Munich", "Zurich"}));
        const ContactGridModel& m = w.grid().gridModel();
        // The bold header has moved from the default last-name column to City.
        QVERIFY(
            m.headerData(m.columnOfField(Contact::City), Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(!m.headerData(m.columnOfField(Contact::LastName), Qt::Horizontal, Qt::FontRole)
                     .value<QFont>()
                     .bold());
        w.close();
    }

    void damagedSettingsFallBackToDefaults_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("sortField");
        QTest::addColumn<bool>("descending");
        QTest::addColumn<bool>("captions");
        // "banana" and "yes" are not numbers, so captions and the sort direction keep their
        // defaults. The valid SortColumn is still applied.
        QTest::newRow("garbage values")
            << QByteArray("[Options]\r\nShowCaptions=banana\r\n[Grid "
                          "Setup]\r\nSortColumnDescending=yes\r\nSortColumn=City\r\n")
            << QString(Contact::City) << true << true;
        // An unknown column falls back to the last name, but the valid descending value of 0 is
        // still applied.
        QTest::newRow("column that doesn't exist")
            << QByteArray("[Grid Setup]\r\nSortColumn=Shoe Size\r\nSortColumnDescending=0\r\n")
            << QString(Contact::LastName) << false << true;
        QTest::newRow("empty column name")
            << QByteArray("[Grid Setup]\r\nSortColumn=\r\n") << QString(Contact::LastName) << true << true;
        QTest::newRow("column name in another case")
            << QByteArray("[Grid Setup]\r\nSortColumn=  city \r\n") << QString(Contact::City) << true << true;
        // The explicit length of 18 keeps the embedded zero byte, which the char-pointer
        // constructor alone would stop at.
        QTest::newRow("not an ini file")
            << QByteArray("\x00\x01garbage]]]=\n===\n[\n", 18) << QString(Contact::LastName) << true << true;
        QTest::newRow("any non-zero number is true")
            << QByteArray("[Options]\r\nShowCaptions=-7\r\n") << QString(Contact::LastName) << true << true;
        // The section and key are found despite their lowercase spelling, and 0 reads as false.
        QTest::newRow("zero is false")
            << QByteArray("[options]\r\nshowcaptions=0\r\n") << QString(Contact::LastName) << true << false;
    }
    void damagedSettingsFallBackToDefaults() {
        QFETCH(QByteArray, ini);
        QFETCH(QString, sortField);
        QFETCH(bool, descending);
        QFETCH(bool, captions);
        AppHome home;
        home.addPeople(threePeople);
        home.writeIni(ini);
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        MainWindow& w = *s.mainWindow();
        QCOMPARE(w.sortField(), sortField);
        QCOMPARE(w.sortDescending(), descending);
        QCOMPARE(w.captionsShown(), captions);
        const ContactGridModel& m = w.grid().gridModel();
        // Whichever column ends up as the sort column, its header is bold.
        QVERIFY(m.headerData(m.columnOfField(sortField), Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
        QVERIFY(home.prompt->messages.isEmpty());
        w.close();
        // What was shown is what is stored.
        QVERIFY(iniEntries(home.ini()).contains("Grid Setup/SortColumn=" + sortField));
    }

    // On an empty table the saved direction must survive a start and a close unchanged.
    void emptyTableKeepsTheSortDirection() {
        AppHome home;
        // No people are added, so the table is empty.
        home.writeIni("[Grid Setup]\r\nSortColumn=City\r\nSortColumnDescending=0\r\n");
        // The first run writes the settings on close and the second run reads them back. The
        // direction stays ascending only if both reading and writing keep it on an empty table.
        for (int run = 0; run < 2; ++run) {
            KestrumStartup s;
            QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
            QVERIFY(!s.mainWindow()->sortDescending());
            s.mainWindow()->close();
        }
        QVERIFY(iniEntries(home.ini()).contains("Grid Setup/SortColumnDescending=0"));
    }

    void gridLayoutRoundTrip() {
        AppHome home;
        home.addPeople(threePeople);
        {
            KestrumStartup s;
            QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
            ContactGrid& g = s.mainWindow()->grid();
            const int city = g.gridModel().columnOfField(Contact::City);
            // Moves City from its current visual position to the front; moveSection takes visual
            // indexes, resizeSection below takes the logical one.
            g.horizontalHeader()->moveSection(g.horizontalHeader()->visualIndex(city), 0);
            g.horizontalHeader()->resizeSection(city, 77);
            s.mainWindow()->close();
        }
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        const GridColumns cols = s.mainWindow()->grid().columns();
        // The same 19 columns as a start without a layout file, with order and width taken from
        // the file.
        QCOMPARE(cols.size(), 19);
        QCOMPARE(cols.first().field, Contact::City);
        QCOMPARE(cols.first().width, 77);
        // Moving City to the front pushes the last-name column to second place.
        QCOMPARE(cols.at(1).field, Contact::LastName);
        s.mainWindow()->close();
    }

    void damagedGridLayoutIsIgnored() {
        AppHome home;
        // The JSON breaks off in the middle of a value.
        home.write(AppInfo::GridLayoutFile,
                   "{\"kestrumGridLayout\":1,\"columns\":[{\"field\":\"City\",\"width\":");
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        const GridColumns cols = s.mainWindow()->grid().columns();
        QCOMPARE(cols.size(), 19);
        // The default order is back, with the last name first, and no message is shown.
        QCOMPARE(cols.first().field, Contact::LastName);
        QVERIFY(home.prompt->messages.isEmpty());
        s.mainWindow()->close();
        QVERIFY(
            GridLayoutFile::load(home.path(AppInfo::GridLayoutFile)).has_value()); // replaced by a good one
    }

    void unreadableTableEndsTheStart() {
        AppHome home;
        // 4096 bytes of 'x' stand in for the contact table.
        home.write(Contact::TableFile, QByteArray(4096, 'x'));
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Failed);
        // Exactly one message is shown. The settings file stays empty because the window never
        // opened and so never closed.
        QCOMPARE(home.prompt->messages.size(), 1);
        QVERIFY(home.ini().isEmpty());
    }

    void secondInstanceInTheSameDirectory() {
        AppHome home;
        SingleInstanceGuard first(home.dir.path());
        QVERIFY(first.isFirstInstance());
        // The spy exists before the second guard, so the request it sends cannot be missed.
        QSignalSpy asked(&first, &SingleInstanceGuard::activationRequested);
        {
            SingleInstanceGuard second(home.dir.path());
            QVERIFY(!second.isFirstInstance());
            QVERIFY(second.activateFirstInstance());
        }
        // QTRY keeps processing events, because the request reaches the first guard only through
        // the event loop.
        QTRY_COMPARE(asked.size(), 1);
        // Another directory is another address book.
        QTemporaryDir other;
        // The guard is bound to its directory, so a different directory gets a first instance of
        // its own.
        SingleInstanceGuard elsewhere(other.path());
        QVERIFY(elsewhere.isFirstInstance());
    }

    void secondProcessEndsQuietlyAndRaisesTheFirst() {
        AppHome home;
        home.addPeople(threePeople);
        // Any rewrite of the settings by the second process would change these bytes, which are
        // compared afterwards.
        home.writeIni("[Options]\r\nShowCaptions=0\r\n");
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        MainWindow& w = *s.mainWindow();
        // Minimized so that the second process's request to raise the window can be seen.
        w.showMinimized();
        QVERIFY(w.isMinimized());
        const QByteArray iniBefore = home.ini();

        QProcess second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // KESTRUM_HOME points the child process at the same directory, and the offscreen platform
        // lets it run without a display.
        env.insert(QStringLiteral("KESTRUM_HOME"), home.dir.path());
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        second.setProcessEnvironment(env);
        second.start(QStringLiteral(KESTRUM_EXE), {});
        QVERIFY(second.waitForFinished(20000));
        QCOMPARE(second.exitStatus(), QProcess::NormalExit);
        QCOMPARE(second.exitCode(), 0);
        // The window is restored only once this process handles the request in its event loop, so
        // the check is retried.
        QTRY_VERIFY(!w.isMinimized());
        QVERIFY(w.isVisible());
        QCOMPARE(home.ini(), iniBefore);
        w.close();
    }

    void terminationSignalAnswersAnOpenBoxCancel() {
        AppHome home;
        home.addPeople(threePeople);
        // The real dialog prompt runs a modal box with its own event loop; message() does not
        // return until that box is answered.
        Prompt::install(std::make_unique<DialogPrompt>());
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        bool boxShown = false;
        // A zero-delay timer fires inside the modal box's event loop, so it sees the box open and
        // raises the signal while the box is still waiting.
        QTimer::singleShot(0, [&boxShown] {
            boxShown = QApplication::activeModalWidget() != nullptr;
            ::raise(SIGTERM);
        });
        const Prompt::Answer answer = Prompt::current().message(
            QStringLiteral("Go on?"), Prompt::Buttons::YesNo, Prompt::Icon::Question);
        QVERIFY(boxShown);
        QCOMPARE(answer, Prompt::Answer::Cancel);
        QTRY_VERIFY(s.mainWindowClosed());
        // Closing through the signal still writes the grid layout file, as a normal exit does.
        QVERIFY(QFile::exists(home.path(AppInfo::GridLayoutFile)));
    }

    void terminationSignalClosesLikeExit() {
        AppHome home;
        home.addPeople(threePeople);
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        ::raise(SIGTERM);
        QTRY_VERIFY(s.mainWindowClosed());
        // The default sort column is saved, just as when the window is closed through Exit.
        QVERIFY(iniEntries(home.ini()).contains("Grid Setup/SortColumn=Business or Last Name"));
        QVERIFY(QFile::exists(home.path(AppInfo::GridLayoutFile)));
    }
};

// QTEST_MAIN creates a QApplication, which the window and widget tests need.
QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
