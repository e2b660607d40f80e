/*
 * Drives the real main window over small contact tables and checks what the user sees and can do.
 * A Running object prepares a home from a list of people and optional settings text, starts the
 * program, and offers helpers to click titles and rows, choose categories and read back the shown
 * rows. The tests cover sorting by column title, filtering as a category is typed, how the
 * selection and current record survive filtering, sorting and job filters, the detail pane, web
 * and mail links, dialing, envelopes, toolbar and menu wiring, keyboard shortcuts, and the saved
 * window placement.
 */
#include "RunningProgram.h"

#include "app/CommandSet.h"
#include "app/ContactGrid.h"
#include "app/ContactGridModel.h"
#include "app/DetailPane.h"
#include "app/GridSelection.h"
#include "app/KestrumStartup.h"
#include "app/MainWindow.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/engine/EngineError.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QtTest>

using namespace ks;
using kstest::AppHome;
using kstest::Person;

namespace {

// Seven contacts: two last names that differ only in case, two equal last names in different
// categories, a category with an apostrophe.
const QList<Person> people = {
    {"Smith", "Al", "1", "Work", "N", "Boston"},     {"smith", "Bo", "2", "Family", "N", "Austin"},
    {"Jones", "Cy", "3", "Friends", "N", "Chicago"}, {"Jones", "Di", "4", "Family", "N", "Denver"},
    {"Adams", "Ed", "5", "Work", "N", "El Paso"},    {"O'Brien", "Fi", "6", "O'Brien's", "N", "Fargo"},
    {"Young", "Gus", "7", "Work", "N", "Anchorage"},
};

// A started program over a fixture table.
struct Running : kstest::PreparedHome, kstest::RunningProgram {
    // PreparedHome is listed first, so it is built from the fixture and settings text before the
    // RunningProgram base.
    explicit Running(const QList<Person>& fixture = people, const QByteArray& ini = QByteArray())
        : PreparedHome(fixture, ini) {}

    bool titleBold(const QString& field) const {
        // The sort column is the one whose title is bold; column() turns the field name into a
        // model column.
        return model().headerData(column(field), Qt::Horizontal, Qt::FontRole).value<QFont>().bold();
    }
};

} // namespace

class TestMainWindow : public QObject {
    Q_OBJECT

private slots:
    void cleanup() { kstest::verifyNoVisibleWindow(); }

    void titleClicksSortAndReverse() {
        // The start order is descending on the upper-cased last name: YOUNG, SMITH, SMITH,
        // O'BRIEN, JONES, JONES, ADAMS. The tied Smith and smith go Work (Al) before Family (Bo),
        // and the tied Joneses go Friends (Cy) before Family (Di).
        Running r;
        // Upper-cased keys, ties by category, the direction on both parts.
        QCOMPARE(r.firstNames(), (QStringList{"Gus", "Al", "Bo", "Fi", "Cy", "Di", "Ed"}));
        // A click on the sorted title reverses both parts: Adams first, and within each tie Family
        // now comes before Friends or Work.
        r.clickTitle(Contact::LastName);
        QCOMPARE(r.firstNames(), (QStringList{"Ed", "Di", "Cy", "Fi", "Bo", "Al", "Gus"}));
        r.clickTitle(Contact::LastName);
        QCOMPARE(r.firstNames(), (QStringList{"Gus", "Al", "Bo", "Fi", "Cy", "Di", "Ed"}));
        // A click on another title sorts that column ascending and makes it the only bold title.
        r.clickTitle(Contact::City);
        QCOMPARE(r.values(Contact::City),
                 (QStringList{"Anchorage", "Austin", "Boston", "Chicago", "Denver", "El Paso", "Fargo"}));
        QVERIFY(r.titleBold(Contact::City));
        QVERIFY(!r.titleBold(Contact::LastName));
        QCOMPARE(r.w->sortField(), Contact::City);
        QVERIFY(!r.w->sortDescending());
    }

