#include "common/ScriptedPrompt.h"
#include "duplicates/ui/DuplicatesCommand.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"
#include "support/ui/FakeMainWindow.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QLabel>
#include <QListWidget>
#include <QTableWidget>
#include <QtTest>

using namespace ks;
using kstest::child;
using kstest::click;
using kstest::onModal;

class TestDuplicatesDialog : public kstest::ContactStoreTestCase {
    Q_OBJECT

    void add(const QString& last, const QString& first, const QString& phone, const QString& category,
             const QString& notes) {
        kstest::addContact(*g, {{Contact::LastName, last},
                                {Contact::FirstName, first},
                                {Contact::HomePhone, phone},
                                {Contact::Category, category},
                                {Contact::Notes, notes}});
    }

private slots:
    void init() { openStore(); }
    void cleanup() {
        closeStore();
        kstest::verifyNoVisibleWindow();
    }

    // Two groups: one dismissed, one merged with a value picked in the window. The category only
    // the merged-away contact had leaves the category box.
    void mergeAndDismissInTheWindow() {
        add("Smith", "John", "555 0101", "Work", "Met in Paris");
        add("SMITH", "john", "", "Golf", "Likes tea");
        add("Jones", "Ann", "555 0707", "", "");
        add("Jonas", "Anne", "555-0707", "", "");
        kstest::FakeMainWindow host(*g);
        DuplicatesCommand command(*g, host, host);
        QStringList groups;
        QString summary;
        int highlighted = 0;
        QString merged;
        onModal([&](QWidget* w) {
            QCOMPARE(w->windowTitle(), QStringLiteral("Find Duplicates"));
            auto* list = child<QListWidget>(w, "lstGroups");
            groups = kstest::itemTexts(list);
            click(w, "btnDismiss"); // the Jones/Jonas group comes first
            summary = child<QLabel>(w, "lblGroup")->text();
            auto* grid = child<QTableWidget>(w, "grdContacts");
            for (int r = 0; r < grid->rowCount(); ++r)
                highlighted += grid->item(r, 0)->background().style() != Qt::NoBrush ? 1 : 0;
            // The second contact's category.
            const int category = int(Contact::scanFieldNames().indexOf(Contact::Category));
            QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                              grid->visualItemRect(grid->item(category, 1)).center());
            merged = grid->item(category, 2)->text();
            click(w, "btnMerge");
            QCOMPARE(list->count(), 0);
            QCOMPARE(child<QLabel>(w, "lblGroup")->text(), QStringLiteral("No duplicate contacts are left."));
            click(w, "btnClose");
        });
        command.run(nullptr);
        QCOMPARE(groups, (QStringList{"Jones, Ann (2)", "Smith, John (2)"}));
        QVERIFY2(summary.contains("the same name"), qPrintable(summary));
        QCOMPARE(highlighted, 4); // last and first name (case), category, notes
        QCOMPARE(merged, QStringLiteral("Golf"));
        QCOMPARE(cur().table()->rowCount(), 3);
        QCOMPARE(stored("Smith", Contact::Category), QStringLiteral("Golf"));
        QCOMPARE(stored("Smith", Contact::HomePhone), QStringLiteral("555 0101"));
        QCOMPARE(stored("Smith", Contact::Notes), QStringLiteral("Met in Paris\r\nLikes tea"));
        QCOMPARE(host.categoryBox, (QStringList{Contact::AllCategories, "Golf"}));
        QVERIFY(prompt->messages.isEmpty());
    }

    void nothingToFind() {
        add("Smith", "John", "", "", "");
        add("Jones", "Ann", "", "", "");
        kstest::FakeMainWindow host(*g);
        DuplicatesCommand(*g, host, host).run(nullptr);
        QCOMPARE(prompt->messages, QStringList{"No duplicate contacts were found."});
    }
};

QTEST_MAIN(TestDuplicatesDialog)
#include "tst_duplicatesdialog.moc"
