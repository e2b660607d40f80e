// The envelope report: measuring a job, both blocks placed by the rules and turned into
// millimetres, the one-page preview, the PDF read back with pdftotext, and printer offsets.
#include "common/Paths.h"
#include "print/engine/LayoutFile.h"
#include "print/engine/ReportLayouter.h"
#include "print/engine/ReportPainter.h"
#include "print/listings/AddressBlock.h"
#include "print/listings/EnvelopeReport.h"
#include "print/listings/PrinterOffsets.h"
#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"

#include <QPainter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;
using namespace ks::EnvelopePlacement;

namespace {

// One contact's address fields as written to the table; an empty string stands for a blank field.
struct Address {
    QString first, last, one, two, city, state, zip, category;
};

// Each person becomes its own appended and posted row, in list order.
void addAddresses(Cursor& c, const QList<Address>& people) {
    for (const Address& a : people) {
        c.append();
        c.setValue(Contact::FirstName, a.first);
        c.setValue(Contact::LastName, a.last);
        c.setValue(Contact::AddressOne, a.one);
        c.setValue(Contact::AddressTwo, a.two);
        c.setValue(Contact::City, a.city);
        c.setValue(Contact::State, a.state);
        c.setValue(Contact::Zip, a.zip);
        c.setValue(Contact::Category, a.category);
        c.post();
    }
}

// Two, four and three non-blank lines.
const QList<Address> kThree{
    {"Ann", "Able", "", "", "", "", "", "Work"},
    {"Bob", "Baker", "1 Long Industrial Parkway", "Suite 100", "Dayton", "OH", "45402", "Home"},
    {"Cy", "Cole", "2 Elm St", "", "Xenia", "OH", "45385", "Work"},
};

// The default envelope font with only its point size changed.
EnvelopeFont fontOf(double points) {
    EnvelopeFont f = EnvelopeFont::defaultFont();
    f.font.setPointSizeF(points);
    return f;
}

// A #10 envelope whose band equals its height, with a 12 pt recipient and a 10 pt two-line return
// address. The PDF test looks for the first word of that address, "Kestrum".
EnvelopeLook number10Look() {
    EnvelopeLook look;
    look.size = {9.5, 4.125, 4.125, 96};
    look.recipientFont = fontOf(12);
    look.returnFont = fontOf(10);
    look.returnAddress = {QStringLiteral("Kestrum Sender"), QStringLiteral("9 Return Road")};
    return look;
}

// One word found in the PDF, with its bounding box.
struct Word {
    QString text;
    QRectF box; // points
};

// The words of each page, as pdftotext -bbox finds them.
QList<QList<Word>> pdfWords(const QString& pdf) {
    // Runs pdftotext with -bbox, writing to standard output, and waits up to 30 s for it.
    QProcess p;
    p.start(QStringLiteral("pdftotext"), {QStringLiteral("-bbox"), pdf, QStringLiteral("-")});
    p.waitForFinished(30000);
    const QString html = QString::fromUtf8(p.readAllStandardOutput());
    QList<QList<Word>> pages;
    // One pattern matches either a page start or a word with its four coordinates and text, so a
    // single pass splits words by page.
    static const QRegularExpression token(
        QStringLiteral("<page |<word xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" "
                       "yMax=\"([\\d.]+)\">([^<]*)</word>"));
    for (auto it = token.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        // A page start opens a new list, so the words after it belong to that page.
        if (m.captured(0) == QStringLiteral("<page ")) {
            pages.append(QList<Word>());
            continue;
        }
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        pages.last().append({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return pages;
}

// Returns the first word whose text matches exactly, or nullptr. The pointer refers into the list
// and is valid only while the list lives.
const Word* findWord(const QList<Word>& words, const QString& text) {
    for (const Word& w : words)
        if (w.text == text)
            return &w;
    return nullptr;
}

} // namespace

class TestEnvelopeReport : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // Nothing is cleared between these tests, so a file one test writes under this directory, such
    // as KESTRUM.INI or the layout, is still there for later tests.
    void initTestCase() { setProgramDirectory(m_home.path()); }

    void measureBlocksPicksWidestAndTallest() {
        const QVector<QStringList> blocks{
            {QStringLiteral("Ann Able"), QStringLiteral("   "), QStringLiteral("Dayton, OH")},
            {QStringLiteral("Bob"), QStringLiteral("1 Main"), QStringLiteral("Suite 1"),
             QStringLiteral("X, OH")},
            {QStringLiteral("W"), QStringLiteral("A rather wide address line"), QStringLiteral("Y")},
            {QStringLiteral("Dee"), QStringLiteral("2 Main"), QStringLiteral("Suite 2"),
             QStringLiteral("Z, OH")},
        };
        const MeasuredJob job = EnvelopeMeasure::measureBlocks(blocks, fontOf(12).font, 96);
        QCOMPARE(job.records, 4);
        QCOMPARE(job.widestLine, QStringLiteral("A rather wide address line"));
        // Blocks 1 and 3 both have four lines, and the tie goes to the earlier one.
        QCOMPARE(job.tallestBlock, blocks.at(1)); // the first with four lines
        const QSize size = EnvelopeMeasure::recipientBlockSize(job, fontOf(12).font, 96);
        const PixelTextMetrics metrics(fontOf(12).font, 96);
        // Block size follows the sizing rule. The width is the widest line rounded up plus 20 px.
        // The height is the tallest block's line count times the line height, rounded up, plus 8.
        QCOMPARE(size.width(), qCeil(metrics.width(job.widestLine)) + 20);
        QCOMPARE(size.height(), qCeil(4 * metrics.lineHeight()) + 8);
    }

    // Lines are estimated from their characters before the few widest are measured; whatever the
    // script or kerning, the pick must be the one measuring every line gives.
    void widestLineAsMeasuringEveryLine_data() {
        QTest::addColumn<QStringList>("pieces");
        QTest::newRow("many scripts")
            << QStringList{"AVAVAVAV", "WAWA To",        "iiii",  "Straße", "Łódź",   "Ωμέγα",     "Привет",
                           "東京都",   "e\u0301e\u0301", "مرحبا", "     ",  "Yo, Ty", "fi fl ffi", "12345"};
        QTest::newRow("kerned Latin") << QStringList{"AVAVAV", "VAVAVA", "AWAW", "ToTo", "Yo Ty", "LT",
                                                     "mm",     "ii",     "WW",   "P.",   "F,",    "r."};
    }
    void widestLineAsMeasuringEveryLine() {
        QFETCH(QStringList, pieces);
        QVector<QStringList> blocks;
        // A fixed seed and a linear congruential step make the 300 blocks the same on every run.
        // Each line is four random pieces, each followed by a space.
        quint32 seed = 7;
        for (int i = 0; i < 300; ++i) {
            QStringList block;
            for (int line = 0; line < 4; ++line) {
                QString text;
                for (int k = 0; k < 4; ++k) {
                    seed = seed * 1103515245 + 12345;
                    text += pieces.at(int((seed >> 16) % pieces.size())) + QLatin1Char(' ');
                }
                block << text;
            }
            blocks << block;
        }
        // The inserted line is the widest by construction, sits mid-list and has no Latin letters.
        // The pick therefore has to come from real measurement, not from list position or
        // Latin-only estimates.
        blocks.insert(150, {QStringLiteral("東京都").repeated(10)}); // wider than any, and no Latin
        const QFont font = fontOf(11).font;
        const PixelTextMetrics metrics(font, 96);
        QString widest;
        double width = -1;
        // The reference answer measures every non-blank line. The strict comparison keeps the
        // first of any equally wide lines.
        for (const QStringList& block : blocks)
            for (const QString& line : block)
                if (!line.trimmed().isEmpty() && metrics.width(line) > width) {
                    width = metrics.width(line);
                    widest = line;
                }
        QCOMPARE(EnvelopeMeasure::measureBlocks(blocks, font, 96).widestLine, widest);
    }

    // The table walk reads the view without moving the cursor and follows its filter.
    void measureJobOverTheTable() {
        kstest::ContactTable table;
        Cursor& c = table.cursor();
        addAddresses(c, kThree);
        c.setIndexFieldNames(Contact::RowKeyFields);
        // The cursor is left on the second row, so an unchanged row id afterwards shows the walk
        // did not move it.
        c.first();
        c.next();
        const RowId before = c.currentRowId();
        MeasuredJob job = EnvelopeMeasure::measureJob(c, fontOf(12).font, 96);
        QCOMPARE(c.currentRowId(), before);
        QCOMPARE(job.records, 3);
        // Bob's street line is widest, and his four lines are the tallest block. City, state and
        // zip join as "City , ST zip".
        QCOMPARE(job.widestLine, QStringLiteral("1 Long Industrial Parkway"));
        QCOMPARE(job.tallestBlock,
                 QStringList({"Bob Baker", "1 Long Industrial Parkway", "Suite 100", "Dayton , OH 45402"}));
        // With the filter on, only the two Work rows are walked: Ann with two lines and Cy with
        // three, so Cy's block is tallest.
        c.setFilter(Filter::equals(Contact::Category, QStringLiteral("Work")));
        c.setFiltered(true);
        job = EnvelopeMeasure::measureJob(c, fontOf(12).font, 96);
        QCOMPARE(job.records, 2);
        QCOMPARE(job.tallestBlock, QStringList({"Cy Cole", "2 Elm St", "Xenia , OH 45385"}));
    }

    void blocksPlacedByTheRulesAndConvertedToMillimetres() {
        EnvelopeReport report;
        EnvelopeLook look = number10Look();
        look.recipientFont.font.setUnderline(true);
        look.recipientFont.color = Qt::darkBlue;
        report.setLook(look);
        // The block is built from a field lookup that yields "Roe" for the last name and empty
        // text for every other field.
        report.setMeasuredJob(EnvelopeMeasure::measureBlocks({addressBlock([](const QString& f) {
                                                                 return f == Contact::LastName
                                                                            ? QStringLiteral("Roe")
                                                                            : QString();
                                                             })},
                                                             fontOf(12).font, 96));
        QVERIFY(report.place(RefreshTarget::Both, false));
        const QSize w = EnvelopeMeasure::recipientBlockSize(report.measuredJob(), fontOf(12).font, 96);
        // This is the same recipient rule as in the placement tests: centred across 912 px, with
        // the top a fifth of the block's height above 198.
        QCOMPARE(report.recipientRect(),
                 QRect(456 - w.width() / 2, 198 - w.height() / 5, w.width(), w.height()));
        QCOMPARE(report.returnRect().topLeft(), QPoint(5, 5));

        const ReportLayout layout = report.layout();
        QVERIFY(layout.landscape);
        // The page is 9.5 by 4.125 in turned to millimetres, 241.3 by 104.775, landscape. With no
        // margins, pixel positions map straight onto the page.
        QCOMPARE(layout.pageSize(), QSizeF(241.3, 104.775));
        QCOMPARE(layout.marginLeft + layout.marginTop + layout.marginRight + layout.marginBottom, 0.0);
        const ReportElement* memo = layout.findElement(QStringLiteral("ppMemo1"));
        QVERIFY(memo);
        // At 96 px per inch, one pixel is 25.4 / 96 mm, about 0.2646 mm.
        const double mm = 25.4 / 96;
        QCOMPARE(memo->box.left(), report.recipientRect().left() * mm);
        QCOMPARE(memo->box.top(), report.recipientRect().top() * mm);
        QCOMPARE(memo->font.pointSize, 12.0);
        QVERIFY(memo->font.underline && !memo->font.strikeOut);
        QCOMPARE(memo->color, QColor(Qt::darkBlue));
        ReportLayout reread;
        QString reason;
        // The memo's font, underline included, must survive writing the layout to JSON and parsing
        // it back.
        QVERIFY2(LayoutFile::parse(LayoutFile::toJson(layout), reread, &reason), qPrintable(reason));
        QCOMPARE(reread.findElement(QStringLiteral("ppMemo1"))->font, memo->font);

        // A quick placement keeps the sizes and moves the block by the nudged offset.
        const QRect full = report.recipientRect();
        EnvelopePlacement::EnvelopeOffsets offsets;
        // Twelve held presses move 21 px, so the quick placement is the full rect shifted down by
        // exactly 21.
        for (int repetition = 0; repetition < 12; ++repetition)
            applyNudge(offsets, NudgeButton::RecipientDown, repetition);
        report.setOffsets(offsets);
        QVERIFY(report.place(RefreshTarget::Recipient, true));
        QCOMPARE(report.recipientRect(), full.translated(0, 21));
    }

    void blocksThatDoNotFitStayAsTheyWere_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<double>("points");
        QTest::addColumn<int>("returnLines");
        // Two ways to overflow a #10. Forty fullwidth characters at 72 pt make the recipient too
        // wide, and a 40-line return address is too tall.
        QTest::newRow("40 wide characters in 72 pt") << QString(40, QChar(0xFF37)) << 72.0 << 2;
        QTest::newRow("a return address of 40 lines") << QStringLiteral("Roe") << 12.0 << 40;
    }
    void blocksThatDoNotFitStayAsTheyWere() {
        QFETCH(QString, name);
        QFETCH(double, points);
        QFETCH(int, returnLines);
        EnvelopeReport report;
        EnvelopeLook look = number10Look();
        report.setLook(look);
        // A first placement with nonzero offsets records the state that a failed placement must
        // keep.
        report.setOffsets({QPoint(3, 4), QPoint(1, 2)});
        QVERIFY(report.place(RefreshTarget::Both, false));
        const QRect recipient = report.recipientRect();
        const QRect returnRect = report.returnRect();
        const EnvelopeOffsets offsets = report.offsets();

        look.recipientFont = fontOf(points);
        look.returnAddress.clear();
        for (int i = 0; i < returnLines; ++i)
            look.returnAddress << QStringLiteral("Line %1").arg(i);
        report.setLook(look);
        report.setMeasuredJob(EnvelopeMeasure::measureBlocks({{name}}, look.recipientFont.font, 96));
        // place returns false when a block does not fit.
        QVERIFY(!report.place(RefreshTarget::Both, false));
        // In the 40-line row the recipient itself still fits, so its rect may change; in the other
        // row it must stay as it was.
        QVERIFY(report.recipientRect() == recipient || returnLines == 40);
        // The return rect and its offset stay as they were in both rows.
        QCOMPARE(report.returnRect(), returnRect);
        QCOMPARE(report.offsets().returnAddress, offsets.returnAddress);
    }

    void pdfOfThreeEnvelopes_data() {
        QTest::addColumn<QPointF>("printerOffset");
        // The printer offset is in millimetres, as passed to writeReportPdf.
        QTest::newRow("as placed") << QPointF();
        QTest::newRow("moved 3 mm right, 2 mm down") << QPointF(3, 2);
    }
    void pdfOfThreeEnvelopes() {
        QFETCH(QPointF, printerOffset);
        // Skips rather than fails when pdftotext is not installed.
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        kstest::ContactTable table;
        Cursor& c = table.cursor();
        addAddresses(c, kThree);
        c.setIndexFieldNames(Contact::RowKeyFields);
        EnvelopeReport report;
        report.setLook(number10Look());
        // The job is measured over all three table rows before placement.
        report.setMeasuredJob(EnvelopeMeasure::measureJob(c, fontOf(12).font, 96));
        QVERIFY(report.place(RefreshTarget::Both, false));

        PrintJob job = report.job(c);
        const ReportDocument doc = ReportLayouter::layoutAll(job.layout, *job.source);
        // One page per contact row.
        QCOMPARE(doc.pageCount(), 3);
        QTemporaryDir dir;
        const QString pdf = dir.filePath(QStringLiteral("envelopes.pdf"));
        QString error;
        QVERIFY2(writeReportPdf(doc, pdf, job.title, &error, printerOffset), qPrintable(error));

        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        const QString pageSize = QString::fromUtf8(info.readAllStandardOutput());
        // The page in points is the envelope at 72 per inch: 9.5 × 72 = 684 by 4.125 × 72 = 297.
        QVERIFY2(pageSize.contains(QRegularExpression(QStringLiteral("Page size: +684 x 297 pts"))),
                 qPrintable(pageSize));

        const QList<QList<Word>> pages = pdfWords(pdf);
        QCOMPARE(pages.size(), 3);
        // Millimetres to points: 3 mm × 72 / 25.4 ≈ 8.50 pt and 2 mm ≈ 5.67 pt.
        const QPointF shift = printerOffset * 72 / 25.4;
        const QRect r = report.recipientRect();
        // Rows come in key order, one per page. Each name is the first word of that page's
        // recipient block.
        const QStringList firstWords{QStringLiteral("Ann"), QStringLiteral("Bob"), QStringLiteral("Cy")};
        for (int page = 0; page < 3; ++page) {
            const Word* first = findWord(pages.at(page), firstWords.at(page));
            QVERIFY2(first, qPrintable(firstWords.at(page)));
            // 96 px to the inch, 72 points: the block's corner in points, the text's first glyph
            // just inside it.
            QVERIFY2(qAbs(first->box.left() - (r.left() * 0.75 + shift.x())) < 1.5,
                     qPrintable(QStringLiteral("%1 vs %2").arg(first->box.left()).arg(r.left() * 0.75)));
            // The vertical check allows 3 pt, twice the 1.5 pt allowed horizontally.
            QVERIFY2(qAbs(first->box.top() - (r.top() * 0.75 + shift.y())) < 3,
                     qPrintable(QStringLiteral("%1 vs %2").arg(first->box.top()).arg(r.top() * 0.75)));
            const Word* sender = findWord(pages.at(page), QStringLiteral("Kestrum"));
            QVERIFY(sender);
            // The return address starts at the 5 px corner, 3.75 pt, moved by the same printer
            // offset.
            QVERIFY(qAbs(sender->box.left() - (5 * 0.75 + shift.x())) < 1.5);
        }
    }

    void previewIsOneEnvelopeAtItsZoom() {
        EnvelopeReport report;
        report.setLook(number10Look());
        const QStringList lines{QStringLiteral("Jane Roe"), QStringLiteral("12 Main St")};
        report.setMeasuredJob(EnvelopeMeasure::measureBlocks({lines}, fontOf(12).font, 96));
        QVERIFY(report.place(RefreshTarget::Both, false));
        // At zoom 0.5 the whole 912 by 396 px envelope is drawn at half size, 456 by 198.
        const QImage image = report.previewImage(lines, 0.5, 96);
        QCOMPARE(image.size(), QSize(456, 198));
        const QRect r = report.recipientRect();
        int inside = 0;
        int below = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                if (image.pixel(x, y) == qRgb(255, 255, 255))
                    continue;
                // A non-white pixel counts as inside when it falls in the recipient rect halved
                // and widened by a pixel for rounding. It counts as below when it is more than 2
                // px under that rect. Pixels elsewhere, such as the return address near the top
                // left, count as neither.
                if (QRect(r.x() / 2, r.y() / 2, r.width() / 2 + 1, r.height() / 2 + 1).contains(x, y))
                    ++inside;
                else if (y > r.bottom() / 2 + 2)
                    ++below;
            }
        // The address must draw something inside its block and nothing below it.
        QVERIFY(inside > 50);
        QCOMPARE(below, 0);
    }

