// Printing figures on generated contacts: the condensed listing and a 30-per-sheet label sheet to
// PDF through the report engine, beside a bare program drawing the same texts at the same places
// with QPainter on a QPdfWriter; the preview's first page; and LibreOffice turning the same
// contacts' CSV into a PDF; the envelope dialog opening on every contact, one nudge redrawn, and
// envelopes to PDF beside a bare program drawing their two texts.
#include "bench/BenchUtil.h"
#include "bench/ContactGenerator.h"
#include "common/Paths.h"
#include "print/engine/ReportLayouter.h"
#include "print/engine/ReportPainter.h"
#include "print/listings/AddressBlock.h"
#include "print/listings/EnvelopeReport.h"
#include "print/listings/LabelStyles.h"
#include "print/listings/ListingReports.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"

#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QPainter>
#include <QPdfWriter>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

using namespace ks;
using namespace ks::bench;

namespace {

const QString kLabelStyle = QStringLiteral("Letter 30 per sheet 1 x 2⅝ in (5160, 8160)");

// The peer: no engine and no layout, only the detail's texts drawn where the layout puts them.
// `texts` gives the record's texts for the element boxes, in the same order as `boxes`.
void barePdf(const QString& file, const ReportLayout& layout, Cursor& c,
             const std::function<QStringList()>& texts, const QVector<QRectF>& boxes, const QFont& font) {
    // Margins are zeroed so device coordinates start at the page corner; the layout's own margins
    // are applied by hand through marginTop and the column lefts.
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(layout.pageSize(), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    painter.setFont(font);
    // Layout units are millimetres; with the resolution at 600 this is about 23.6 device units per
    // millimetre, so a 10 mm box spans about 236 units.
    const double dpmm = writer.logicalDpiX() / 25.4;
    // A layout without column lefts is one column at the left margin.
    const QVector<double> columns =
        layout.columnLefts.isEmpty() ? QVector<double>{layout.marginLeft} : layout.columnLefts;
    // The page footer's height is reserved although no footer is drawn: a 279.4 mm page with a
    // 12.7 mm bottom margin and a 10 mm footer leaves details up to 256.7 mm.
    const double bottom = layout.pageSize().height() - layout.marginBottom - layout.pageFooter.height;
    double y = layout.marginTop;
    int column = 0;
    c.disableControls();
    for (c.first(); !c.eof(); c.next()) {
        // A new page is only started at column 0, so all columns of one row share a page; the 1e-6
        // lets a detail ending exactly at the bottom stay despite rounding.
        if (column == 0 && y + layout.detail.height > bottom + 1e-6) {
            writer.newPage();
            y = layout.marginTop;
        }
        // Called once per record while the cursor sits on it; it must return at least boxes.size()
        // texts, matching boxes by position.
        const QStringList t = texts();
        for (int i = 0; i < boxes.size(); ++i) {
            const QRectF r = boxes.at(i).translated(columns.at(column), y);
            painter.drawText(QRectF(r.x() * dpmm, r.y() * dpmm, r.width() * dpmm, r.height() * dpmm),
                             Qt::AlignLeft | Qt::AlignTop, t.at(i));
        }
        // Columns fill across before down: after the last column the next record goes back to the
        // first column, one detail height lower.
        if (++column == columns.size()) {
            column = 0;
            y += layout.detail.height;
        }
    }
    c.enableControls();
}

// Times the whole layout plus the PDF write; a failed write stops the run with the writer's error,
// and the callers use medianSeconds' time rather than this return value.
double enginePdf(const QString& file, const ReportLayout& layout, ReportSource& source, Cursor& c) {
    QElapsedTimer t;
    t.start();
    c.disableControls();
    const ReportDocument doc = ReportLayouter::layoutAll(layout, source);
    QString error;
    if (!writeReportPdf(doc, file, layout.name, &error))
        qFatal("%s", qPrintable(error));
    c.enableControls();
    return t.elapsed() / 1000.0;
}

QFont fontOf(const ReportElement& e) {
    return toQFont(e.font);
}

// A fixed return address, so the engine's envelopes and the bare ones draw the same sender text.
EnvelopeLook envelopeLook() {
    EnvelopeLook look;
    look.returnAddress = {QStringLiteral("Kestrum Sender"), QStringLiteral("9 Return Road"),
                          QStringLiteral("Dayton, OH 45402")};
    return look;
}

// The envelope dialog opening on every contact: the job measured, both blocks placed, the first
// envelope drawn at 50 %; then one nudge step redrawn.
void envelopeDialogFigures(Cursor& c) {
    EnvelopeReport envelope;
    QString error;
    if (!envelope.loadLayout(&error))
        qFatal("%s", qPrintable(error));
    envelope.setLook(envelopeLook());
    QElapsedTimer t;
    t.start();
    // The job is measured over every contact at 96 dpi before place, which needs the measured job
    // to position the blocks.
    envelope.setMeasuredJob(EnvelopeMeasure::measureJob(c, envelope.look().recipientFont.font, 96));
    if (!envelope.place(EnvelopePlacement::RefreshTarget::Both, false))
        qFatal("the envelope does not fit");
    // The first envelope is drawn at half scale; the reported time covers loading the layout,
    // measuring every contact, placing both blocks and this drawing.
    QImage first = envelope.previewImage(EnvelopeRecords::recipientLinesAt(c, 0), 0.5, 96);
    report(QStringLiteral("envelope_first_page"), t.elapsed() / 1000.0, QStringLiteral("s"));
    EnvelopePlacement::EnvelopeOffsets offsets;
    // The repetition count grows across the 21 runs and the offsets carry over, so each run
    // applies one more nudge step to the right.
    int repetition = 0;
    const double nudge = medianSeconds(21, [&] {
        EnvelopePlacement::applyNudge(offsets, EnvelopePlacement::NudgeButton::RecipientRight, repetition++);
        envelope.setOffsets(offsets);
        envelope.place(EnvelopePlacement::RefreshTarget::Recipient, true);
        // Redrawn on the middle record: with 100,000 contacts in view, record 50,000.
        first = envelope.previewImage(EnvelopeRecords::recipientLinesAt(c, c.viewCount() / 2), 0.5, 96);
    });
    // Seconds times 1000, as the nudge is reported in milliseconds.
    report(QStringLiteral("envelope_nudge_repaint"), nudge * 1000, QStringLiteral("ms"));
}

// The peer: each envelope's two texts drawn at the blocks' places, one page each.
void bareEnvelopesPdf(const QString& file, const EnvelopeReport& envelope, Cursor& c) {
    const ReportLayout layout = envelope.layout();
    QPdfWriter writer(file);
    writer.setResolution(600);
    writer.setPageSize(QPageSize(layout.pageSize(), QPageSize::Millimeter));
    writer.setPageMargins(QMarginsF(0, 0, 0, 0));
    QPainter painter(&writer);
    // The envelope rects are in 96-dpi pixels; at 600 dpi the scale is 6.25, so a 100-pixel wide
    // rect becomes 625 device units.
    const double scale = writer.logicalDpiX() / 96.0;
    const auto toDevice = [scale](const QRect& r) {
        return QRectF(r.x() * scale, r.y() * scale, r.width() * scale, r.height() * scale);
    };
    const QString sender = envelope.look().returnAddress.join(QLatin1Char('\n'));
    QHash<QString, int> fields;
    for (const QString& f : Contact::scanFieldNames())
        fields.insert(f, c.fieldIndex(f));
    c.disableControls();
    bool firstPage = true;
    for (c.first(); !c.eof(); c.next()) {
        // A new page goes before every envelope but the first, so each contact gets exactly one
        // page.
        if (!firstPage)
            writer.newPage();
        firstPage = false;
        painter.setFont(envelope.look().returnFont.font);
        painter.drawText(toDevice(envelope.returnRect()), Qt::AlignLeft | Qt::AlignTop, sender);
        painter.setFont(envelope.look().recipientFont.font);
        const QString lines = addressBlock([&](const QString& f) {
                                  return c.asString(fields.value(f));
                              }).join(QLatin1Char('\n'));
        painter.drawText(toDevice(envelope.recipientRect()), Qt::AlignLeft | Qt::AlignTop, lines);
    }
    c.enableControls();
}

void envelopesPdfFigures(const QString& dir, int count) {
    ContactGenerator::fillTable(dir, count);
    Connection conn(dir);
    Cursor c(conn, Contact::TableFile);
    c.open();
    // Row key order, as for the main cursor, so both PDFs list the same envelopes in the same
    // order.
    c.setIndexFieldNames(Contact::RowKeyFields);
    EnvelopeReport envelope;
    QString error;
    if (!envelope.loadLayout(&error))
        qFatal("%s", qPrintable(error));
    envelope.setLook(envelopeLook());
    envelope.setMeasuredJob(EnvelopeMeasure::measureJob(c, envelope.look().recipientFont.font, 96));
    if (!envelope.place(EnvelopePlacement::RefreshTarget::Both, false))
        qFatal("the envelope does not fit");
    const double ours = medianSeconds(3, [&] {
        // The print job is built inside each timed run, so building it counts toward the engine's
        // time.
        PrintJob job = envelope.job(c);
        enginePdf(QDir(dir).filePath(QStringLiteral("envelopes.pdf")), job.layout, *job.source, c);
    });
    const double peer = medianSeconds(
        3, [&] { bareEnvelopesPdf(QDir(dir).filePath(QStringLiteral("bare.pdf")), envelope, c); });
    const QString n = QString::number(count);
    report(QStringLiteral("envelopes_pdf_") + n, ours, QStringLiteral("s"));
    report(QStringLiteral("bare_qpainter_envelopes_pdf_") + n, peer, QStringLiteral("s"));
    reportRatio(QStringLiteral("envelopes_pdf_") + n + QStringLiteral("_vs_bare_qpainter"), ours, peer);
}

} // namespace

int main(int argc, char** argv) {
    // The offscreen platform is set before QGuiApplication is built, so fonts, QImage and
    // QPdfWriter work without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // A million contacts make tens of thousands of pages that nobody prints: beyond 100,000 the
    // figures are taken on the first 100,000, and the output says so.
    const int asked = contactCount(argc, argv);
    // The figures are capped at 100,000 contacts: asked 1,000,000 gives n = 100,000 and a
    // print_sample_of_1000000 line with value 100000.
    const int n = qMin(asked, 100000);
    if (n < asked)
        report(QStringLiteral("print_sample_of_%1").arg(asked), n, QStringLiteral("contacts"));
    QTemporaryDir dir;
    setProgramDirectory(dir.path());
    ContactGenerator::fillTable(dir.path(), n);
    Connection conn(dir.path());
    Cursor c(conn, Contact::TableFile);
    c.open();
    // The cursor is ordered by the row key, so the engine and the bare drawing below walk the
    // contacts in the same order.
    c.setIndexFieldNames(Contact::RowKeyFields);

    ReportLayout condensed;
    ReportLayout labels;
    QString error;
    // Both layouts are loaded before any timing; if either fails, the run stops with the loader's
    // message.
    if (!ListingReports::loadLayout(Listing::CondensedListing, condensed, &error) ||
        !LabelStyles::load(kLabelStyle, labels, &error))
        qFatal("%s", qPrintable(error));

    // The preview's first page: laid out and drawn at 100 % while the rest waits.
    {
        QElapsedTimer t;
        t.start();
        DatasetReportSource source(c);
        ReportLayouter layouter(condensed, source);
        // The layouter works in steps of 400 until at least one page is complete or layoutSome
        // returns true, so only the first page's layout is inside the timing.
        while (layouter.completedPages() < 1 && !layouter.layoutSome(400)) {
        }
        // The page size in millimetres becomes pixels at 96 dpi: a width of 215.9 mm gives 215.9 /
        // 25.4 × 96 = 816 pixels.
        QImage page((condensed.pageSize() / 25.4 * 96).toSize(), QImage::Format_RGB32);
        // About 3780 dots per metre is 96 dpi, matching the pixel size chosen above.
        page.setDotsPerMeterX(qRound(96 / 0.0254));
        page.setDotsPerMeterY(qRound(96 / 0.0254));
        QPainter painter(&page);
        // Only page 0 is painted; the timing covers layout and drawing of that page.
        ReportPainter(layouter.document()).paint(painter, 0);
        report(QStringLiteral("preview_first_page"), t.elapsed() / 1000.0, QStringLiteral("s"));
    }

    // The condensed listing of every contact.
    QVector<QRectF> fieldBoxes;
    // Boxes and field indexes are collected in one pass, so fieldTexts returns each record's
    // values in the order of fieldBoxes, as barePdf requires.
    QVector<int> fieldIndexes;
    for (const ReportElement& e : condensed.detail.elements)
        if (e.kind == ElementKind::Field) {
            fieldBoxes << e.box;
            fieldIndexes << c.fieldIndex(e.field);
        }
    // The bare drawing uses one font, the first field element's; the layout must hold at least one
    // field element, since the find_if result is dereferenced.
    const QFont fieldFont =
        fontOf(*std::find_if(condensed.detail.elements.begin(), condensed.detail.elements.end(),
                             [](const ReportElement& e) { return e.kind == ElementKind::Field; }));
    const auto fieldTexts = [&] {
        QStringList t;
        for (int f : fieldIndexes)
            t << c.asString(f);
        return t;
    };
    // One run each at this size, since a run can mean thousands of pages.
    const double ours = medianSeconds(1, [&] {
        DatasetReportSource source(c);
        enginePdf(dir.filePath(QStringLiteral("condensed.pdf")), condensed, source, c);
    });
    // Read between the engine and the bare run, so the figure shows the peak up to the engine's
    // output.
    report(QStringLiteral("peak_memory_after_condensed_listing"), peakMemoryMb(), QStringLiteral("MB"));
    const double peer = medianSeconds(1, [&] {
        barePdf(dir.filePath(QStringLiteral("bare.pdf")), condensed, c, fieldTexts, fieldBoxes, fieldFont);
    });
    report(QStringLiteral("condensed_listing_pdf"), ours, QStringLiteral("s"));
    report(QStringLiteral("bare_qpainter_condensed_pdf"), peer, QStringLiteral("s"));
    reportRatio(QStringLiteral("condensed_listing_pdf_vs_bare_qpainter"), ours, peer);

    // The labels: one address block per contact, 30 to a sheet.
    const ReportElement& memo = labels.detail.elements.first();
    // The field name to column index map is built once, so each label's address block looks up its
    // fields by hash.
    QHash<QString, int> fields;
    for (const QString& f : Contact::scanFieldNames())
        fields.insert(f, c.fieldIndex(f));
    // One string per record: the address block joined by newlines, for the single memo box.
    const auto labelText = [&] {
        return QStringList{addressBlock([&](const QString& f) {
                               return c.asString(fields.value(f));
                           }).join(QLatin1Char('\n'))};
    };
    const double oursLabels = medianSeconds(1, [&] {
        auto source = LabelStyles::source(c);
        enginePdf(dir.filePath(QStringLiteral("labels.pdf")), labels, *source, c);
    });
    const double peerLabels = medianSeconds(1, [&] {
        // The bare label peer draws that one text in the memo element's box and font, placed by
        // the label layout's columns.
        barePdf(dir.filePath(QStringLiteral("barelabels.pdf")), labels, c, labelText, {memo.box},
                fontOf(memo));
    });
    report(QStringLiteral("labels_30_per_sheet_pdf"), oursLabels, QStringLiteral("s"));
    report(QStringLiteral("bare_qpainter_labels_pdf"), peerLabels, QStringLiteral("s"));
    reportRatio(QStringLiteral("labels_pdf_vs_bare_qpainter"), oursLabels, peerLabels);

    // The envelope dialog figures run over the main cursor, up to 100,000 contacts.
    envelopeDialogFigures(c);
    QTemporaryDir envelopeDir;
    // A fresh folder and program directory, so the envelope PDF figures fill a table of their own,
    // capped at 10,000 contacts.
    setProgramDirectory(envelopeDir.path());
    envelopesPdfFigures(envelopeDir.path(), qMin(n, 10000));

    // 10,000 contacts: the condensed listing against LibreOffice converting their CSV to PDF.
    const QString soffice = QStandardPaths::findExecutable(QStringLiteral("soffice"));
    // Without soffice on the path, the run reports soffice_missing and ends, leaving out the
    // LibreOffice comparison.
    if (soffice.isEmpty()) {
        report(QStringLiteral("soffice_missing"), 1, QString());
        return 0;
    }
    const int small = qMin(n, 10000);
    QTemporaryDir smallDir;
    setProgramDirectory(smallDir.path());
    // The table and the CSV are generated with the same count, so the engine and LibreOffice print
    // the same contacts.
    ContactGenerator::fillTable(smallDir.path(), small);
    const QString csv = smallDir.filePath(QStringLiteral("contacts.csv"));
    ContactGenerator::writeCsv(csv, small);
    Connection smallConn(smallDir.path());
    Cursor sc(smallConn, Contact::TableFile);
    sc.open();
    sc.setIndexFieldNames(Contact::RowKeyFields);
    const double oursSmall = medianSeconds(3, [&] {
        DatasetReportSource source(sc);
        enginePdf(smallDir.filePath(QStringLiteral("condensed.pdf")), condensed, source, sc);
    });
    // The timer includes starting the soffice process as well as its conversion.
    QElapsedTimer t;
    t.start();
    QProcess office;
    // UserInstallation points LibreOffice at a profile inside smallDir, which is removed with the
    // folder.
    office.start(soffice, {QStringLiteral("--headless"),
                           QStringLiteral("-env:UserInstallation=file://") +
                               smallDir.filePath(QStringLiteral("lo-profile")),
                           QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                           smallDir.path(), csv});
    // Waits up to 600,000 ms (ten minutes); a timeout or a non-zero exit stops the run and prints
    // soffice's standard error.
    if (!office.waitForFinished(600000) || office.exitCode() != 0)
        qFatal("soffice failed: %s", office.readAllStandardError().constData());
    const double officeSeconds = t.elapsed() / 1000.0;
    report(QStringLiteral("condensed_listing_pdf_10000"), oursSmall, QStringLiteral("s"));
    report(QStringLiteral("soffice_csv_to_pdf_10000"), officeSeconds, QStringLiteral("s"));
    reportRatio(QStringLiteral("condensed_listing_10000_vs_soffice"), oursSmall, officeSeconds);
    return 0;
}
