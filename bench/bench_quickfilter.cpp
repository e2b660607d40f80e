// Quick-filter figures on generated contacts: building the text search index beside the sqlite3
// shell building the same FTS5 table, its size on disk, keystrokes through the cursor in the
// grid's order, and an import with and without the index (and the rows it leaves waiting).
#include "bench/BenchUtil.h"
#include "bench/ContactGenerator.h"
#include "store/ContactSchema.h"
#include "store/SearchIndexCatchUp.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cstdio>
#include <sqlite3.h>

using namespace ks;
using namespace ks::bench;

namespace {

QString shellOutput(const QString& db, const QString& sql) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db, sql});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// Takes the index out of the file with a connection of its own, as another tool would.
void dropIndex(const QString& file) {
    sqlite3* db = nullptr;
    sqlite3_open(file.toUtf8().constData(), &db);
    sqlite3_exec(db,
                 "DROP TRIGGER IF EXISTS ks_text_added; DROP TRIGGER IF EXISTS ks_text_changed; "
                 "DROP TRIGGER IF EXISTS ks_text_removed; DROP TABLE IF EXISTS ks_text_dirty; "
                 "DROP TABLE IF EXISTS ks_text; DROP VIEW IF EXISTS ks_text_source;",
                 nullptr, nullptr, nullptr);
    sqlite3_close(db);
}

// The 20 fields joined as one text, for the shell's own FTS5 table.
QString peerText() {
    QStringList parts;
    for (const QString& f : Contact::scanFieldNames())
        parts << QStringLiteral("coalesce(\"%1\",'')").arg(f);
    return parts.join(QStringLiteral(" || char(31) || "));
}

// One keystroke: the filter set, the view built in the grid's order, the first screen read.
void keystroke(Cursor& c, const QString& text) {
    c.setFilter(Filter::containing(text));
    c.first();
    const int rows = qMin(c.recordCount(), 40);
    for (int r = 0; r < rows; ++r)
        (void)c.valueAt(r, 0);
}

// Keystrokes take fractions of a millisecond: more digits than report() gives.
void reportPrecise(const char* name, double seconds) {
    std::printf("%s: %.6f s\n", name, seconds);
    std::fflush(stdout);
}

void appendContacts(Cursor& c, int count) {
    ContactGenerator g(7);
    c.disableControls(); // one transaction, as an import
    for (int i = 0; i < count; ++i) {
        const QStringList vals = g.contact(1000000 + i);
        c.append();
        for (int f = 0; f < vals.size(); ++f)
            c.setValue(f, vals.at(f));
        c.post();
    }
    c.enableControls();
}

} // namespace

