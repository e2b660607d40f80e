/*
 * Tests the shell windows: the tip of the day, the update window, the about box and the help
 * window. Each test builds its own home with AppHome, sometimes writing its settings file first,
 * then drives a window through named child widgets and checks labels, page text and the settings
 * written back. Modal dialogs are answered by callbacks registered with whenShown or onModal
 * before the dialog runs, because run or exec blocks until the callback closes it. The update
 * window is given a FakeFetcher, so the test itself raises page loads and failures, and cleanup
 * checks that no window was left showing.
 */
#include "AppTestSupport.h"

#include "app/ContactGrid.h"
#include "app/KestrumStartup.h"
#include "app/MainWindow.h"
#include "app/ShellFeatures.h"
#include "app/shell/AboutBox.h"
#include "app/shell/HelpWindow.h"
#include "app/shell/TipDialog.h"
#include "app/shell/UpdateCentreWindow.h"
#include "app/shell/UpdatePageFetcher.h"
#include "contacts/ContactEditDialog.h"
#include "store/ContactStore.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <QTreeWidget>
#include <QtTest>

using namespace ks;
using kstest::AppHome;

namespace {

// Answers the update page from the test instead of the network.
class FakeFetcher : public UpdatePageFetcher {
public:
    // Every URL the window asked for, in order; updateCentre counts them to prove that showing the
    // window again asks again.
    QList<QUrl> asked;
    // Only records the request; nothing arrives until the test emits loaded or failed on this
    // object.
    void fetch(const QUrl& url) override { asked << url; }
};

// Reads the tip counter, shown as "n/30" in these tests.
QString tipLabel(const QWidget& dialog) {
    return kstest::child<QLabel>(dialog, "Label1")->text();
}

} // namespace

class TestShellWindows : public QObject {
    Q_OBJECT
private slots:
    void tipCycle_data();
    void tipCycle();
    void tipUncheckedAtStartup();
    void updateCentre();
    void updateCentreOffline();
    void aboutBox();
    void helpFromAnotherDirectory();
    void helpIndexAndSearch();
    void cleanup() { kstest::verifyNoVisibleWindow(); }
};

// Worked case "next past the last": LastTip=29 opens on 29/30, Next goes to 30/30 and Next again
// wraps to 1/30, so LastTip=2 is written; in every row the number written is one past the tip last
// shown, with 30 wrapping to 1.
void TestShellWindows::tipCycle_data() {
    QTest::addColumn<QByteArray>("ini");
    QTest::addColumn<QStringList>("clicks");
    QTest::addColumn<QString>("shown");   // the label after the clicks
    QTest::addColumn<bool>("byTitleBar"); // closed by the title bar instead of OK
    QTest::addColumn<QString>("written"); // LastTip after the close
    QTest::newRow("no settings") << QByteArray() << QStringList() << "1/30" << false << "LastTip=2";
    QTest::newRow("last tip wraps") << QByteArray("[TipSettings]\r\nLastTip=30\r\n") << QStringList()
                                    << "30/30" << false << "LastTip=1";
    QTest::newRow("previous on the first")
        << QByteArray() << QStringList{"btnPrevious"} << "30/30" << true << "LastTip=1";
    QTest::newRow("next past the last")
        << QByteArray("[TipSettings]\r\nLastTip=29\r\n") << QStringList{"btnNext", "btnNext"} << "1/30"
        << false << "LastTip=2";
    QTest::newRow("unknown number") << QByteArray("[TipSettings]\r\nLastTip=99\r\n") << QStringList()
                                    << "1/30" << false << "LastTip=2";
}

void TestShellWindows::tipCycle() {
    QFETCH(QByteArray, ini);
    QFETCH(QStringList, clicks);
    QFETCH(QString, shown);
    QFETCH(bool, byTitleBar);
    QFETCH(QString, written);
    AppHome home;
    // An empty ini row stands for no settings file at all.
    if (!ini.isEmpty())
        home.writeIni(ini);
    ContactStore data(home.dir.path());
    TipDialog dialog(data.connection());
    QString seen;
    QString text;
    // The callback must be registered before run, which blocks until the callback presses OK or
    // closes the dialog.
    kstest::whenShown(&dialog, [&] {
        for (const QString& b : clicks)
            kstest::click(&dialog, b);
        seen = tipLabel(dialog);
        text = kstest::child<QTextBrowser>(dialog, "memTip")->toPlainText();
        if (byTitleBar)
            dialog.close();
        else
            kstest::click(&dialog, "btnOK");
    });
    dialog.run();
    QCOMPARE(seen, shown);
    QVERIFY(!text.isEmpty());
    const QString ini2 = QString::fromUtf8(home.ini());
    // The LastTip line and DisplayAtStartup=1 must follow the section header in that order with
    // CRLF endings; the whole file is printed on failure.
    QVERIFY2(ini2.contains(QStringLiteral("[TipSettings]\r\n") + written +
                           QStringLiteral("\r\nDisplayAtStartup=1\r\n")),
             qPrintable(ini2));
}