    void categoryTitleOrdersOnlyWithAllCategories() {
        Running r;
        r.chooseCategory("Family");
        const QStringList before = r.firstNames();
        // In one category every row has the same category, so the order stays as it was, though
        // the title still turns bold.
        r.clickTitle(Contact::Category);
        QCOMPARE(r.firstNames(), before);
        QVERIFY(r.titleBold(Contact::Category));

        r.chooseCategory(Contact::AllCategories);
        const QStringList byCategory{"Family", "Family", "Friends", "O'Brien's", "Work", "Work", "Work"};
        // With all categories shown the rows group by category in ascending order.
        r.clickTitle(Contact::Category);
        QCOMPARE(r.values(Contact::Category), byCategory);
        r.clickTitle(Contact::Category); // not reversed
        QCOMPARE(r.values(Contact::Category), byCategory);
    }

    void categoryTitleOrdersAsAReaderDoes() {
        // Stored byte order would put "Zoo" before "apple" and "éclair" last.
        Running r({{"A", "a", "1", "Zoo"},
                   {"B", "b", "2", "éclair"},
                   {"C", "c", "3", "apple"},
                   {"D", "d", "4", "Eagle"}});
        // Compared without case or accents, "eagle" precedes "eclair" because a comes before c,
        // and "zoo" comes last.
        r.clickTitle(Contact::Category);
        QCOMPARE(r.values(Contact::Category), (QStringList{"apple", "Eagle", "éclair", "Zoo"}));
    }

    void typingFiltersAfterEveryKeystroke() {
        QList<Person> fixture = people;
        // Hal's category is the single letter "F", so the first keystroke has something to match.
        fixture << Person{"Fox", "Hal", "8", "F"};
        Running r(fixture);
        QLineEdit* edit = r.w->categoryBox().lineEdit();
        // Selecting the shown text lets the first keystroke replace it.
        edit->selectAll();
        QList<int> counts;
        for (QChar c : QStringLiteral("Family")) {
            QTest::keyClick(edit, c.toLatin1());
            counts << r.model().rowCount();
        }
        // The filter wants the whole category: "F" matches only Hal, "Fa" to "Famil" match
        // nothing, and "Family" matches Bo and Di.
        QCOMPARE(counts, (QList<int>{1, 0, 0, 0, 0, 2}));
        QCOMPARE(r.firstNames(), (QStringList{"Bo", "Di"}));
        QVERIFY(r.w->categoryFiltered());
        // Backspace leaves "Famil", which matches nothing.
        QTest::keyClick(edit, Qt::Key_Backspace);
        QCOMPARE(r.model().rowCount(), 0);
        // Letter case counts, and the text is never completed or replaced.
        edit->clear();
        QTest::keyClicks(edit, "family");
        QCOMPARE(r.model().rowCount(), 0);
        QCOMPARE(r.w->categoryText(), QStringLiteral("family"));
        edit->clear();
        QTest::keyClicks(edit, "O'Brien's");
        QCOMPARE(r.firstNames(), QStringList{"Fi"});
        r.chooseCategory(Contact::AllCategories);
        // Eight rows: the seven fixture people plus Hal.
        QCOMPARE(r.model().rowCount(), 8);
        QVERIFY(!r.w->categoryFiltered());
    }

    void choosingACategoryResetsTheSelection() {
        Running r;
        r.clickRow("Di");
        r.clickRow("Gus", Qt::ControlModifier);
        r.clickRow("Ed", Qt::ControlModifier);
        r.clickRow("Di", Qt::ControlModifier); // back to Di as the current record, unselected
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Ed", "Gus"}));
        QCOMPARE(r.currentFirstName(), QStringLiteral("Di"));

        r.chooseCategory("Family"); // Di is in it: kept and selected
        QCOMPARE(r.currentFirstName(), QStringLiteral("Di"));
        QCOMPARE(r.selectedFirstNames(), QStringList{"Di"});

        r.chooseCategory("Work"); // Di is not: the first row of the category
        QCOMPARE(r.currentFirstName(), QStringLiteral("Gus"));
        QCOMPARE(r.selectedFirstNames(), QStringList{"Gus"});
        // The name panel follows the new current record, first name then last.
        QCOMPARE(r.w->findChild<QLabel*>("pnlName")->text(), QStringLiteral("Gus Young"));

        r.clickRow("Ed", Qt::ControlModifier);
        r.chooseCategory(Contact::AllCategories); // the selection stays
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Ed", "Gus"}));
        QCOMPARE(r.currentFirstName(), QStringLiteral("Ed"));
    }

