#include "duplicates/engine/ContactMerge.h"
#include "duplicates/engine/DuplicateFinder.h"
#include "store/ContactStore.h"
#include "store/UndoSnapshot.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"

#include <QtTest>

using namespace ks;

namespace {

// A contact written "label|last|first|home phone|business phone|alternate phone|e-mail|notes"; the
// label goes to User 3 so that groups can be read back by it.
void addLine(ContactStore& store, const QString& line) {
    const QStringList v = line.split('|');
    const QStringList fields{Contact::User3,     Contact::LastName,      Contact::FirstName,
                             Contact::HomePhone, Contact::BusinessPhone, Contact::AlternatePhone,
                             Contact::EMail,     Contact::Notes};
    QList<QPair<QString, QString>> values;
    for (int i = 0; i < v.size() && i < fields.size(); ++i)
        values << qMakePair(fields.at(i), v.at(i));
    kstest::addContact(store, values);
}

} // namespace

class TestDuplicates : public kstest::ContactStoreTestCase {
    Q_OBJECT

    QString labelOf(RowId id) {
        return cur().table()->readTexts({id}, {cur().table()->fieldIndex(Contact::User3)}).value(0).value(0);
    }
    // Each group as its labels joined by '+' and what ties it, e.g. "a+b name,phone".
    QStringList describe(const QVector<DuplicateGroup>& groups) {
        QStringList out;
        for (const DuplicateGroup& group : groups) {
            QStringList labels;
            for (RowId id : group.rows)
                labels << labelOf(id);
            QStringList why;
            if (group.sameName)
                why << "name";
            if (group.sameEMail)
                why << "email";
            if (group.samePhone)
                why << "phone";
            out << labels.join('+') + ' ' + why.join(',');
        }
        return out;
    }
    int rowCount() { return int(cur().table()->rowCount()); }

private slots:
    void init() { openStore(); }
    void cleanup() { closeStore(); }

    void findsPlantedDuplicates_data() {
        QTest::addColumn<QStringList>("contacts");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("case and accents")
            << QStringList{"a|Müller|Hans", "b|MULLER|hans", "c|Mueller|Hans"} << QStringList{"a+b name"};
        QTest::newRow("blanks and punctuation")
            << QStringList{"a|O'Brien|Mary Ann", "b|OBrien| MaryAnn ", "c|Brien|Mary Ann O"}
            << QStringList{"a+b name"};
        QTest::newRow("decomposed accents")
            << QStringList{"a|Zoe\u0301|Ann", "b|Zoé|Ann"} << QStringList{"a+b name"};
        QTest::newRow("mail address, any case")
            << QStringList{"a|Smith|John||||j.smith@x.org", "b|Smyth|Jon||||  J.Smith@X.ORG ",
                           "c|Smith|Jane||||jane@x.org", "d|Doe|Al||||not an address",
                           "e|Roe|Al||||not an address"}
            << QStringList{"a+b email"};
        QTest::newRow("phone digits across fields")
            << QStringList{"a|Acme Ltd||(555) 123-4567", "b|ACME Limited|||555.123.4567",
                           "c|Other|||||+1 555 123 4567"}
            << QStringList{"a+b phone"};
        QTest::newRow("short numbers are no key")
            << QStringList{"a|One||123", "b|Two||1-2-3", "c|Three||x 12"} << QStringList{};
        QTest::newRow("a chain is one group") << QStringList{"a|Lee|Kim||||kim@lee.org", "b|Lee|Kim|555 0101",
                                                             "c|Park|K|||555-0101|", "d|Nobody"}
                                              << QStringList{"a+b+c name,phone"};
        QTest::newRow("blank names alike are no key")
            << QStringList{"a|||0044", "b||| 0045", "c| | |0046"} << QStringList{};
        QTest::newRow("groups in name order")
            << QStringList{"z1|Zed|Al", "b1|Bee|Cy", "z2|ZED|AL", "b2|bee|cy", "b3|Bee|Cy|555 9999"}
            << QStringList{"b1+b2+b3 name", "z1+z2 name"};
    }
    void findsPlantedDuplicates() {
        QFETCH(QStringList, contacts);
        for (const QString& c : contacts)
            addLine(*g, c);
        QTEST(describe(DuplicateFinder(*cur().table()).find()), "groups");

        // Keys are counted by hash: when every key's hash is the same, only equal keys still meet.
        DuplicateFinder colliding(*cur().table());
        colliding.setKeyHash([](QStringView, quint64) { return quint64(7); });
        QTEST(describe(colliding.find()), "groups");
    }

