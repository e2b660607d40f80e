/*
 * Draws the controller's current envelope as a white sheet with a shadow on a Mid-coloured
 * background, at Zoom times its size in dialog pixels. The controller paints the contents after
 * the painter is clipped and moved to the sheet's corner.
 */
#include "print/ui/EnvelopePreview.h"

#include "print/ui/EnvelopeDialogController.h"

#include <QPainter>

namespace ks {

namespace {
constexpr int Margin = 12;
} // namespace

EnvelopePreview::EnvelopePreview(const EnvelopeDialogController& controller, QWidget* parent)
    : QWidget(parent), m_controller(controller) {
    setObjectName(QStringLiteral("ppViewer1"));
    setAttribute(Qt::WA_OpaquePaintEvent);
}

QSize EnvelopePreview::envelopeSize() const {
    const QSizeF inches = m_controller.envelopeInches();
    const double px = m_controller.pixelsPerInch() * Zoom;
    // At 96 ppi a 9.5 inch side is 9.5 × 48 = 456 px. qMax keeps a size of 0, for example from a
    // custom box with no number, at 1 px.
    return QSize(qMax(1, qRound(inches.width() * px)), qMax(1, qRound(inches.height() * px)));
}

QSize EnvelopePreview::sizeHint() const {
    // Room for a #10 envelope at least, so that the window does not jump when the size changes.
    const double px = m_controller.pixelsPerInch() * Zoom;
    const QSize least(qRound(9.5 * px), qRound(4.125 * px));
    // Grown to at least a #10 envelope and capped at 900 × 700 before a margin is added on every
    // side.
    return least.expandedTo(envelopeSize()).boundedTo(QSize(900, 700)) + QSize(2 * Margin, 2 * Margin);
}

void EnvelopePreview::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), palette().color(QPalette::Mid));
    const QSize size = envelopeSize();
    const QPoint origin((width() - size.width()) / 2, (height() - size.height()) / 2);
    // Centred, but when the sheet is wider than the widget its left edge stays at Margin instead
    // of going negative.
    const QRect sheet(origin.x() < Margin ? QPoint(Margin, origin.y()) : origin, size);
    painter.fillRect(sheet.translated(3, 3), QColor(0, 0, 0, 60));
    painter.fillRect(sheet, Qt::white);
    // The clip keeps blocks nudged past the envelope's edge from being drawn on the desk.
    painter.setClipRect(sheet);
    painter.translate(sheet.topLeft());
    m_controller.paintPreview(painter, Zoom);
}

} // namespace ks
