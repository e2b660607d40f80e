// The main window on generated contacts: start-up to the first screen, a title click, a category,
// marking the selection, restoring a saved view and scrolling the grid from top to bottom, beside
// the sqlite3 shell on the same data.
#include "app/ContactGrid.h"
#include "app/ContactGridModel.h"
#include "app/GridSelection.h"
#include "app/KestrumStartup.h"
#include "app/MainWindow.h"
#include "bench/BenchUtil.h"
#include "bench/ContactGenerator.h"
#include "common/Clock.h"
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>
#include <algorithm>
#include <memory>
#include <vector>

using namespace ks;
using namespace ks::bench;

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    const int n = contactCount(argc, argv);
    QTemporaryDir dir;
    const QString peerDb = dir.filePath(QStringLiteral("peer.db"));
    ContactGenerator::fillTableWithPeerCopy(dir.path(), n, peerDb);
    {
        QFile ini(dir.filePath(QStringLiteral("KESTRUM.INI")));
        if (ini.open(QIODevice::WriteOnly))
            ini.write("[Options]\r\nDisplaySplashAtStartup=0\r\n[TipSettings]\r\nDisplayAtStartup=0\r\n");
    }
    setProgramDirectory(dir.path());
    ScriptedPrompt::installNew();
    // The splash wait is not part of the figure: time moves only when the program sleeps.
    Clock::install(std::make_unique<ManualClock>(QDateTime(QDate(2024, 1, 1), QTime(10, 0, 0))));

    // Open the table and show the first screen; closing (the sort index goes, the stored one it
    // replaced comes back) is a figure of its own.
    std::unique_ptr<KestrumStartup> started;
    std::vector<double> closes;
    auto closeStarted = [&] {
        if (!started)
            return;
        QElapsedTimer t;
        t.start();
        started->mainWindow()->close();
        started.reset();
        closes.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
    };
    const double open = medianSeconds(
        5,
        [&] {
            started = std::make_unique<KestrumStartup>();
            if (started->start() != KestrumStartup::Outcome::Running)
                std::abort();
            QApplication::processEvents();
        },
        closeStarted);
    closeStarted();
    std::sort(closes.begin(), closes.end());
    report(QStringLiteral("window_open_first_screen"), open, QStringLiteral("s"));
    report(QStringLiteral("window_close"), closes.at(closes.size() / 2), QStringLiteral("s"));

    KestrumStartup s;
    if (s.start() != KestrumStartup::Outcome::Running)
        return 1;
    MainWindow& w = *s.mainWindow();
    Cursor& cur = *w.data().contacts();
    const ContactGridModel& model = w.grid().gridModel();
    const int cityColumn = model.columnOfField(Contact::City);
    const int lastColumn = model.columnOfField(Contact::LastName);

    const Timing click = medianTimings(
        5,
        [&] {
            w.onTitleClicked(cityColumn);
            QApplication::processEvents();
        },
        [&] { w.onTitleClicked(lastColumn); });
    const Timing peerIndex = sqliteMedianTimings(
        5, peerDb,
        QStringLiteral(
            "CREATE INDEX peer ON Kestrum95(upper(substr(City,1,80)), upper(substr(Category,1,20)));"),
        QStringLiteral("DROP INDEX IF EXISTS peer;"));
    report(QStringLiteral("window_title_click_city"), click.wall, QStringLiteral("s"));
    report(QStringLiteral("sqlite_create_index"), peerIndex.wall, QStringLiteral("s"));
    reportRatio(QStringLiteral("window_title_click_city_vs_sqlite"), click.wall, peerIndex.wall);
    // Against the plain columns: the language-aware keys must not cost more than twice that.
    const Timing peerPlainIndex =
        sqliteMedianTimings(5, peerDb, QStringLiteral("CREATE INDEX peer ON Kestrum95(City, Category);"),
                            QStringLiteral("DROP INDEX IF EXISTS peer;"));
    report(QStringLiteral("sqlite_create_index_plain"), peerPlainIndex.wall, QStringLiteral("s"));
    reportRatio(QStringLiteral("window_title_click_city_vs_sqlite_plain"), click.wall, peerPlainIndex.wall);
    // The same in processor time, which other programs on the machine do not inflate.
    report(QStringLiteral("window_title_click_city_cpu"), click.cpu, QStringLiteral("s"));
    report(QStringLiteral("sqlite_create_index_plain_cpu"), peerPlainIndex.cpu, QStringLiteral("s"));
    reportRatio(QStringLiteral("window_title_click_city_cpu_vs_sqlite_plain"), click.cpu, peerPlainIndex.cpu);

    const double category = medianSeconds(
        5,
        [&] {
            w.setCategoryText(QStringLiteral("Friends"));
            QApplication::processEvents();
        },
        [&] { w.setCategoryText(Contact::AllCategories); });
    report(QStringLiteral("window_apply_category"), category, QStringLiteral("s"));
    w.setCategoryText(Contact::AllCategories);

    // 1,000 selected rows spread over the view.
    auto select1000 = [&] {
        w.grid().selection().clear();
        const int count = cur.recordCount();
        for (int i = 0; i < 1000 && i < count; ++i)
            w.selectRowId(cur.rowIdAt(static_cast<int>(qint64(i) * count / 1000)));
    };
    select1000();
    const double mark = medianSeconds(
        5, [&] { w.markSelection(); }, [&] { cur.table()->setFieldForAll(Contact::RealPrint, QVariant()); });
    const double peerUpdate = sqliteMedian(
        5, peerDb, QStringLiteral("BEGIN; UPDATE Kestrum95 SET RealPrint = (rowid % 100 = 0); COMMIT;"),
        QStringLiteral("UPDATE Kestrum95 SET RealPrint = NULL;"));
    report(QStringLiteral("window_mark_selection"), mark, QStringLiteral("s"));
    report(QStringLiteral("sqlite_update_all"), peerUpdate, QStringLiteral("s"));
    reportRatio(QStringLiteral("window_mark_selection_vs_sqlite"), mark, peerUpdate);

    const double restore = medianSeconds(
        5,
        [&] {
            w.restoreView();
            QApplication::processEvents();
        },
        [&] {
            select1000();
            if (!w.saveView())
                std::abort();
            cur.last();
        });
    report(QStringLiteral("window_restore_view_1000_selected"), restore, QStringLiteral("s"));

    // The whole view a page at a time, each page drawn as the user would see it: the worst page is
    // what feels like a stall. Only the rows on screen are read.
    w.setCategoryText(Contact::AllCategories);
    ContactGrid& grid = w.grid();
    QScrollBar* bar = grid.verticalScrollBar();
    bar->setValue(0);
    QApplication::processEvents();
    std::vector<double> pages;
    for (int value = 0;; value += qMax(1, bar->pageStep())) {
        QElapsedTimer t;
        t.start();
        bar->setValue(qMin(value, bar->maximum()));
        grid.viewport()->repaint();
        pages.push_back(static_cast<double>(t.nsecsElapsed()) / 1e6);
        if (value >= bar->maximum())
            break;
    }
    const double worstPage = *std::max_element(pages.begin(), pages.end());
    std::sort(pages.begin(), pages.end());
    report(QStringLiteral("window_scroll_pages"), static_cast<double>(pages.size()), QStringLiteral("pages"));
    report(QStringLiteral("window_scroll_median_page"), pages.at(pages.size() / 2), QStringLiteral("ms"));
    report(QStringLiteral("window_scroll_p99_page"), pages.at(pages.size() * 99 / 100), QStringLiteral("ms"));
    report(QStringLiteral("window_scroll_worst_page"), worstPage, QStringLiteral("ms"));
    report(QStringLiteral("window_peak_memory"), peakMemoryMb(), QStringLiteral("MB"));
    w.close();
    return 0;
}