    // A switchboard number shared by a whole office ties nobody together, and a chain of shared
    // values ends in groups small enough to compare side by side.
    void sharedValuesMakeNoHugeGroups() {
        for (int i = 0; i < 13; ++i)
            addLine(*g, QStringLiteral("office%1|Staff%1|Al||555 100 2000").arg(i));
        for (int i = 0; i < 30; ++i)
            addLine(*g, QStringLiteral("chain%1|Link%2|Bo|555 200 %3")
                            .arg(i)
                            .arg(i / 2)
                            .arg((i + 1) / 2, 4, 10, QLatin1Char('0')));
        QList<qsizetype> sizes;
        qsizetype grouped = 0;
        for (const DuplicateGroup& group : DuplicateFinder(*cur().table()).find()) {
            sizes << group.rows.size();
            grouped += group.rows.size();
            for (RowId id : group.rows)
                QVERIFY2(labelOf(id).startsWith(QLatin1String("chain")), qPrintable(labelOf(id)));
        }
        QCOMPARE(grouped, 30);
        QVERIFY2(*std::max_element(sizes.begin(), sizes.end()) <= 12,
                 qPrintable(QString::number(sizes.size())));
    }

    // Per-field choices, joined notes, one contact left; the undo brings the others back.
    void mergeAndUndo() {
        addLine(*g, "a|Smith|John|555 0101||||Met in Paris");
        addLine(*g, "b|SMITH|john|||555 0202|john@smith.org|Likes tea");
        addLine(*g, "c|Smith|Jon|555-0101|||j@smith.org|Met in Paris");
        addLine(*g, "d|Jones|Ann");
        const QVector<DuplicateGroup> groups = DuplicateFinder(*cur().table()).find();
        QCOMPARE(groups.size(), 1);
        ContactMerge merge(*cur().table(), groups.first().rows);
        const int first = int(merge.fieldNames().indexOf(Contact::FirstName));
        const int email = int(merge.fieldNames().indexOf(Contact::EMail));
        const int notes = int(merge.fieldNames().indexOf(Contact::Notes));
        const int alternate = int(merge.fieldNames().indexOf(Contact::AlternatePhone));
        QVERIFY(merge.differs(first));
        QVERIFY(merge.differs(int(merge.fieldNames().indexOf(Contact::HomePhone)))); // as written
        QVERIFY(!merge.differs(alternate));                                          // one value and blanks
        QCOMPARE(merge.mergedValue(alternate), QStringLiteral("555 0202"));
        QCOMPARE(merge.choice(notes), ContactMerge::kJoined);
        QCOMPARE(merge.mergedValue(notes), QStringLiteral("Met in Paris\r\nLikes tea"));
        merge.choose(email, 2);
        merge.choose(first, ContactMerge::kJoined); // only the notes can be joined
        QCOMPARE(merge.choice(first), 0);
        merge.apply(g->connection());

        QCOMPARE(rowCount(), 2);
        QCOMPARE(stored("Smith", Contact::EMail), QStringLiteral("j@smith.org"));
        QCOMPARE(stored("Smith", Contact::FirstName), QStringLiteral("John"));
        QCOMPARE(stored("Smith", Contact::AlternatePhone), QStringLiteral("555 0202"));
        QCOMPARE(stored("Smith", Contact::Notes), QStringLiteral("Met in Paris\r\nLikes tea"));
        QVERIFY(DuplicateFinder(*cur().table()).find().isEmpty());

        UndoSnapshot undo(g->connection());
        QCOMPARE(undo.change(), QStringLiteral("Merge Duplicates"));
        undo.restore();
        QCOMPARE(rowCount(), 4);
        QCOMPARE(DuplicateFinder(*cur().table()).find().size(), 1);
    }

    // The merged contact would take the name and phone of a contact outside the group: nothing
    // changes, the error says why and the undo copy of the last change stays.
    void failedMergeChangesNothing() {
        addLine(*g, "a|Smith|John|0101|||js@x.org");
        addLine(*g, "b|Smyth|Jon|0303|||js@x.org");
        addLine(*g, "c|Smyth|John|0101");
        ContactMerge merge(*cur().table(), DuplicateFinder(*cur().table()).find().value(0).rows);
        QCOMPARE(merge.contactCount(), 2);
        merge.choose(int(merge.fieldNames().indexOf(Contact::LastName)), 1);
        UndoSnapshot(g->connection()).keep("Import");
        try {
            merge.apply(g->connection());
            QFAIL("merged over another contact's key");
        } catch (const EngineError& e) {
            QCOMPARE(e.code(), EngineCode::DuplicateKey);
        }
        QCOMPARE(rowCount(), 3);
        QCOMPARE(stored("Smith", Contact::EMail), QStringLiteral("js@x.org"));
        QCOMPARE(UndoSnapshot(g->connection()).change(), QStringLiteral("Import")); // still the last change's
    }
};

QTEST_GUILESS_MAIN(TestDuplicates)
#include "tst_duplicates.moc"
