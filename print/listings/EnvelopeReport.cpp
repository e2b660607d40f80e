/*
 * Builds the envelope report from a built-in or loaded layout that holds the recipient and return
 * memos. place() sizes and positions both blocks through EnvelopePlacement and keeps their
 * rectangles and offsets between calls; its quick path reuses the last rectangles' sizes. layout()
 * copies the base layout and stamps on it the envelope paper, the detail band, and the placed
 * rectangles converted from dialog pixels to millimetres. That layout drives a one-page preview,
 * where a callback fills the recipient memo with the given lines, and the print job, where
 * EnvelopeSource fills it from each record. place() and layout() both read the look given by
 * setLook.
 */
#include "print/listings/EnvelopeReport.h"

#include "print/engine/LayoutFile.h"
#include "print/engine/ReportLayouter.h"
#include "print/engine/ReportPainter.h"
#include "print/listings/AddressBlock.h"
#include "print/listings/EnvelopePapers.h"
#include "print/listings/EnvelopeSettings.h"
#include "print/listings/TemplateFolder.h"
#include "store/engine/Cursor.h"

#include <QDir>
#include <QPainter>

namespace ks {

using namespace EnvelopePlacement;
using namespace EnvelopeRecords;

namespace {

constexpr double kMmPerInch = 25.4;

ReportFont reportFontOf(const QFont& font) {
    ReportFont f;
    f.family = font.family();
    // A pixel-sized font reports pointSizeF of -1 and so falls back to 12 pt.
    f.pointSize = font.pointSizeF() > 0 ? font.pointSizeF() : 12;
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    return f;
}

// Only a memo matches; another element kind with the same name is passed over.
int indexOfElement(const QVector<ReportElement>& elements, const QString& name) {
    for (int i = 0; i < elements.size(); ++i)
        if (elements.at(i).name == name && elements.at(i).kind == ElementKind::Memo)
            return i;
    return -1;
}

// The built-in envelope layout, used until a layout file is loaded.
ReportLayout builtInLayout() {
    ReportLayout layout;
    layout.name = QStringLiteral("Envelope");
    // Both memos start with no box, font or text; layout() supplies them.
    for (const QString& name : {RecipientMemo, ReturnMemo}) {
        ReportElement memo;
        memo.kind = ElementKind::Memo;
        memo.name = name;
        memo.stretch = true;
        layout.detail.elements << memo;
    }
    return layout;
}

// Each record of the dataset gives the recipient memo its address block.
class EnvelopeSource : public DatasetReportSource {
public:
    using DatasetReportSource::DatasetReportSource;
    bool composesDetail() const override { return true; }
    void composeDetail(QVector<ReportElement>& elements, TextMeasure&) override {
        // The index is found once and kept, so every record's element list must keep the memo at
        // the same position; until the memo is found, the lookup repeats on each call.
        if (m_memo < 0)
            m_memo = indexOfElement(elements, RecipientMemo);
        // The text comes from the dataset's current record.
        if (m_memo >= 0)
            elements[m_memo].text = recipientLines(m_dataset).join(QLatin1Char('\n'));
    }

private:
    int m_memo = -1;
};

} // namespace

EnvelopeReport::EnvelopeReport() : m_base(builtInLayout()) {}

QString EnvelopeReport::layoutFile() {
    return QDir(templateFolder(QStringLiteral("Envelopes"))).filePath(QStringLiteral("Envelope.rtm"));
}

bool EnvelopeReport::loadLayout(QString* error) {
    const QString file = layoutFile();
    ReportLayout layout;
    if (!LayoutFile::load(file, layout, error))
        return false;
    // The layout is taken only when both memos exist as memo elements; otherwise m_base keeps its
    // previous layout.
    if (indexOfElement(layout.detail.elements, RecipientMemo) < 0 ||
        indexOfElement(layout.detail.elements, ReturnMemo) < 0) {
        if (error)
            *error = QStringLiteral("Cannot load the layout file \"%1\": it is no envelope layout (its "
                                    "detail band needs the memos \"%2\" and \"%3\").")
                         .arg(QDir::toNativeSeparators(file), RecipientMemo, ReturnMemo);
        return false;
    }
    m_base = layout;
    return true;
}

void EnvelopeReport::setLayout(const ReportLayout& layout) {
    m_base = layout;
}

void EnvelopeReport::setLook(const EnvelopeLook& look) {
    m_look = look;
}

bool EnvelopeReport::place(RefreshTarget target, bool quick) {
    const EnvelopeSize& size = m_look.size;
    // The recipient is placed first. If it does not fit, the method returns before the return
    // block, which keeps its earlier rectangle and offset.
    if (target != RefreshTarget::ReturnAddress) {
        // The full path measures the stored job in the recipient font at the look's ppi. The quick
        // path only keeps the current rectangle in bounds after an offset change.
        const BlockPlacement placed =
            quick ? placeRecipientQuick(size, m_recipientRect.size(), m_offsets.recipient)
                  : placeRecipient(
                        size, EnvelopeMeasure::recipientBlockSize(m_job, m_look.recipientFont.font, size.ppi),
                        m_offsets.recipient);
        // On no fit, neither the rectangle nor the offset is changed.
        if (!placed.fits)
            return false;
        m_recipientRect = placed.rect;
        m_offsets.recipient = placed.offset;
    }
    if (target != RefreshTarget::Recipient) {
        const BlockPlacement placed =
            quick ? placeReturnAddressQuick(size, m_returnRect.size(), m_offsets.returnAddress)
                  : placeReturnAddress(size,
                                       EnvelopeMeasure::returnAddressBlockSize(
                                           m_look.returnAddress, m_look.returnFont.font, size.ppi),
                                       m_offsets.returnAddress);
        if (!placed.fits)
            return false;
        m_returnRect = placed.rect;
        m_offsets.returnAddress = placed.offset;
    }
    return true;
}

ReportLayout EnvelopeReport::layout() const {
    ReportLayout layout = m_base;
    const EnvelopeSize& size = m_look.size;
    // The paper is given short side first with landscape set, and negative sizes clamp to 0.
    // Example: 9.5 x 4.125 in becomes 104.775 x 241.3 mm.
    layout.paper = QSizeF(qMax(0.0, size.heightIn), qMax(0.0, size.widthIn)) * kMmPerInch;
    layout.landscape = true;
    layout.marginLeft = layout.marginTop = layout.marginRight = layout.marginBottom = 0;
    layout.columnLefts.clear();
    layout.columnWidth = 0;
    // Example: a band of 4.115 in is 104.521 mm; the band is never less than 0.01 mm.
    layout.detail.height = qMax(0.01, size.bandHeightIn * kMmPerInch);
    // Example: at 96 ppi a pixel is 0.264583 mm, so a rectangle at x 306 lands at 80.9625 mm.
    const double mmPerPixel = kMmPerInch / qMax(1, size.ppi);
    const auto toMm = [mmPerPixel](const QRect& r) {
        return QRectF(r.x() * mmPerPixel, r.y() * mmPerPixel, r.width() * mmPerPixel,
                      r.height() * mmPerPixel);
    };
    for (ReportElement& e : layout.detail.elements) {
        // Any other element of a loaded layout passes through unchanged.
        if (e.kind != ElementKind::Memo || (e.name != RecipientMemo && e.name != ReturnMemo))
            continue;
        const bool recipient = e.name == RecipientMemo;
        const EnvelopeFont& font = recipient ? m_look.recipientFont : m_look.returnFont;
        e.box = toMm(recipient ? m_recipientRect : m_returnRect);
        e.font = reportFontOf(font.font);
        e.color = font.color;
        e.field.clear();
        // The recipient text stays empty here, because each record or envelopePage fills it. Any
        // field binding from the file is dropped so that the memo shows the text.
        e.text = recipient ? QString() : m_look.returnAddress.join(QLatin1Char('\n'));
        e.stretch = true;
        e.wordWrap = false;
    }
    return layout;
}

ReportDocument EnvelopeReport::envelopePage(const QStringList& recipientLines) const {
    const ReportLayout placed = layout();
    const QString text = recipientLines.join(QLatin1Char('\n'));
    // The first callback returns its argument, so only the first request yields a record and the
    // document has one envelope page.
    CallbackReportSource one([](bool first) { return first; },
                             [&text](QVector<ReportElement>& elements, TextMeasure&) {
                                 const int memo = indexOfElement(elements, RecipientMemo);
                                 if (memo >= 0)
                                     elements[memo].text = text;
                             });
    return ReportLayouter::layoutAll(placed, one);
}

void EnvelopeReport::paintEnvelope(QPainter& painter, const QStringList& recipientLines,
                                   QPointF offsetMm) const {
    // Page 0 is painted, shifted by offsetMm.
    const ReportDocument doc = envelopePage(recipientLines);
    ReportPainter pages(doc);
    pages.setOffset(offsetMm);
    pages.paint(painter, 0);
}

QImage EnvelopeReport::previewImage(const QStringList& recipientLines, double zoom, int screenPpi) const {
    const double dpi = qMax(1.0, screenPpi * zoom);
    // The sides are held between 0.1 and 100 in, so an empty or huge box still gives a bounded
    // image. Example: 9.5 x 4.125 in at 96 ppi and zoom 1 gives 912 x 396 px.
    const QSizeF inches(qBound(0.1, m_look.size.widthIn, 100.0), qBound(0.1, m_look.size.heightIn, 100.0));
    QImage image((inches * dpi).toSize().expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    // The image reports dpi as its resolution, so painting scales to the zoomed screen.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    paintEnvelope(painter, recipientLines);
    return image;
}

PrintJob EnvelopeReport::job(Dataset& records) const {
    PrintJob job;
    job.title = QStringLiteral("Envelopes");
    // The layout is copied now, so later place() calls leave a job already made unchanged.
    job.layout = layout();
    job.source = std::make_unique<EnvelopeSource>(records);
    return job;
}

EnvelopeLook envelopeLook(const EnvelopeSettings& settings, const AppliedEnvelopeSize& size, int ppi) {
    EnvelopeLook look;
    // The band height comes from the applied size: the envelope's own height, or 0.01 in lower for
    // a custom paper.
    look.size = {size.widthIn, size.heightIn, size.bandHeightIn, ppi};
    look.recipientFont = settings.recipientFont;
    look.returnFont = settings.returnFont;
    look.returnAddress = settings.returnAddress;
    return look;
}

namespace EnvelopeRecords {

// This reads a given row without moving the cursor, while recipientLines reads the dataset's
// current record. In both, a field the data lacks reads as an empty string.
QStringList recipientLinesAt(const Cursor& cursor, int row) {
    return addressBlock([&cursor, row](const QString& field) {
        const int index = cursor.fieldIndex(field);
        return index >= 0 ? cursor.valueAt(row, index).toString() : QString();
    });
}

QStringList recipientLines(const Dataset& records) {
    return addressBlock([&records](const QString& field) {
        const int index = records.fieldIndex(field);
        return index >= 0 ? records.asString(index) : QString();
    });
}

} // namespace EnvelopeRecords

} // namespace ks