void TestShellWindows::tipUncheckedAtStartup() {
    AppHome home;
    // With the splash turned off, the first modal shown at start-up is the tip dialog.
    home.writeIni("[Options]\r\nDisplaySplashAtStartup=0\r\n");
    {
        // First start: the tip comes before the event loop; the box is unchecked and OK pressed.
        KestrumStartup s;
        QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
        QString label;
        kstest::onModal([&](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("dlgDailyTip"));
            label = tipLabel(*w);
            auto* box = kstest::child<QCheckBox>(*w, "chkDisplayAtStartup");
            QVERIFY(box->isChecked());
            box->click();
            kstest::click(w, "btnOK");
            // Closing the main window is queued for after the tip dialog returns, so exec's event
            // loop starts and then ends with 0.
            QTimer::singleShot(0, s.mainWindow(), [&s] { s.mainWindow()->close(); });
        });
        QCOMPARE(s.exec(), 0);
        QCOMPARE(label, QStringLiteral("1/30"));
    }
    // Unchecking the box is saved as DisplayAtStartup=0, next to the advanced tip number.
    QVERIFY(home.ini().contains("[TipSettings]\r\nLastTip=2\r\nDisplayAtStartup=0\r\n"));
    // Next start: no tip at start-up, but the Help menu still shows it, box unchecked, on tip 2.
    KestrumStartup s;
    QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
    QVERIFY(!s.mainWindow()->displayTipAtStartup());
    bool checked = true;
    QString label;
    // This is the dialog the Help command opens, so the callback is attached to it before the
    // command runs.
    TipDialog& dialog = s.shell()->tipDialog();
    kstest::whenShown(&dialog, [&] {
        checked = kstest::child<QCheckBox>(dialog, "chkDisplayAtStartup")->isChecked();
        label = tipLabel(dialog);
        kstest::click(&dialog, "btnOK");
    });
    s.mainWindow()->commands().run(Command::TipOfTheDay);
    QVERIFY(!checked);
    QCOMPARE(label, QStringLiteral("2/30"));
    s.mainWindow()->close();
}

void TestShellWindows::updateCentre() {
    AppHome home;
    home.writeIni("[Options]\r\nUpdateWebSite=http://updates.example.org/kestrum\r\n");
    // The window takes ownership of the fetcher; fake is a raw pointer that stays valid only while
    // the window lives.
    auto fetcher = std::make_unique<FakeFetcher>();
    FakeFetcher* fake = fetcher.get();
    UpdateCentreWindow window(std::move(fetcher));
    QCOMPARE(kstest::child<QLabel>(window, "lblVersion")->text(), QStringLiteral("Kestrum 2.20"));

    window.show();
    // The page asked for is the UpdateWebSite setting with the page file name appended after a
    // slash.
    const QUrl page(QStringLiteral("http://updates.example.org/kestrum/KestrumUpdates.htm"));
    QCOMPARE(fake->asked, QList<QUrl>{page});
    // Emitting loaded stands in for the network reply; the second argument is the base that links
    // are resolved against.
    emit fake->loaded(QByteArray("<html><body><p>Version 2.30 is out.</p><a href=\"new.htm\">What is new</a>"
                                 "</body></html>"),
                      page);
    auto* browser = kstest::child<QTextBrowser>(window, "WebBrowser1");
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Version 2.30 is out.")));
    // After a successful load the open-in-browser button stays hidden, unlike after the failure in
    // updateCentreOffline.
    QVERIFY(!kstest::child<QPushButton>(window, "btnOpenInBrowser")->isVisible());
    // A link opens in the user's browser, resolved against the page.
    emit browser->anchorClicked(QUrl(QStringLiteral("new.htm")));
    // home.shell records the URLs handed to the user's browser instead of opening them.
    QCOMPARE(home.shell->opened, QStringList{QStringLiteral("http://updates.example.org/kestrum/new.htm")});

    // Shown again, it asks again.
    kstest::click(&window, "btnClose");
    QVERIFY(!window.isVisible());
    window.show();
    QCOMPARE(fake->asked.size(), 2);
    window.close();
}

void TestShellWindows::updateCentreOffline() {
    AppHome home;
    auto fetcher = std::make_unique<FakeFetcher>();
    FakeFetcher* fake = fetcher.get();
    UpdateCentreWindow window(std::move(fetcher));
    window.show();
    // With no UpdateWebSite in the settings, the window asks for this default page.
    const QUrl page(QStringLiteral("https://kestrum.io/KestrumUpdates.htm"));
    QCOMPARE(fake->asked, QList<QUrl>{page});
    // The failure text is shown inside the page after a fixed lead sentence, and the button then
    // hands the page URL to the browser.
    emit fake->failed(QStringLiteral("Host kestrum.io not found"));
    const QString text = kstest::child<QTextBrowser>(window, "WebBrowser1")->toPlainText();
    QVERIFY(text.contains(QStringLiteral("The update page could not be loaded")));
    QVERIFY(text.contains(QStringLiteral("Host kestrum.io not found")));
    kstest::click(&window, "btnOpenInBrowser");
    QCOMPARE(home.shell->opened, QStringList{page.toString()});
    window.close();
}