void measureIndex(const QString& dirPath, const QString& file, const QString& peerDb, int n, int runs) {
    Connection conn(dirPath);
    Cursor c(conn, Contact::TableFile);
    c.open();
    auto table = c.table();
    // A rare word: five contacts of many.
    QVector<RowId> rare;
    for (int i = 1; i <= 5; ++i)
        rare << RowId(qint64(i) * n / 6);
    table->setFieldForRows(Contact::User3, QStringLiteral("Quetzalcoatl"), rare);

    // Building the index from scratch, beside the shell's FTS5 table of the same kind over the
    // same fields joined (unfolded), and beside the shell's default FTS5 table (with positions).
    const double build = medianSeconds(
        runs, [&] { table->enableTextIndex(); }, [&] { dropIndex(file); });
    const QString peerSql =
        QStringLiteral("CREATE VIRTUAL TABLE f USING fts5(t, tokenize='trigram case_sensitive 1', "
                       "detail=none); INSERT INTO f(rowid, t) SELECT rowid, %1 FROM Kestrum95;")
            .arg(peerText());
    const double peerBuild = sqliteMedian(runs, peerDb, peerSql, QStringLiteral("DROP TABLE IF EXISTS f;"));
    const double peerFullBuild = sqliteMedian(
        runs, peerDb,
        QStringLiteral("CREATE VIRTUAL TABLE g USING fts5(t, tokenize='trigram'); INSERT INTO g(rowid, t) "
                       "SELECT rowid, %1 FROM Kestrum95;")
            .arg(peerText()),
        QStringLiteral("DROP TABLE IF EXISTS g;")); // g stays for the count below
    // What every start pays: the index checked whole and nothing to catch up.
    const double openCheck = medianSeconds(5, [&] { table->enableTextIndex(); });
    report(QStringLiteral("quick_filter_index_build"), build, QStringLiteral("s"));
    reportPrecise("quick_filter_start_check", openCheck);
    report(QStringLiteral("quick_filter_index_build_sqlite"), peerBuild, QStringLiteral("s"));
    reportRatio(QStringLiteral("quick_filter_index_build_vs_sqlite"), build, peerBuild);
    report(QStringLiteral("quick_filter_index_build_sqlite_default_fts5"), peerFullBuild,
           QStringLiteral("s"));
    reportRatio(QStringLiteral("quick_filter_index_build_vs_sqlite_default_fts5"), build, peerFullBuild);

    // Size on disk, by the pages each part holds.
    const auto pages = [&](const QString& where) {
        return shellOutput(file,
                           QStringLiteral("SELECT coalesce(sum(pgsize),0) FROM dbstat WHERE %1").arg(where))
            .toDouble();
    };
    const double indexBytes = pages(QStringLiteral("name LIKE 'ks_text%'"));
    const double tableBytes = pages(QStringLiteral("name = 'Kestrum95'"));
    const double fileBytes = pages(QStringLiteral("name NOT LIKE 'ks_text%'"));
    report(QStringLiteral("quick_filter_index_size"), indexBytes / 1048576.0, QStringLiteral("MB"));
    report(QStringLiteral("quick_filter_table_size"), tableBytes / 1048576.0, QStringLiteral("MB"));
    reportRatio(QStringLiteral("quick_filter_index_size_vs_table"), indexBytes, tableBytes);
    reportRatio(QStringLiteral("quick_filter_index_size_vs_table_with_indexes"), indexBytes, fileBytes);

    // Keystrokes in the grid's order (the sort index on last name and category).
    table->createIndex(
        IndexDef{Contact::SortIndex, {}, {{Contact::LastName, 80}, {Contact::Category, 20}}, false, false});
    c.setIndexName(Contact::SortIndex);
    c.setFiltered(true);
    const QString word = QStringLiteral("quetzalcoatl");
    double worst = 0;
    for (int len = 3; len <= word.size(); ++len)
        worst = qMax(worst, medianSeconds(5, [&] { keystroke(c, word.left(len)); }));
    const double rareTime = medianSeconds(5, [&] { keystroke(c, word); });
    std::printf("quick_filter_rare_matches: %d\n", c.recordCount());
    reportPrecise("quick_filter_keystroke", rareTime);
    reportPrecise("quick_filter_keystroke_worst_prefix", worst);
    // The word nearest a fifth of the contacts among common ones.
    QString common;
    int commonCount = -1;
    for (const char* w : {"usa", "family", "street", "son", "main", "lunch", "555-1", "ber", "on"}) {
        c.setFilter(Filter::containing(QString::fromUtf8(w)));
        const int count = c.recordCount();
        if (commonCount < 0 || qAbs(count - n / 5) < qAbs(commonCount - n / 5)) {
            common = QString::fromUtf8(w);
            commonCount = count;
        }
    }
    const double commonTime = medianSeconds(5, [&] { keystroke(c, common); });
    std::printf("quick_filter_common_word: %s (%.1f %% of the contacts)\n", qPrintable(common),
                100.0 * commonCount / n);
    reportPrecise("quick_filter_common_word", commonTime);
    // The shell's own FTS5 table (g, left by the build above) counting the same word's rows.
    const double peerCommon = sqliteMedian(
        5, peerDb,
        QStringLiteral(
            "SELECT count(*) FROM Kestrum95 WHERE rowid IN (SELECT rowid FROM g WHERE g MATCH '\"%1\"');")
            .arg(common));
    report(QStringLiteral("quick_filter_common_word_sqlite_count"), peerCommon, QStringLiteral("s"));
    reportPrecise("quick_filter_one_character", medianSeconds(3, [&] { keystroke(c, QStringLiteral("q")); }));
    reportPrecise("quick_filter_two_characters",
                  medianSeconds(3, [&] { keystroke(c, QStringLiteral("qu")); }));
}