    void layoutFileOfTheEnvelope() {
        EnvelopeReport report;
        QString error;
        // The message must name the file here, and for the reduced layout below also the missing
        // element.
        QVERIFY2(report.loadLayout(&error), qPrintable(error)); // the shipped one, copied in
        QVERIFY(EnvelopeReport::layoutFile().endsWith(QStringLiteral("/Templates/Envelopes/Envelope.rtm")));

        ReportLayout noReturn = report.baseLayout();
        // Drops the last detail element, which the error check below shows is ppMemo2.
        noReturn.detail.elements.removeLast();
        QVERIFY(LayoutFile::save(EnvelopeReport::layoutFile(), noReturn, &error));
        QVERIFY(!report.loadLayout(&error));
        QVERIFY2(error.contains(QStringLiteral("Envelope.rtm")) && error.contains(QStringLiteral("ppMemo2")),
                 qPrintable(error));
        // A missing file also fails, and the message names Envelope.rtm.
        QFile::remove(EnvelopeReport::layoutFile());
        QVERIFY(!report.loadLayout(&error));
        QVERIFY2(error.contains(QStringLiteral("Envelope.rtm")), qPrintable(error));
    }

    void printerOffsetsPerPrinter() {
        QString error;
        // A printer with no entry reads as no offset.
        QCOMPARE(PrinterOffsets::read(QStringLiteral("Laser")), QPointF());
        QVERIFY(PrinterOffsets::write(QStringLiteral("Laser"), QPointF(1.5, -2), &error));
        // A printer name containing = and brackets must still round-trip as a key.
        QVERIFY(PrinterOffsets::write(QStringLiteral("odd=name[1]"), QPointF(-0.25, 3), &error));
        QCOMPARE(PrinterOffsets::read(QStringLiteral("Laser")), QPointF(1.5, -2));
        // The correction is the stored offset negated.
        QCOMPARE(PrinterOffsets::correction(QStringLiteral("Laser")), QPointF(-1.5, 2));
        QCOMPARE(PrinterOffsets::read(QStringLiteral("odd=name[1]")), QPointF(-0.25, 3));
        QCOMPARE(PrinterOffsets::read(QStringLiteral("Inkjet")), QPointF());
        // Infinite or implausibly large offsets are refused, and the stored value stays.
        QVERIFY(!PrinterOffsets::write(QStringLiteral("Laser"), QPointF(qInf(), 0), &error));
        QVERIFY(!PrinterOffsets::write(QStringLiteral("Laser"), QPointF(500, 0), &error));
        QCOMPARE(PrinterOffsets::read(QStringLiteral("Laser")), QPointF(1.5, -2));
        // Writing zero reads back as zero.
        QVERIFY(PrinterOffsets::write(QStringLiteral("Laser"), QPointF(), &error));
        QCOMPARE(PrinterOffsets::read(QStringLiteral("Laser")), QPointF());

        // Overwrites the INI file with hand-written entries. A single number, non-numbers and
        // three numbers all read as no offset, while a comma-separated pair is accepted.
        kstest::writeFile(programFile(QStringLiteral("KESTRUM.INI")),
                          "[Printer Offsets]\r\nA=1.5\r\nB=x y\r\nC=1 2 3\r\nD=2,-1\r\n");
        QCOMPARE(PrinterOffsets::read(QStringLiteral("A")), QPointF());
        QCOMPARE(PrinterOffsets::read(QStringLiteral("B")), QPointF());
        QCOMPARE(PrinterOffsets::read(QStringLiteral("C")), QPointF());
        QCOMPARE(PrinterOffsets::read(QStringLiteral("D")), QPointF(2, -1));
    }