void TestShellWindows::aboutBox() {
    AboutBox box{QIcon()};
    QCOMPARE(kstest::child<QLabel>(box, "ProductName")->text(), QStringLiteral("Kestrum"));
    QCOMPARE(kstest::child<QLabel>(box, "Version")->text(), QStringLiteral("Version 2.20"));
    QVERIFY(kstest::child<QLabel>(box, "Platform")->text().startsWith(QStringLiteral("for ")));
    const QString libraries = kstest::child<QLabel>(box, "Libraries")->text();
    // Only the prefixes are checked, so the test does not depend on exact library versions.
    QVERIFY2(libraries.startsWith(QStringLiteral("Qt 6.")) &&
                 libraries.contains(QStringLiteral(", SQLite 3.")),
             qPrintable(libraries));
    kstest::whenShown(&box, [&] { kstest::click(&box, "OKButton"); });
    QCOMPARE(box.exec(), int(QDialog::Accepted));
}

void TestShellWindows::helpFromAnotherDirectory() {
    AppHome home;
    home.writeIni("[Options]\r\nDisplaySplashAtStartup=0\r\n");
    // The working directory moves to an empty temporary directory, so the help files must be found
    // without relying on it; it is set back at the end.
    QTemporaryDir elsewhere;
    const QString before = QDir::currentPath();
    QVERIFY(QDir::setCurrent(elsewhere.path()));
    KestrumStartup s;
    QCOMPARE(s.start(), KestrumStartup::Outcome::Running);
    HelpWindow& help = s.shell()->helpWindow();
    auto* browser = kstest::child<QTextBrowser>(help, "hlpBrowser");

    s.mainWindow()->commands().run(Command::HelpContents);
    QVERIFY(help.isVisible());
    QCOMPARE(help.currentPage(), QStringLiteral("index.html"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Welcome to Kestrum")));
    const QStringList topics = {QStringLiteral("The main window"), QStringLiteral("Importing contacts")};
    for (const QString& topic : topics)
        QVERIFY(
            !kstest::child<QTreeWidget>(help, "tvContents")->findItems(topic, Qt::MatchRecursive).isEmpty());

    // F1 opens the page of the window it is pressed in, the main window's or a dialog's.
    QTest::keyClick(&s.mainWindow()->grid(), Qt::Key_F1);
    QCOMPARE(help.currentPage(), QStringLiteral("main-window.html"));
    // The edit dialog is looked up as a child of the main window; F1 pressed in it switches the
    // help to that dialog's page.
    auto* edit = s.mainWindow()->findChild<ContactEditDialog*>();
    QVERIFY(edit);
    QTest::keyClick(edit, Qt::Key_F1);
    QCOMPARE(help.currentPage(), QStringLiteral("editing.html"));
    QVERIFY(browser->toPlainText().contains(QStringLiteral("Adding and editing contacts")));
    help.close();
    s.mainWindow()->close();
    QVERIFY(QDir::setCurrent(before));
}

void TestShellWindows::helpIndexAndSearch() {
    // Built straight from the catalog in its default directory, without starting the program.
    HelpWindow help(HelpCatalog::load(HelpCatalog::defaultDirectory()));
    help.showPage();
    // The index filter "match c" leaves exactly one entry, and clicking it opens the search page.
    kstest::type(&help, "edtIndex", QStringLiteral("match c"));
    auto* index = kstest::child<QListWidget>(help, "lstIndex");
    QCOMPARE(index->count(), 1);
    emit index->itemClicked(index->item(0));
    QCOMPARE(help.currentPage(), QStringLiteral("search.html"));

    // Case is ignored here: upper-case BACKUP still ranks "Backup and restore" first.
    kstest::type(&help, "edtSearch", QStringLiteral("BACKUP restore"));
    kstest::click(&help, "btnSearch");
    auto* results = kstest::child<QListWidget>(help, "lstSearchResults");
    QVERIFY(results->count() > 0);
    QCOMPARE(results->item(0)->text(), QStringLiteral("Backup and restore"));
    // Adding a word that no topic holds leaves no match, and the list then holds a single
    // placeholder row rather than being empty.
    kstest::retype(&help, "edtSearch", QStringLiteral("backup zebra"));
    kstest::click(&help, "btnSearch");
    QCOMPARE(results->count(), 1);
    QCOMPARE(results->item(0)->text(), QStringLiteral("No topics found."));
    help.close();
}

QTEST_MAIN(TestShellWindows)
#include "tst_shellwindows.moc"
