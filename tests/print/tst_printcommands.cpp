// The print commands inside the job frame, and the preview window, on a contact store over a
// temporary program directory.
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "print/engine/ReportLayouter.h"
#include "print/listings/LabelStyles.h"
#include "print/ui/PrintCommands.h"
#include "print/ui/ReportPreviewDialog.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/engine/Cursor.h"
#include "support/ContactFixtures.h"
#include "support/ContactStoreTestCase.h"
#include "support/ui/FakeMainWindow.h"
#include "support/ui/ModalScript.h"
#include "support/ui/WidgetDriver.h"

#include <QApplication>
#include <QDir>
#include <QLabel>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QTemporaryDir>
#include <QToolButton>
#include <QtTest>

using namespace ks;
using kstest::FakeMainWindow;

namespace {

// The texts of a finished job's first page that name people.
QStringList names(const ReportDocument& doc, const QStringList& among) {
    QStringList out;
    for (const ReportPage& page : doc.pages)
        for (const DisplayItem& item : page.items)
            for (const QString& n : among)
                if (item.text.startsWith(n))
                    out << item.text;
    return out;
}

const QStringList people{"Adams", "Baker", "Clark", "Davis", "Evans"};

} // namespace

class TestPrintCommands : public kstest::ContactStoreTestCase {
    Q_OBJECT
    FakeMainWindow* host = nullptr;
    std::unique_ptr<PrintCommands> print;
    QList<ReportDocument> printed;

    // What the user sees of the view: its rows, current record, selection, order.
    QString viewState() {
        return QStringLiteral("%1|%2|%3|%4|%5")
            .arg(host->viewNames().join(','), cur().text(Contact::LastName), host->selectedNames().join(','),
                 cur().indexName(), cur().indexFieldNames());
    }

private slots:
    void init() {
        openStore();
        setProgramDirectory(storeDir());
        using C = QList<QPair<QString, QString>>;
        const QStringList cats{"Work", "Home", "Work", "Work", "Home"};
        for (int i = 0; i < people.size(); ++i)
            kstest::addContact(*g, C{{Contact::LastName, people.at(people.size() - 1 - i)},
                                     {Contact::FirstName, QStringLiteral("F%1").arg(i)},
                                     {Contact::Category, cats.at(i)},
                                     {Contact::City, "Dayton"}});
        g->buildCategoryList();
        cur().setIndexName(Contact::UniqueIndex);
        cur().first();
        host = new FakeMainWindow(*g);
        print = std::make_unique<PrintCommands>(*g, *host, host->jobFrame(), nullptr);
        print->setPreviewer(
            [this](PrintJob job) { printed << ReportLayouter::layoutAll(job.layout, *job.source); });
        printed.clear();
    }
    void cleanup() {
        print.reset();
        delete host;
        closeStore();
    }

    void listingsCoverTheirScopeAndGiveTheViewBack_data() {
        QTest::addColumn<int>("listing");
        QTest::addColumn<bool>("selectedOnly");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("cards of the view")
            << int(Listing::Addresses) << false << QStringList{"Evans", "Clark", "Baker"};
        QTest::newRow("cards of the selection")
            << int(Listing::Addresses) << true << QStringList{"Evans", "Baker"};
        QTest::newRow("condensed by row key")
            << int(Listing::CondensedListing) << false << QStringList{"Baker", "Clark", "Evans"};
    }

    void listingsCoverTheirScopeAndGiveTheViewBack() {
        QFETCH(int, listing);
        QFETCH(bool, selectedOnly);
        QFETCH(QStringList, expected);
        host->setCategoryText(QStringLiteral("Work"));
        cur().setIndexFieldNames(Contact::Category); // ties in the order added: Evans, Clark, Baker
        cur().first();
        host->selection = {idOf("Evans"), idOf("Baker")};
        cur().gotoRowId(idOf("Clark"));
        const QString before = viewState();
        print->printListing(Listing(listing), selectedOnly);
        QCOMPARE(printed.size(), 1);
        QCOMPARE(names(printed.first(), people), expected);
        QCOMPARE(viewState().section('|', 0, 1), before.section('|', 0, 1));
        QVERIFY(host->selectedNames().contains(QStringLiteral("Evans")));
        QCOMPARE(cur().indexFieldNames(), Contact::Category);
        QVERIFY(prompt->messages.isEmpty());
    }

    void labelsIgnoreTheSelection() {
        host->selection = {idOf("Adams")};
        print->setLabelDialog([this] { QVERIFY(print->printLabelStyle(LabelStyles::list().first())); });
        print->printLabels();
        QCOMPARE(printed.size(), 1);
        QCOMPARE(names(printed.first(), {"F"}).size(), people.size());
    }

    void labelDialogOffersCalibration() {
        bool calibrate = false;
        kstest::onModal([&](QWidget* w) {
            calibrate = kstest::child<QPushButton>(w, "btnCalibrate")->isVisible();
            kstest::click(w, "Button1");
        });
        print->printLabels();
        QVERIFY(calibrate);
    }

    void brokenLayoutsAreShownAndNothingPrints() {
        QFile f(QDir(storeDir()).filePath(QStringLiteral("Templates/Reports/NotesListing.rtm")));
        QDir().mkpath(QFileInfo(f).absolutePath());
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[]");
        f.close();
        const QString before = viewState();
        print->printListing(Listing::NotesListing);
        QVERIFY(printed.isEmpty());
        QCOMPARE(prompt->messages.size(), 1);
        QVERIFY2(prompt->messages.first().contains(QStringLiteral("NotesListing.rtm")),
                 qPrintable(prompt->messages.first()));
        QCOMPARE(viewState(), before);
    }

    void emptyViewPrintsNothing() {
        host->setCategoryText(QStringLiteral("Nobody"));
        print->printListing(Listing::Addresses);
        print->printLabels();
        QVERIFY(printed.isEmpty());
        QVERIFY(prompt->messages.isEmpty());
    }

    void previewPagesPrintsAndSaves() {
        print->setPreviewer([this](PrintJob job) {
            ReportPreviewDialog preview(std::move(job));
            preview.show();
            QCOMPARE(preview.currentPage(), 0);
            QVERIFY(!preview.findChild<QLabel*>(QStringLiteral("pageView"))->pixmap().isNull());
            QTRY_VERIFY(preview.layoutFinished());
            QCOMPARE(preview.pageCount(), 1);
            QVERIFY(!preview.findChild<QToolButton*>(QStringLiteral("btnNext"))->isEnabled());

            QTemporaryDir dir;
            QVERIFY(preview.saveAsPdf(dir.filePath(QStringLiteral("cards.pdf"))));
            QVERIFY(QFileInfo(dir.filePath(QStringLiteral("cards.pdf"))).size() > 1000);
            QVERIFY(!preview.saveAsPdf(dir.filePath(QStringLiteral("none/cards.pdf"))));
            QCOMPARE(prompt->messages.size(), 1);
            QVERIFY(prompt->messages.first().contains(QStringLiteral("cards.pdf")));

            QPrinter printer;
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(dir.filePath(QStringLiteral("printed.pdf")));
            QVERIFY(preview.printTo(printer));
            QVERIFY(QFileInfo(dir.filePath(QStringLiteral("printed.pdf"))).size() > 1000);
        });
        print->printListing(Listing::Addresses);
    }
};

QTEST_MAIN(TestPrintCommands)
#include "tst_printcommands.moc"
