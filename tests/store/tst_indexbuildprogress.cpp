#include "common/Clock.h"
#include "common/ScriptedPrompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Filter.h"
#include "support/ContactFixtures.h"
#include "support/SearchIndexCheck.h"
#include "support/SteppingClock.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

namespace {

constexpr int Rows = 3000;

} // namespace

class TestIndexBuildProgress : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    // Opens the store as the program's start does, with what it told of the build.
    QList<QPair<qint64, qint64>> openStore(std::unique_ptr<ContactStore>& store) {
        store = std::make_unique<ContactStore>(m_dir->path());
        QList<QPair<qint64, qint64>> told;
        connect(store.get(), &ContactStore::searchIndexBuilding, this,
                [&told](qint64 done, qint64 total) { told << qMakePair(done, total); });
        store->openTables();
        return told;
    }

private slots:
    // A table of Rows people, written by another tool, with row ids that leave gaps (negative,
    // sparse, one near the top) for the runs of the build to cross.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        ScriptedPrompt::installNew();
        Clock::install(std::make_unique<kstest::SteppingClock>(150));
        {
            std::unique_ptr<ContactStore> store;
            openStore(store);
        }
        const auto r = kstest::sqliteShell(
            m_dir->path(),
            QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                           "WHERE i < %1) INSERT INTO Kestrum95 (rowid, \"Business or Last "
                           "Name\", City) SELECT CASE WHEN i = 1 THEN -7 WHEN i = %1 THEN "
                           "4611686018427387904 ELSE i * 3 END, 'Name' || i, 'Town' || i || 'x' FROM n;")
                .arg(Rows));
        QVERIFY2(r.status == 0, qPrintable(r.err));
    }
    void cleanup() {
        Clock::install(nullptr);
        m_dir.reset();
    }

    void onlyABuildTellsItsProgress_data() {
        QTest::addColumn<QString>("sql");
        QTest::addColumn<bool>("builds");
        QTest::newRow("index whole") << "" << false;
        QTest::newRow("a few rows written outside")
            << "UPDATE Kestrum95 SET Notes = 'Elsewhere' WHERE rowid < 40" << false;
        QTest::newRow("index dropped")
            << "DROP TRIGGER ks_text_added; DROP TRIGGER ks_text_changed; DROP TRIGGER ks_text_removed; "
               "DROP TABLE ks_text_dirty; DROP TABLE ks_text; DROP VIEW ks_text_source;"
            << true;
        QTest::newRow("index damaged") << "DROP TABLE ks_text_docsize" << true;
        QTest::newRow("every row written outside") << "UPDATE Kestrum95 SET Notes = 'Elsewhere'" << true;
    }
    void onlyABuildTellsItsProgress() {
        QFETCH(QString, sql);
        QFETCH(bool, builds);
        { // the rows the other tool wrote are caught up, without telling
            std::unique_ptr<ContactStore> store;
            QCOMPARE(openStore(store), {});
        }
        if (!sql.isEmpty()) {
            const auto r = kstest::sqliteShell(m_dir->path(), sql);
            QVERIFY2(r.status == 0, qPrintable(r.err));
        }
        std::unique_ptr<ContactStore> store;
        const auto told = openStore(store);
        if (!builds) {
            QCOMPARE(told, {});
            return;
        }
        // Rising from 0 to every row, with something between when the build takes its time.
        QVERIFY2(told.size() > 2, qPrintable(QString::number(told.size())));
        QCOMPARE(told.first(), qMakePair(qint64(0), qint64(Rows)));
        QCOMPARE(told.last(), qMakePair(qint64(Rows), qint64(Rows)));
        for (int i = 1; i < told.size(); ++i) {
            QVERIFY(told.at(i).first > told.at(i - 1).first);
            QCOMPARE(told.at(i).second, qint64(Rows));
        }
        // Every row in the index once, those at the gaps too.
        QCOMPARE(
            kstest::lastNamesInKeyOrder(store->connection(), Filter::containing(QStringLiteral("town1x"))),
            QStringList{"Name1"});
        QCOMPARE(
            kstest::lastNamesInKeyOrder(store->connection(), Filter::containing(QStringLiteral("town3000x"))),
            QStringList{"Name3000"});
        store.reset();
        QVERIFY(kstest::searchIndexIntact(m_dir->path()));
    }

    // However long the build, the listener hears of it no more often than the time allows.
    void aQuickBuildTellsOnlyStartAndEnd() {
        Clock::install(std::make_unique<ManualClock>(QDateTime(QDate(2024, 3, 1), QTime(9, 0))));
        const auto r = kstest::sqliteShell(m_dir->path(), "DROP TABLE ks_text_data");
        QVERIFY2(r.status == 0, qPrintable(r.err));
        std::unique_ptr<ContactStore> store;
        const QList<QPair<qint64, qint64>> expected{{0, Rows}, {Rows, Rows}};
        QCOMPARE(openStore(store), expected);
    }
};

QTEST_MAIN(TestIndexBuildProgress)
#include "tst_indexbuildprogress.moc"
