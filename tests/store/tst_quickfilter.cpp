#include "common/ScriptedPrompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"
#include "support/ContactFixtures.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

namespace {
// Few people, each with the values a rule looks at.
void addFixturePeople(ContactStore& store) {
    using C = QList<QPair<QString, QString>>;
    kstest::addContact(store, C{{Contact::LastName, "Café"},
                                {Contact::FirstName, "Zoë"},
                                {Contact::City, "Zürich"},
                                {Contact::Notes, "likes \"quoted\" a*b -x: ^y (NEAR) AND z, x OR y"}});
    kstest::addContact(store, C{{Contact::LastName, "Müller"},
                                {Contact::FirstName, "Hans"},
                                {Contact::City, "Köln"},
                                {Contact::EMail, "hans@example.com"}});
    kstest::addContact(store, C{{Contact::LastName, "Smith"},
                                {Contact::FirstName, "Ann"},
                                {Contact::HomePhone, "555-0100"},
                                {Contact::Category, "Work"}});
    kstest::addContact(store, C{{Contact::LastName, "O'Brien"}, {Contact::FirstName, "Seán"}});
}
} // namespace

class TestQuickFilter : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ContactStore> m_store;

    QStringList matching(const Filter& filter) {
        return kstest::lastNamesInKeyOrder(m_store->connection(), filter);
    }

private slots:
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        ScriptedPrompt::installNew();
        m_store = std::make_unique<ContactStore>(m_dir->path());
        m_store->openTables();
        addFixturePeople(*m_store);
    }
    void cleanup() {
        m_store.reset();
        m_dir.reset();
    }

    void matchingRules_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("expected"); // last names in key order
        QTest::newRow("substring") << "ulle" << QStringList{"Müller"};
        QTest::newRow("accents ignored") << "muller" << QStringList{"Müller"};
        QTest::newRow("accent typed") << "CAFÉ" << QStringList{"Café"};
        QTest::newRow("case ignored") << "sMITH" << QStringList{"Smith"};
        QTest::newRow("words in different fields") << "hans koln" << QStringList{"Müller"};
        QTest::newRow("every word must occur") << "hans zurich" << QStringList{};
        QTest::newRow("blanks around") << "  ann   555 " << QStringList{"Smith"};
        QTest::newRow("one character") << "z" << QStringList{"Café"};
        QTest::newRow("two characters") << "mü" << QStringList{"Müller"};
        QTest::newRow("short and long words") << "o bri" << QStringList{"O'Brien"};
        QTest::newRow("apostrophe") << "o'b" << QStringList{"O'Brien"};
        QTest::newRow("quotes literal") << "\"quoted\"" << QStringList{"Café"};
        QTest::newRow("lone quote") << "\"quo" << QStringList{"Café"};
        QTest::newRow("star literal") << "a*b" << QStringList{"Café"};
        QTest::newRow("star not a prefix") << "lik*" << QStringList{};
        QTest::newRow("minus and colon") << "-x:" << QStringList{"Café"};
        QTest::newRow("caret") << "^y" << QStringList{"Café"};
        QTest::newRow("parentheses") << "(near)" << QStringList{"Café"};
        QTest::newRow("operator words") << "AND OR" << QStringList{"Café"};
        QTest::newRow("or as a substring") << "or" << QStringList{"Café", "Smith"};
        QTest::newRow("at sign") << "@example" << QStringList{"Müller"};
        QTest::newRow("no such text") << "zzz" << QStringList{};
        QTest::newRow("1,000 characters, one word") << QString(1000, u'x') << QStringList{};
        QTest::newRow("1,000 characters, many words")
            << QStringLiteral("smith ").repeated(167) << QStringList{"Smith"};
    }
    void matchingRules() {
        QFETCH(QString, text);
        QFETCH(QStringList, expected);
        QCOMPARE(matching(Filter::containing(text)), expected);
    }

    void textAndFieldTogether() {
        QCOMPARE(matching(Filter::equals(Contact::Category, "Work").withText("an")), QStringList{"Smith"});
        QCOMPARE(matching(Filter::equals(Contact::Category, "").withText("an")),
                 (QStringList{"Café", "Müller", "O'Brien"}));
        QVERIFY(Filter::containing("   ").isEmpty());
        QVERIFY(!Filter::containing("a").isEmpty());
        QVERIFY(Filter::containing("a") != Filter::containing("b"));
        QCOMPARE(Filter::equals(Contact::Category, "Work").withText("x").toText(), "Category = 'Work'");
    }

    // Every place a view is read honours the text: counting, locating, key look-ups.
    void everyReadHonoursTheText() {
        Cursor& c = *m_store->contacts();
        c.setIndexName(Contact::UniqueIndex);
        c.setFilter(Filter::containing("hans"));
        c.setFiltered(true);
        QCOMPARE(c.recordCount(), 1);
        QVERIFY(c.locate({Contact::LastName}, {"Müller"}));
        QVERIFY(!c.locate({Contact::LastName}, {"Smith"}));
        auto table = c.table();
        const QList<int> key{0, 1, 2};
        QCOMPARE(table->keyMap(key, c.filter()).size(), 1);
        const QVector<RowId> found =
            table->lookupKeys(key, {{"Smith", "Ann", "555-0100"}, {"Müller", "Hans", ""}}, c.filter());
        QCOMPARE(found.at(0), RowId(0));
        QVERIFY(found.at(1) != 0);
        QCOMPARE(table->findRows({Contact::FirstName}, {"Hans"}, Filter::containing("zz")).size(), 0);
        QCOMPARE(table->findRows({Contact::FirstName}, {"Hans"}, Filter::containing("koln")).size(), 1);
    }
};

QTEST_MAIN(TestQuickFilter)
#include "tst_quickfilter.moc"