    void calibrationPage() {
        // Given the portrait size with the landscape flag set, the page comes out 241.3 by 104.775
        // mm.
        PrintJob job = PrinterOffsets::calibrationJob(QSizeF(104.775, 241.3), true);
        const ReportDocument doc = ReportLayouter::layoutAll(job.layout, *job.source);
        QCOMPARE(doc.pageCount(), 1);
        QCOMPARE(doc.pageSize, QSizeF(241.3, 104.775));
        int crossLines = 0;
        bool instructions = false;
        for (const DisplayItem& item : doc.pages.first().items) {
            // A line's box runs from its start to its end.
            const QRectF& b = item.box;
            // Counts line items whose box covers the point 50 mm from the left and from the top. A
            // vertical and a horizontal line crossing there count once each.
            if (item.kind == DisplayItem::Kind::Line && b.left() <= 50 && b.right() >= 50 && b.top() <= 50 &&
                b.bottom() >= 50)
                ++crossLines;
            instructions = instructions || item.text.contains(QStringLiteral("50 mm from the left"));
        }
        // Exactly two lines cross there, and the printed instructions refer to that 50 mm mark.
        QCOMPARE(crossLines, 2);
        QVERIFY(instructions);
    }
};

QTEST_MAIN(TestEnvelopeReport)
#include "tst_envelopereport.moc"