void measureImport(const QString& file, int n, int runs) {
    // An import-sized append into the full table, without the index and with it.
    const int added = qMin(n, 100000);
    QTemporaryDir importDir;
    const QString importFile = QDir(importDir.path()).filePath(Contact::TableFile);
    const auto importRun = [&](bool withIndex) {
        return medianTimings(
            runs,
            [&] {
                Connection ic(importDir.path());
                Cursor ik(ic, Contact::TableFile);
                ik.open();
                appendContacts(ik, added);
            },
            [&] {
                QFile::remove(importFile);
                QFile::remove(importFile + QStringLiteral("-wal"));
                QFile::remove(importFile + QStringLiteral("-shm"));
                QFile::copy(file, importFile);
                if (!withIndex)
                    dropIndex(importFile);
            });
    };
    // Processor time beside the wall clock: the machine may be shared.
    const Timing importPlain = importRun(false);
    const Timing importIndexed = importRun(true);
    report(QStringLiteral("quick_filter_import_without_index"), importPlain.wall, QStringLiteral("s"));
    report(QStringLiteral("quick_filter_import_with_index"), importIndexed.wall, QStringLiteral("s"));
    report(QStringLiteral("quick_filter_import_index_cost"), importIndexed.wall - importPlain.wall,
           QStringLiteral("s"));
    reportRatio(QStringLiteral("quick_filter_import_with_vs_without_index"), importIndexed.wall,
                importPlain.wall);
    // The rows that import left waiting outside the index: keystrokes read them meanwhile, then
    // they are folded in, a step at a time, as the program does while idle.
    {
        Connection ic(importDir.path());
        Cursor ik(ic, Contact::TableFile);
        ik.open();
        ik.setFiltered(true);
        reportPrecise("quick_filter_keystroke_rows_waiting",
                      medianSeconds(5, [&] { keystroke(ik, QStringLiteral("quetzalcoatl")); }));
        reportPrecise("quick_filter_common_word_rows_waiting",
                      medianSeconds(3, [&] { keystroke(ik, QStringLiteral("555-1")); }));
        const auto table = ik.table();
        int steps = 0;
        const double foldIn = medianSeconds(1, [&] {
            while (table->foldWaitingIntoTextIndex(SearchIndexCatchUp::StepRows))
                ++steps;
        });
        report(QStringLiteral("quick_filter_import_folded_in_later"), foldIn, QStringLiteral("s"));
        std::printf("quick_filter_import_fold_in_steps: %d\n", steps + 1);
    }
    report(QStringLiteral("quick_filter_import_without_index_cpu"), importPlain.cpu, QStringLiteral("s"));
    report(QStringLiteral("quick_filter_import_with_index_cpu"), importIndexed.cpu, QStringLiteral("s"));
    reportRatio(QStringLiteral("quick_filter_import_with_vs_without_index_cpu"), importIndexed.cpu,
                importPlain.cpu);
}

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = contactCount(argc, argv);
    const int runs = n > 100000 ? 1 : 3;
    QTemporaryDir dir;
    const QString peerDb = dir.filePath(QStringLiteral("peer.db"));
    ContactGenerator::fillTableWithPeerCopy(dir.path(), n, peerDb);
    const QString file = QDir(dir.path()).filePath(Contact::TableFile);
    measureIndex(dir.path(), file, peerDb, n, runs);
    measureImport(file, n, runs);
    report(QStringLiteral("quick_filter_peak_memory"), peakMemoryMb(), QStringLiteral("MB"));
    return 0;
}