    void titleClickKeepsSelectionAndCurrentRecord_data() {
        QTest::addColumn<QString>("category");
        QTest::newRow("all categories") << QString(Contact::AllCategories);
        QTest::newRow("one category") << QStringLiteral("Work");
    }
    void titleClickKeepsSelectionAndCurrentRecord() {
        QFETCH(QString, category);
        Running r;
        r.chooseCategory(category);
        r.clickRow("Ed");
        r.clickRow("Al", Qt::ControlModifier);
        r.clickRow("Al", Qt::ControlModifier); // current, not selected
        QCOMPARE(r.selectedFirstNames(), QStringList{"Ed"});
        r.clickTitle(Contact::City);
        // Anchorage is Gus's city and Gus is in Work, so it leads the city order in both data
        // rows.
        QCOMPARE(r.values(Contact::City).first(), QStringLiteral("Anchorage"));
        QCOMPARE(r.currentFirstName(), QStringLiteral("Al"));
        // The click selects the current row as well; nothing else (not the first row of the new order).
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Al", "Ed"}));
        QCOMPARE(r.w->categoryText(), category);
        // Focus moves to the clicked column but stays on Al's row.
        QCOMPARE(r.w->grid().focusedColumn(), r.column(Contact::City));
        QCOMPARE(r.w->grid().currentIndex().row(), r.rowOf("Al"));
    }

    void titleClickOnAnEmptyViewDoesNothing() {
        Running r;
        // No contact has this category, so the view is empty.
        r.w->setCategoryText("Nobody");
        r.clickTitle(Contact::City);
        // The ignored click leaves the last-name sort bold and raises no message.
        QVERIFY(r.titleBold(Contact::LastName));
        QCOMPARE(r.w->sortField(), Contact::LastName);
        QVERIFY(r.home.prompt->messages.isEmpty());
    }

    void jobFrameBringsTheViewBack() {
        Running r;
        r.chooseCategory("Work");
        r.clickRow("Al");
        r.clickRow("Gus", Qt::ControlModifier);
        r.clickRow("Ed", Qt::ControlModifier);
        r.clickRow("Ed", Qt::ControlModifier);
        QVERIFY(r.w->saveView());
        JobFrame& job = r.w->jobFrame();
        job.saveJobFilter();
        r.w->markSelection();
        // The two rows left match the two rows selected in Work, Al and Gus.
        job.setJobFilter(Filter::equals(Contact::RealPrint, true));
        QCOMPARE(r.model().rowCount(), 2);
        // The job filter is undone before the view, the reverse of the order in which they were
        // saved.
        job.restoreJobFilter();
        r.w->restoreView();
        QCOMPARE(r.w->categoryText(), QStringLiteral("Work"));
        QCOMPARE(r.model().rowCount(), 3);
        QCOMPARE(r.currentFirstName(), QStringLiteral("Ed"));
        QVERIFY(r.selectedFirstNames().contains("Al") && r.selectedFirstNames().contains("Gus"));
        QVERIFY(r.titleBold(Contact::LastName));
        QCOMPARE(r.w->sortField(), Contact::LastName);
        // Work sorted descending by last name: Young, Smith, Adams.
        QCOMPARE(r.firstNames(), (QStringList{"Gus", "Al", "Ed"}));
    }

