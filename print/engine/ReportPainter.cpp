/*
 * Draws one laid-out page at a time onto any QPainter, converting the document's millimetres to
 * the device's logical dots, and drives such a painter page by page to write a PDF. Font and pen
 * are set again only when an item's style index differs from the previous item's. Pictures are
 * loaded once per file name. The PDF goes through a QSaveFile, so the target changes only when
 * every page was written.
 */
#include "print/engine/ReportPainter.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QSaveFile>

namespace ks {

// A file that fails to load is stored as a null image and is not read again.
const QImage& ReportPainter::picture(const QString& file) {
    auto it = m_pictures.find(file);
    if (it == m_pictures.end())
        it = m_pictures.insert(file, QImage(file));
    return *it;
}

void ReportPainter::paint(QPainter& painter, int index) {
    if (index < 0 || index >= m_doc.pageCount())
        return;
    QPaintDevice* device = painter.device();
    // These are dots per millimetre: at 600 dpi, 600 / 25.4 ≈ 23.6, so a 10 mm box becomes about
    // 236 dots wide.
    const double sx = device->logicalDpiX() / 25.4;
    const double sy = device->logicalDpiY() / 25.4;
    const auto toDevice = [sx, sy](const QRectF& r) {
        return QRectF(r.left() * sx, r.top() * sy, r.width() * sx, r.height() * sy);
    };
    int currentStyle = -1;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // The offset is in millimetres and uses the same scale. It sits inside save/restore, so it
    // never adds up across pages.
    if (!m_offset.isNull())
        painter.translate(m_offset.x() * sx, m_offset.y() * sy);
    for (const DisplayItem& item : m_doc.pages.at(index).items) {
        const DisplayStyle& style = m_doc.styles.at(item.style);
        const QRectF box = toDevice(item.box);
        if (item.style != currentStyle) {
            currentStyle = item.style;
            painter.setFont(toQFont(style.font));
            QPen pen(style.color);
            // Pen width is in points: 1 pt at 600 dpi is 600 / 72 ≈ 8.3 dots, taken from the X
            // resolution only.
            pen.setWidthF(style.penWidth / 72.0 * device->logicalDpiX());
            painter.setPen(pen);
        }
        switch (item.kind) {
        case DisplayItem::Kind::Line:
            painter.drawLine(box.topLeft(), box.bottomRight());
            break;
        case DisplayItem::Kind::Rectangle:
            // The brush is cleared after the rectangle, because the style setup above never resets
            // it.
            painter.setBrush(style.fill.isValid() ? QBrush(style.fill) : QBrush(Qt::NoBrush));
            painter.drawRect(box);
            painter.setBrush(Qt::NoBrush);
            break;
        case DisplayItem::Kind::Picture:
            painter.drawImage(box, picture(item.text));
            break;
        default: {
            if (style.fill.isValid())
                painter.fillRect(box, style.fill);
            int flags = Qt::AlignTop | (item.wrap ? Qt::TextWordWrap : 0);
            flags |= item.align == TextAlign::Center  ? Qt::AlignHCenter
                     : item.align == TextAlign::Right ? Qt::AlignRight
                                                      : Qt::AlignLeft;
            // Without Qt::TextDontClip the text is cut at its element's box. A page number is
            // never cut: its box is sized for one digit, and page 20000 must still read 20000.
            if (item.kind == DisplayItem::Kind::PageNumber || item.kind == DisplayItem::Kind::PageOfCount)
                flags |= Qt::TextDontClip;
            // textOf counts pages from 1, while `index` counts from 0.
            painter.drawText(box, flags, m_doc.textOf(item, index + 1));
        }
        }
    }
    painter.restore();
}

bool writeReportPdf(const ReportDocument& document, const QString& fileName, const QString& title,
                    QString* error, QPointF offsetMm) {
    QSaveFile file(fileName);
    if (!file.open(QIODevice::WriteOnly)) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    {
        // Writer and painter live in this scope, so painting ends and the PDF is finished before
        // commit.
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kestrum"));
        // The 600 dpi resolution fixes the painter's scale. Zero margins put page coordinates at
        // the paper's own corner.
        writer.setResolution(600);
        writer.setPageSize(QPageSize(document.pageSize, QPageSize::Millimeter));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        QPainter painter(&writer);
        ReportPainter pages(document);
        pages.setOffset(offsetMm);
        for (int i = 0; i < document.pageCount(); ++i) {
            // The writer already starts on a page, so a new one is added only between pages.
            if (i > 0)
                writer.newPage();
            pages.paint(painter, i);
        }
    }
    // The target file is replaced only here. On failure, whatever was there stays.
    if (!file.commit()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\": %2")
                         .arg(QDir::toNativeSeparators(fileName), file.errorString());
        return false;
    }
    return true;
}

} // namespace ks
