/*
 * Places the recipient and return-address blocks in integer pixels of the dialog from the envelope
 * size, the block size and a user offset, and turns arrow-button presses into offset changes. Full
 * placement runs the fit test and then quick placement. Quick placement clamps the block into the
 * detail band and writes back the offset that the clamped position implies, so pushing past an
 * edge builds up no hidden offset. Sizes and products are capped at kMaxPixels before they reach
 * integer arithmetic.
 */
#include "print/listings/EnvelopePlacement.h"

#include <QtMath>

namespace ks::EnvelopePlacement {

namespace {

// Sizes beyond any page are held here, so a size typed as 1e300 can't overflow the pixel sums.
constexpr double kMaxPixels = 1e6;

// Without rounding, the value is truncated toward zero with a 1e-9 nudge, so that 0.29 in at 100
// ppi, which computes as 28.999999999999996, gives 29 and not 28.
int toPixels(double inches, int ppi, bool round) {
    const double px = qBound(-kMaxPixels, inches * ppi, kMaxPixels);
    return round ? qRound(px) : int(px + (px >= 0 ? 1e-9 : -1e-9));
}

} // namespace

int EnvelopeSize::bandWidthPx() const {
    return toPixels(widthIn, ppi, false);
}

int EnvelopeSize::bandHeightPx() const {
    return toPixels(bandHeightIn, ppi, false);
}

bool fits(const EnvelopeSize& envelope, const QSize& block) {
    // A size beyond the largest page a PDF can hold (200 in) is a slip of the keyboard; taking it
    // would print pages no printer or viewer takes.
    if (envelope.ppi <= 0 || envelope.widthIn > MaxEnvelopeInches || envelope.heightIn > MaxEnvelopeInches)
        return false;
    // The slack lets an exact fit pass despite division error. Example: a 792 px block at 96 ppi
    // is 8.25 in, and a 9.5 in envelope allows 8.75.
    const double margin = 0.75;
    const double slack = 1e-9;
    return envelope.widthIn - margin + slack >= double(block.width()) / envelope.ppi &&
           envelope.heightIn - margin + slack >= double(block.height()) / envelope.ppi;
}

BlockPlacement placeRecipientQuick(const EnvelopeSize& envelope, const QSize& current, QPoint offset) {
    const int w = current.width();
    const int h = current.height();
    const int bandWidth = envelope.bandWidthPx();
    const int bandHeight = envelope.bandHeightPx();

    // The centre uses the rounded envelope width, while the right limit uses the truncated band
    // width. At 9.5 in and 96 ppi, halfWidth is 456 and bandWidth is 912.
    const int halfWidth = toPixels(envelope.widthIn, envelope.ppi, true) / 2;
    int left = halfWidth + offset.x() - w / 2;
    if (left > bandWidth - w)
        left = bandWidth - w;
    else if (left < 5)
        left = 5;
    // Example: w 300, bandWidth 912, offset.x 1000 gives left 1306, clamped to 612. The offset
    // then becomes 612 - 456 + 150 = 306.
    offset.setX(left - halfWidth + w / 2);

    const int halfHeight = toPixels(envelope.heightIn, envelope.ppi, false) / 2;
    // The point one fifth down the block sits at the envelope's mid-height. Example: 4.125 in at
    // 96 ppi truncates to 396, so halfHeight is 198; with h 100 the top is 178.
    int top = halfHeight + offset.y() - h / 5;
    // The block keeps 8 px clear of the band's foot, but it may reach the top edge at 0.
    if (top > bandHeight - h - 8)
        top = bandHeight - h - 8;
    else if (top < 0)
        top = 0;
    offset.setY(top - halfHeight + h / 5);
    return {true, QRect(left, top, w, h), offset};
}

BlockPlacement placeReturnAddressQuick(const EnvelopeSize& envelope, const QSize& current, QPoint offset) {
    const int w = current.width();
    const int h = current.height();
    // The return block's origin is 5, 5 from the corner. A right or bottom clamp stores the offset
    // measured from that origin, and a left or top clamp resets the offset to 0.
    int left = 5 + offset.x();
    if (left > envelope.bandWidthPx() - w) {
        left = envelope.bandWidthPx() - w;
        offset.setX(left - 5);
    } else if (left < 5) {
        left = 5;
        offset.setX(0);
    }
    int top = 5 + offset.y();
    if (top > envelope.bandHeightPx() - h - 8) {
        top = envelope.bandHeightPx() - h - 8;
        offset.setY(top - 5);
    } else if (top < 5) {
        top = 5;
        offset.setY(0);
    }
    return {true, QRect(left, top, w, h), offset};
}

BlockPlacement placeRecipient(const EnvelopeSize& envelope, const QSize& measured, QPoint offset) {
    if (!fits(envelope, measured))
        return {false, QRect(), offset};
    return placeRecipientQuick(envelope, measured, offset);
}

BlockPlacement placeReturnAddress(const EnvelopeSize& envelope, const QSize& measured, QPoint offset) {
    if (!fits(envelope, measured))
        return {false, QRect(), offset};
    BlockPlacement placed = placeReturnAddressQuick(envelope, measured, offset);
    // The clamp above used W, so the widened rectangle can reach up to 20 px past the right limit
    // it was held to.
    placed.rect.setWidth(measured.width() + 20);
    return placed;
}

QSize recipientSize(double widestLinePx, double blockHeightPx) {
    // The caps keep qCeil inside int range. Example: a widest line of 311.2 and a height of 55.2
    // give 312 + 20 by 56 + 8, which is 332 by 64.
    return QSize(qCeil(qMin(widestLinePx, kMaxPixels)) + 20, qCeil(qMin(blockHeightPx, kMaxPixels)) + 8);
}

QSize returnAddressSize(double widestLinePx, double linesHeightPx) {
    return QSize(qCeil(qMin(widestLinePx, kMaxPixels)), qCeil(qMin(linesHeightPx, kMaxPixels)) + 8);
}

// Example: repetition 7 gives 7 / 5 + 1 = 2 px; a negative repetition counts as 0.
int nudgeStep(int repetition) {
    return qMax(0, repetition) / 5 + 1;
}

bool isResetButton(NudgeButton button) {
    return button == NudgeButton::RecipientReset || button == NudgeButton::ReturnReset;
}

// This relies on the enum numbering: values 1 to 5 are the recipient's buttons.
RefreshTarget nudgeTarget(NudgeButton button) {
    return int(button) <= int(NudgeButton::RecipientReset) ? RefreshTarget::Recipient
                                                           : RefreshTarget::ReturnAddress;
}

// Up lowers y and left lowers x, because pixel coordinates grow down and right from the envelope's
// top left corner.
void applyNudge(EnvelopeOffsets& offsets, NudgeButton button, int repetition) {
    QPoint& offset =
        nudgeTarget(button) == RefreshTarget::Recipient ? offsets.recipient : offsets.returnAddress;
    const int step = nudgeStep(repetition);
    switch (button) {
    case NudgeButton::RecipientUp:
    case NudgeButton::ReturnUp:
        offset.ry() -= step;
        break;
    case NudgeButton::RecipientDown:
    case NudgeButton::ReturnDown:
        offset.ry() += step;
        break;
    case NudgeButton::RecipientLeft:
    case NudgeButton::ReturnLeft:
        offset.rx() -= step;
        break;
    case NudgeButton::RecipientRight:
    case NudgeButton::ReturnRight:
        offset.rx() += step;
        break;
    case NudgeButton::RecipientReset:
    case NudgeButton::ReturnReset:
        offset = QPoint();
        break;
    }
}

} // namespace ks::EnvelopePlacement
