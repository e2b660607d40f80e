/*
 * Checks what the user sees while opening the store has to build a missing search index. init
 * writes 3,000 rows straight into the table with the SQLite shell, so every open has to build the
 * index. openWithFeedback opens the store with an IndexBuildFeedback attached and, on each
 * searchIndexBuilding signal, notes either the progress window's percentage or the splash's new
 * status text. A long build must show rising percentages below 100 and leave nothing behind; a
 * quick build shows nothing.
 */
#include "AppTestSupport.h"

#include "app/IndexBuildFeedback.h"
#include "app/IndexBuildWindow.h"
#include "app/SplashScreen.h"
#include "store/ContactStore.h"
#include "support/SearchIndexCheck.h"
#include "support/SteppingClock.h"
#include "support/ui/WidgetDriver.h"

#include <QtTest>

using namespace ks;
using kstest::AppHome;

class TestIndexBuildFeedback : public QObject {
    Q_OBJECT

    // Opens the store as the start-up does, noting after each step of the build what the user sees.
    static QStringList openWithFeedback(ContactStore& store, SplashScreen* splash) {
        // Created before openTables so it sees the build from its start.
        const IndexBuildFeedback feedback(store, splash);
        QStringList seen;
        // The lambda captures locals by reference, so only signals emitted before this function
        // returns are recorded.
        connect(&store, &ContactStore::searchIndexBuilding, &store, [&] {
            // The visible window wins; splash text counts only once it differs from its opening
            // message.
            if (IndexBuildWindow* w = feedback.window(); w && w->isVisible())
                seen << QStringLiteral("window %1").arg(w->percent());
            else if (splash && splash->statusText() != QLatin1String("Opening the address book..."))
                seen << splash->statusText();
        });
        store.openTables();
        return seen;
    }

private slots:
    // Every start builds the index of a table that has none: one of 3,000 people here.
    void init() {
        m_home = std::make_unique<AppHome>();
        m_home->addPeople({});
        const auto r = kstest::sqliteShell(
            m_home->dir.path(),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000) "
                           "INSERT INTO Kestrum95 (\"Business or Last Name\") SELECT 'Name' || i FROM n;"));
        // A failed insert stops the test with the shell's error output.
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }
    void cleanup() {
        kstest::verifyNoVisibleWindow();
        m_home.reset();
    }

    void longBuildShowsHowFarItHasGot_data() {
        QTest::addColumn<bool>("splashShown");
        QTest::newRow("in a window") << false;
        QTest::newRow("on the splash") << true;
    }
    void longBuildShowsHowFarItHasGot() {
        QFETCH(bool, splashShown);
        // The quick-build test installs no clock, so this clock is what makes the build long here.
        Clock::install(std::make_unique<kstest::SteppingClock>(200));
        SplashScreen splash(m_home->dir.path());
        // Left hidden, the splash cannot take the progress, which must then go to the window.
        if (splashShown)
            splash.showNow();
        ContactStore store(m_home->dir.path());
        const QStringList seen = openWithFeedback(store, &splash);

        QVERIFY2(!seen.isEmpty(), "nothing shown");
        const QString shown =
            splashShown ? QStringLiteral("Building the search index... %1%") : QStringLiteral("window %1");
        int last = -1;
        for (const QString& s : seen) {
            // Takes the last word without its percent sign: "Building the search index... 42%" and
            // "window 42" both give "42"; rebuilding the expected text from it checks the whole
            // line.
            const QString number = s.section(QLatin1Char(' '), -1).remove(QLatin1Char('%'));
            QCOMPARE(s, shown.arg(number));
            // Percentages never go down and never reach 100 while the build runs.
            QVERIFY2(number.toInt() >= last && number.toInt() < 100, qPrintable(seen.join(", ")));
            last = number.toInt();
        }
        // Gone with the build, the splash saying what it said before.
        QCOMPARE(splash.statusText(), QStringLiteral("Opening the address book..."));
        // The busy cursor must be restored once the build ends.
        QVERIFY(!QGuiApplication::overrideCursor());
        splash.hide();
    }

    void quickBuildShowsNothing() {
        SplashScreen splash(m_home->dir.path());
        ContactStore store(m_home->dir.path());
        QCOMPARE(openWithFeedback(store, &splash), QStringList{});
    }

private:
    std::unique_ptr<AppHome> m_home;
};

QTEST_MAIN(TestIndexBuildFeedback)
#include "tst_indexbuildfeedback.moc"
