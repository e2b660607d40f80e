// Contact management figures on generated contacts: the search dialog's search beside the sqlite3
// shell and grep, removing many selected contacts, and saving one edited contact.
#include "bench/BenchUtil.h"
#include "bench/ContactGenerator.h"
#include "common/ScriptedPrompt.h"
#include "contacts/ContactCommands.h"
#include "contacts/ContactEditDialog.h"
#include "contacts/ContactHost.h"
#include "search/ContactSearch.h"
#include "search/MatchTableModel.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/UndoSnapshot.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QSet>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <functional>
#include <memory>
#include <vector>

using namespace ks;
using namespace ks::bench;

namespace {

// The main window reduced to what removal needs: a category box and a selection.
class BenchHost : public ViewHost, public ContactHost {
public:
    explicit BenchHost(Cursor& c) : cur(c) {}
    Cursor& cur;
    QString category = Contact::AllCategories;
    QVector<RowId> selection;

    QString categoryText() const override { return category; }
    void setCategoryText(const QString& text) override {
        category = text;
        cur.setFiltered(text != Contact::AllCategories);
    }
    void selectAllCategories() override { setCategoryText(Contact::AllCategories); }
    QVector<RowId> selectedRowIds() const override { return selection; }
    void selectRowId(RowId id) override { selection << id; }
    void selectCurrentRow() override { selection << cur.currentRowId(); }
    void reapplySortOrder() override {}
    void focusSortColumn() override {}
    void copyCategoryList() override {}
    void setRowsSelected(const QVector<RowId>& ids, bool selected) override {
        if (selected) {
            selection << ids;
            return;
        }
        const QSet<RowId> drop(ids.begin(), ids.end());
        selection.removeIf([&](RowId id) { return drop.contains(id); });
    }
};

QString likeOverAllFields(const QString& text) {
    QStringList terms;
    QString pattern = text;
    pattern.replace(QLatin1Char('\''), QStringLiteral("''"));
    for (const QString& f : Contact::scanFieldNames())
        terms << QStringLiteral("\"%1\" LIKE '%%2%'").arg(f, pattern);
    return QStringLiteral(".output /dev/null\nSELECT rowid FROM Kestrum95 WHERE %1 ORDER BY 1;")
        .arg(terms.join(QStringLiteral(" OR ")));
}

double grepSeconds(const QString& text, const QString& csv) {
    return medianSeconds(5, [&] {
        QProcess p;
        p.start(QStringLiteral("grep"), {QStringLiteral("-c"), QStringLiteral("-i"), text, csv});
        p.waitForFinished(-1);
    });
}

} // namespace

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    ScriptedPrompt* prompt = ScriptedPrompt::installNew();
    const int n = contactCount(argc, argv);
    QTemporaryDir dir;
    const QString pristine = dir.filePath(QStringLiteral("pristine"));
    QDir().mkpath(pristine);
    const QString peerDb = dir.filePath(QStringLiteral("peer.db"));
    ContactGenerator::fillTableWithPeerCopy(pristine, n, peerDb);
    const QString csv = dir.filePath(QStringLiteral("contacts.csv"));
    ContactGenerator::writeCsv(csv, n);

    const QString work = dir.filePath(QStringLiteral("work"));
    auto freshCopy = [&] {
        QDir(work).removeRecursively();
        QDir().mkpath(work);
        QFile::copy(QDir(pristine).filePath(Contact::TableFile), QDir(work).filePath(Contact::TableFile));
    };
    freshCopy();
    auto data = std::make_unique<ContactStore>(work);
    data->openTables();
    data->buildCategoryList();

    // The search dialog's search: every field, any case, one row per record with its cells read.
    ContactSearch search(*data);
    MatchTableModel model;
    QList<MatchColumn> columns;
    for (const QString& f : Contact::scanFieldNames())
        if (f != Contact::Notes)
            columns << MatchColumn{f, f};
    model.setColumns(columns);
    auto runSearch = [&](const QString& text, int cellRows) {
        model.setMatches(search.source(), search.find({text, true, {}, false}));
        for (int r = 0; r < qMin(cellRows, model.matchCount()); ++r)
            for (int c = 0; c < model.columnCount(); ++c)
                (void)model.data(model.index(r, c));
    };

    // One search with its figures beside the peers; `extra` times one more thing given the
    // number of matches and is reported as contacts_search_<label>_<extraName>.
    auto searchFigures = [&](const QString& label, const QString& text, int cellRows,
                             const QString& extraName, const std::function<double(int)>& extra) {
        const double searched = medianSeconds(5, [&] { runSearch(text, cellRows); });
        const int matches = model.matchCount();
        const double extraSeconds = extra(matches);
        const double peer = sqliteMedian(5, peerDb, likeOverAllFields(text));
        const double grep = grepSeconds(text, csv);
        report(QStringLiteral("contacts_search_%1_matches").arg(label), matches, QStringLiteral("rows"));
        report(QStringLiteral("contacts_search_%1").arg(label), searched, QStringLiteral("s"));
        report(QStringLiteral("contacts_search_%1_%2").arg(label, extraName), extraSeconds,
               QStringLiteral("s"));
        report(QStringLiteral("sqlite_like_20_fields_%1").arg(label), peer, QStringLiteral("s"));
        report(QStringLiteral("grep_csv_%1").arg(label), grep, QStringLiteral("s"));
        reportRatio(QStringLiteral("contacts_search_%1_vs_sqlite_like").arg(label), searched, peer);
        reportRatio(QStringLiteral("contacts_search_%1_vs_grep").arg(label), searched, grep);
    };

    const QString rare = ContactGenerator().contact(n / 2).at(2); // one contact's phone
    searchFigures(QStringLiteral("rare"), rare, 1000, QStringLiteral("table_scan_only"), [&](int) {
        return medianSeconds(5, [&] { (void)search.find({rare, true, {}, false}); });
    });
    // A common text: a fifth of the table or more. The dialog reads the cells of the rows it shows.
    const QString common = QStringLiteral("li");
    searchFigures(QStringLiteral("many"), common, 40, QStringLiteral("every_cell_read"),
                  [&](int matches) { return medianSeconds(3, [&] { runSearch(common, matches); }); });
    model.clear();

    // Saving one edited contact through the edit dialog, category list rebuild included.
    {
        BenchHost host(*data->contacts());
        JobFrame frame(*data, host);
        ContactEditDialog form(*data);
        Cursor& main = *data->contacts();
        main.gotoRowId(main.rowIdAt(n / 3));
        main.edit();
        form.show();
        auto* city = form.findChild<QLineEdit*>(QStringLiteral("edtCity"));
        auto* save = form.findChild<QPushButton*>(QStringLiteral("btnSave"));
        int round = 0;
        const double saveOne = medianSeconds(
            7, [&] { save->click(); }, [&] { city->setText(QStringLiteral("Shelbyville %1").arg(++round)); });
        form.close();
        if (!prompt->messages.isEmpty())
            std::abort();
        report(QStringLiteral("contacts_save_one_edit"), saveOne, QStringLiteral("s"));
    }

    // Removing 10,000 selected contacts (asked once, one transaction, category list rebuilt).
    std::unique_ptr<BenchHost> host;
    std::unique_ptr<JobFrame> frame;
    std::unique_ptr<ContactEditDialog> form;
    std::unique_ptr<ContactCommands> commands;
    const int removeCount = qMin(10000, n / 2);
    const double remove = medianSeconds(
        3, [&] { commands->removeSelected(); },
        [&] {
            commands.reset();
            form.reset();
            frame.reset();
            host.reset();
            data.reset();
            freshCopy();
            data = std::make_unique<ContactStore>(work);
            data->openTables();
            data->buildCategoryList();
            host = std::make_unique<BenchHost>(*data->contacts());
            frame = std::make_unique<JobFrame>(*data, *host);
            form = std::make_unique<ContactEditDialog>(*data);
            commands = std::make_unique<ContactCommands>(*data, *host, *host, *frame, *form);
            const Cursor& c = *data->contacts();
            const int step = c.recordCount() / removeCount;
            for (int i = 0; i < removeCount; ++i)
                host->selection << c.rowIdAt(i * step);
        });
    if (data->contacts()->table()->rowCount() != n - removeCount)
        std::abort();
    report(QStringLiteral("contacts_remove_10000_selected"), remove, QStringLiteral("s"));

    // The undo copy kept before every bulk change, and putting it back; beside the sqlite3 shell
    // copying the same data with VACUUM INTO.
    {
        UndoSnapshot undo(data->connection());
        const double keep = medianSeconds(5, [&] { undo.keep(QStringLiteral("bench")); });
        const double back = medianSeconds(
            3, [&] { undo.restore(); }, [&] { undo.keep(QStringLiteral("bench")); });
        std::vector<double> peerTimes;
        for (int i = 0; i < 5; ++i)
            peerTimes.push_back(sqliteSeconds(
                peerDb,
                QStringLiteral("VACUUM INTO '%1';").arg(dir.filePath(QStringLiteral("copy%1.db").arg(i)))));
        std::sort(peerTimes.begin(), peerTimes.end());
        const double peer = peerTimes.at(peerTimes.size() / 2);
        if (data->contacts()->table()->rowCount() != n - removeCount)
            std::abort();
        report(QStringLiteral("contacts_undo_snapshot"), keep, QStringLiteral("s"));
        report(QStringLiteral("contacts_undo_restore"), back, QStringLiteral("s"));
        report(QStringLiteral("sqlite_vacuum_into"), peer, QStringLiteral("s"));
        reportRatio(QStringLiteral("contacts_undo_snapshot_vs_sqlite"), keep, peer);
    }
    report(QStringLiteral("contacts_peak_memory"), peakMemoryMb(), QStringLiteral("MB"));
    return 0;
}