    void detailPaneFollowsEntryType_data() {
        QTest::addColumn<QString>("last");
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("flag");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("contact1");
        QTest::addColumn<QStringList>("labels"); // rows 3 and 5
        // A business entry shows only the business name in the panel, shows the first contact
        // line, and relabels rows 3 and 5.
        QTest::newRow("business") << "Acme & Sons"
                                  << "Jo"
                                  << "Y"
                                  << "Acme & Sons" << true << QStringList{"Contact 2", "Data"};
        // Blanks are trimmed from each part before the two are joined.
        QTest::newRow("personal") << "  Doe "
                                  << " Jane"
                                  << "N"
                                  << "Jane Doe" << false << QStringList{"Company", "Work"};
        // The separating blank stays even when the first name is empty.
        QTest::newRow("no first name") << "Doe"
                                       << ""
                                       << "N"
                                       << " Doe" << false << QStringList{"Company", "Work"};
        QTest::newRow("never typed") << "R&D"
                                     << "Lee"
                                     << ""
                                     << "Lee R&D" << false << QStringList{"Company", "Work"};
        // Only an upper-case Y marks a business; any other flag, empty included, is personal.
        QTest::newRow("lower-case y is personal") << "Doe"
                                                  << "Al"
                                                  << "y"
                                                  << "Al Doe" << false << QStringList{"Company", "Work"};
    }
    void detailPaneFollowsEntryType() {
        QFETCH(QString, last);
        QFETCH(QString, first);
        QFETCH(QString, flag);
        QFETCH(QString, name);
        QFETCH(bool, contact1);
        QFETCH(QStringList, labels);
        // With a single contact, that contact is current when the window opens.
        Running r({Person{last, first, "555", "Work", flag}});
        QCOMPARE(r.find<QLabel>("pnlName")->text(), name);
        QCOMPARE(r.w->data().currentDisplayName(), name);
        QCOMPARE(r.find<QLabel>("lblContact1")->isVisible(), contact1);
        QCOMPARE(r.find<QLabel>("dbtFirstName")->isVisible(), contact1);
        QCOMPARE(r.find<QLabel>("lblContact2")->text(), labels.at(0));
        QCOMPARE(r.find<QLabel>("lblWork")->text(), labels.at(1));
        QCOMPARE(r.find<QLabel>("dbtHomePhone")->text(), QStringLiteral("555"));
        QCOMPARE(r.find<QLabel>("dbtCategory")->text(), QStringLiteral("Work"));
    }

    void webSiteLink_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QStringList>("opened");
        QTest::newRow("www") << "www.example.org" << QStringList{"www.example.org"};
        QTest::newRow("mixed case, blanks") << "  WwW.example.org " << QStringList{"WwW.example.org"};
        QTest::newRow("http") << "http://example.org/a" << QStringList{"http://example.org/a"};
        QTest::newRow("bare host") << "example.org" << QStringList{};
        QTest::newRow("http alone") << "HTTP://" << QStringList{};
        QTest::newRow("www alone") << "www." << QStringList{};
        QTest::newRow("other scheme") << "file:///etc/passwd" << QStringList{};
    }
    void webSiteLink() {
        QFETCH(QString, value);
        QFETCH(QStringList, opened);
        Running r({Person{"Doe", "Al", "1", "", "N", "", "", value}});
        // Index 3 is the Misc tab, which holds the web site.
        r.w->detailPane().setCurrentIndex(3);
        QTest::mouseClick(r.find<QLabel>("dbtUser1"), Qt::LeftButton);
        QCOMPARE(r.home.shell->opened, opened);
        QVERIFY(r.home.prompt->messages.isEmpty());
    }

    void emailLink_data() {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("opened");
        // The value follows "mailto:" as it is; even an empty value opens a bare "mailto:".
        QTest::newRow("address") << "al@example.org"
                                 << "mailto:al@example.org";
        QTest::newRow("empty") << ""
                               << "mailto:";
        // An imported value can't add a query that makes the mail program attach a file.
        QTest::newRow("query") << "al@example.org?attach=/etc/passwd"
                               << "mailto:al@example.org%3Fattach=/etc/passwd";
    }
    void emailLink() {
        QFETCH(QString, value);
        QFETCH(QString, opened);
        Running r({Person{"Doe", "Al", "1", "", "N", "", value}});
        // Index 1 is the Addresses tab, which holds the e-mail label.
        r.w->detailPane().setCurrentIndex(1);
        QTest::mouseClick(r.find<QLabel>("dbtEmail"), Qt::LeftButton);
        QCOMPARE(r.home.shell->opened, QStringList{opened});
    }

    void dialCommand() {
        const QString disabled = QStringLiteral("Enable Modem Dialing through Menu to use this option.");
        {
            Running r;
            r.clickRow("Cy");
            // With the selection cleared, the dial command selects the current record, Cy, again.
            r.w->grid().selection().clear();
            r.find<QToolButton>("btnDial")->click();
            QCOMPARE(r.home.prompt->messages, QStringList{disabled});
            QCOMPARE(r.selectedFirstNames(), QStringList{"Cy"});
            // In the empty view the menu item adds no second message.
            r.w->setCategoryText("Nobody");
            r.find<QAction>("mnuDial")->trigger();
            QCOMPARE(r.home.prompt->messages.size(), 1); // an empty view: no message
        }
        // These settings switch modem dialing on, so dialing runs the session instead of showing
        // the message.
        Running r(people, "[Telephony Settings]\r\nUseModem=1\r\n");
        int sessions = 0;
        // The counter replaces the real dialing session.
        r.w->setDialSession([&] { ++sessions; });
        r.find<QAction>("popDial")->trigger();
        QCOMPARE(sessions, 1);
        QVERIFY(r.home.prompt->messages.isEmpty());
    }

    void envelopesOfTheSelection() {
        Running r;
        r.w->setCategoryText("Work");
        r.clickRow("Al");
        r.clickRow("Gus", Qt::ControlModifier);
        QString shown;
        kstest::onModal([&](QWidget* w) {
            QCOMPARE(w->objectName(), QStringLiteral("frmEnvSetup"));
            shown = kstest::child<QLabel>(w, "lblEnvelopeCt")->text();
            kstest::click(w, "Button2");
        });
        r.find<QAction>("popPrintEnvelope")->trigger();
        // Two contacts are selected and the dialog starts at the first of them.
        QCOMPARE(shown, QStringLiteral("1 of 2"));
        // Closing the dialog leaves the category and selection as they were.
        QCOMPARE(r.w->categoryText(), QStringLiteral("Work"));
        QCOMPARE(r.selectedFirstNames(), (QStringList{"Al", "Gus"}));
        QVERIFY(r.home.prompt->messages.isEmpty());
    }

    void toolbarCaptionsAndCommands() {
        Running r;
        // Enabled: 1 on, 0 off until its feature arrives, -1 wired by a feature tested elsewhere.
        const QList<std::tuple<const char*, QString, QString, int>> buttons = {
            {"btnAdd", "&Add", "Add New Contact", -1},
            {"btnEdit", "Edi&t", "Edit Contact", -1},
            {"btnRemove", "Remo&ve", "Remove Contact(s)", -1},
            {"btnDial", "Dia&l", "Dial Contact", 1},
            {"btnPrint", "Pri&nt", "Print", -1},
            {"btnSearch", "&Search", "Search", -1},
            {"btnImport", "&Import", "Import Contacts", -1},
            {"btnExport", "Expo&rt", "Export Contacts", -1},
            {"btnBackup", "&Backup", "One Step Backup", -1},
            {"btnExit", "E&xit", "Exit", 1},
        };
        // The fourth field is 1 for enabled, 0 for disabled and -1 for no check here.
        for (const auto& [name, caption, tip, enabled] : buttons) {
            QToolButton* b = r.find<QToolButton>(name);
            QVERIFY2(b, name);
            QCOMPARE(b->text(), caption);
            QCOMPARE(b->toolTip(), tip);
            if (enabled >= 0)
                QCOMPARE(b->isEnabled(), enabled == 1);
        }
        // A later command switched on by its handler: every place it stands follows.
        int added = 0;
        // Setting a handler enables the command everywhere it stands: toolbar, menu and popup.
        r.w->commands().setHandler(Command::AddEntry, [&] { ++added; });
        for (const char* name : {"btnAdd", "mnuAddEntry", "popAdd"})
            QVERIFY2(r.find<QAction>(name)->isEnabled(), name);
        r.find<QToolButton>("btnAdd")->click();
        r.find<QAction>("popAdd")->trigger();
        // The button click and the popup item each run the handler once.
        QCOMPARE(added, 2);
        r.w->commands().setHandler(Command::ExportAll, [] {});
        QVERIFY(r.find<QToolButton>("btnExport")->isEnabled());
        // An engine error in a command becomes a message, not a crash.
        r.w->commands().setHandler(Command::Backup,
                                   [] { throw EngineError(7041, "7041: The table is locked."); });
        r.find<QAction>("mnuBackup")->trigger();
        // The error's text becomes the message unchanged.
        QCOMPARE(r.home.prompt->messages, QStringList{"7041: The table is locked."});
    }

    // Every key does one thing: no two actions of the window share a shortcut, and the mnemonics of
    // the menu bar and toolbar, all visible at once, are distinct.
    void everyKeyDoesOneThing() {
        Running r;
        QHash<QKeySequence, QString> owners;
        for (QAction* a : r.w->findChildren<QAction*>()) {
            for (const QKeySequence& key : a->shortcuts()) {
                // A failure names the key and both actions that claim it.
                QVERIFY2(!owners.contains(key),
                         qPrintable(key.toString() + " on " + owners.value(key) + " and " + a->objectName()));
                owners.insert(key, a->objectName());
            }
        }
        QHash<QChar, QString> letters;
        for (const char* bar : {"MenuBar1", "ToolBar2"}) {
            for (QToolButton* b : r.find<QToolBar>(bar)->findChildren<QToolButton*>()) {
                const qsizetype amp = b->text().indexOf('&');
                // Hidden buttons and captions without an ampersand take no Alt key.
                if (!b->isVisible() || amp < 0)
                    continue;
                // The letter after the ampersand is upper-cased, so "&a" and "&A" count as the
                // same key.
                const QChar letter = b->text().at(amp + 1).toUpper();
                QVERIFY2(!letters.contains(letter), qPrintable(QString("Alt+") + letter + " on " +
                                                               letters.value(letter) + " and " + b->text()));
                letters.insert(letter, b->text());
            }
        }
        // Pins the keys of the main commands to the actions that own them.
        QCOMPARE(owners.value(QKeySequence("Ctrl+N")), QStringLiteral("mnuAddEntry"));
        QCOMPARE(owners.value(QKeySequence("F2")), QStringLiteral("mnuEditEntry"));
        QCOMPARE(owners.value(QKeySequence("Del")), QStringLiteral("mnuRemoveEntry"));
        QCOMPARE(owners.value(QKeySequence("Ctrl+Q")), QStringLiteral("mnuExit"));
        QCOMPARE(owners.value(QKeySequence("Ctrl+Z")), QStringLiteral("mnuUndo"));
        QCOMPARE(owners.value(QKeySequence("Ctrl+K")), QStringLiteral("mnuQuickFilter"));
        QCOMPARE(owners.value(QKeySequence("/")), QStringLiteral("actGridSearch"));
    }

    // The keys reach their commands from the grid; Enter edits there, and only there.
    void keysRunTheirCommands_data() {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("command");
        QTest::newRow("Ctrl+N") << int(Qt::Key_N) << int(Qt::ControlModifier) << int(Command::AddEntry);
        QTest::newRow("F2") << int(Qt::Key_F2) << 0 << int(Command::EditEntry);
        QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << int(Command::EditEntry);
        QTest::newRow("Delete") << int(Qt::Key_Delete) << 0 << int(Command::RemoveEntries);
        QTest::newRow("Ctrl+F") << int(Qt::Key_F) << int(Qt::ControlModifier) << int(Command::Search);
    }
    void keysRunTheirCommands() {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, command);
        Running r;
        // The window must be enabled and active for a key on the grid to reach the window's
        // shortcuts.
        r.w->setEnabled(true);
        r.w->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(r.w));
        int runs = 0;
        r.w->commands().setHandler(Command(command), [&] { ++runs; });
        r.w->grid().setFocus();
        QTest::keyClick(&r.w->grid(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(runs, 1);
        // Return in the category box's line edit must not run the edit command, so the count stays
        // 1.
        if (key == Qt::Key_Return) {
            QLineEdit* box = r.w->categoryBox().lineEdit();
            box->setFocus();
            QTest::keyClick(box, Qt::Key_Return);
            QCOMPARE(runs, 1);
        }
    }

    // The status bar has the height of a line of text; the window's place and size and the
    // splitter come back from the settings and go back there at close.
    void statusBarAndWindowPlacement() {
        Running r(people, "[Window]\r\nLeft=40\r\nTop=30\r\nWidth=700\r\nHeight=520\r\n"
                          "Detail Pane Height=170\r\n");
        auto* status = r.find<QStatusBar>("StatusBar1");
        QVERIFY(status->isVisible());
        // At least one line of text plus 4 pixels.
        QVERIFY(status->height() >= status->fontMetrics().height() + 4);
        r.w->showStatus("Imported 3 contacts: 3 added, 0 errors");
        QCOMPARE(status->currentMessage(), QStringLiteral("Imported 3 contacts: 3 added, 0 errors"));
        // Width and Height from the settings give the window size.
        QCOMPARE(r.w->size(), QSize(700, 520));
        auto* splitter = r.find<QSplitter>("splMain");
        // The second splitter pane is the detail pane, sized from Detail Pane Height.
        QCOMPARE(splitter->sizes().value(1), 170);

        r.w->resize(720, 540);
        // Waits for the layout to follow the resize before the splitter sizes are read.
        QTRY_VERIFY(splitter->sizes().value(0) > 200);
        // Keeps the total height and gives the detail pane 180.
        splitter->setSizes({splitter->sizes().value(0) + splitter->sizes().value(1) - 180, 180});
        // Closing writes the current size and splitter back to the settings.
        r.w->close();
        const QByteArray ini = r.home.ini();
        QVERIFY2(ini.contains("Width=720") && ini.contains("Height=540"), ini.constData());
        QVERIFY2(ini.contains("Detail Pane Height=180"), ini.constData());
    }

    void hiddenCaptionsMakeTheToolbarCompact() {
        Running r;
        // The first trigger hides the captions: each btn button becomes icon-only at 28 pixels, as
        // does the category panel.
        r.find<QAction>("mnuShowCaptions")->trigger();
        for (QToolButton* b : r.find<QToolBar>("ToolBar2")->findChildren<QToolButton*>()) {
            if (b->objectName().startsWith("btn")) {
                QCOMPARE(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
                QCOMPARE(b->height(), 28);
            }
        }
        QCOMPARE(r.find<QWidget>("pnlCategory")->height(), 28);
        r.find<QAction>("mnuShowCaptions")->trigger();
        QCOMPARE(r.find<QToolButton>("btnAdd")->toolButtonStyle(), Qt::ToolButtonTextUnderIcon);
        // Waits, since the buttons grow back only after the toolbar lays out again.
        QTRY_VERIFY(r.find<QToolButton>("btnAdd")->height() > 28);
    }

    void columnWiderThanTheGridSnapsBack() {
        Running r;
        ContactGrid& g = r.w->grid();
        // Section 2 asked to be 200 pixels wider than the whole grid.
        g.horizontalHeader()->resizeSection(2, g.width() + 200);
        // A section wider than the grid is clamped to the grid width less
        // ContactGrid::WidthMargin.
        QCOMPARE(g.horizontalHeader()->sectionSize(2), g.width() - ContactGrid::WidthMargin);
        g.horizontalHeader()->resizeSection(2, 60);
        // A width that fits is kept as given.
        QCOMPARE(g.horizontalHeader()->sectionSize(2), 60);
    }

    void menusAndNamedWidgets() {
        Running r;
        for (const char* name : {"ControlBar1", "MenuBar1", "pnlName", "ToolBar2", "cmbCategory", "dbgPerson",
                                 "TabbedNotebook1", "memNotes"})
            QVERIFY2(r.w->findChild<QWidget*>(QLatin1String(name)), name);
        QStringList menuButtons;
        for (QToolButton* b : r.find<QToolBar>("MenuBar1")->findChildren<QToolButton*>())
            if (b->objectName().startsWith("btnMenu_"))
                menuButtons << b->text();
        // The menu bar is a toolbar of buttons whose names start with btnMenu_, in this order.
        QCOMPARE(menuButtons, (QStringList{"&File", "&Data", "&Edit", "&Phone", "&Help"}));
        QStringList tabs;
        for (int i = 0; i < r.w->detailPane().count(); ++i)
            tabs << r.w->detailPane().tabText(i);
        QCOMPARE(tabs, (QStringList{"General", "Addresses", "Notes", "Misc"}));
        QCOMPARE(r.model().columnCount(), 19);
        // Columns 0 and 14 of the 19 have these titles.
        QCOMPARE(r.model().headerData(0, Qt::Horizontal).toString(), QStringLiteral("Last Name/Business"));
        QCOMPARE(r.model().headerData(14, Qt::Horizontal).toString(), QStringLiteral("Web Site"));
        QStringList popup;
        for (QAction* a : r.find<QMenu>("menuPerson")->actions())
            if (!a->isSeparator())
                popup << a->text();
        QCOMPARE(popup, (QStringList{"Edit", "Remove", "Dial", "Add", "Go To Category", "All Categories",
                                     "&Print Envelope", "&Select All", "&Select None"}));
        QCOMPARE(r.w->categoryBox().itemText(0), Contact::AllCategories);
        // Five entries: All Categories plus the four categories of the fixture, namely Work,
        // Family, Friends and O'Brien's.
        QCOMPARE(r.w->categoryBox().count(), 5);
    }
};

QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
