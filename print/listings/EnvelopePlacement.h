#pragma once

#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

namespace ks {

// Where the two address blocks of an envelope go, in pixels of the envelope dialog (1/ppi inch).
// Pure functions of sizes and offsets, so the rules are tested without a window or a font.
namespace EnvelopePlacement {

inline constexpr int StandardPpi = 96;
inline constexpr double MaxEnvelopeInches = 200;
inline const QString NoFitMessage =
    QStringLiteral("The address cannot fit the envelope given the envelope dimensions and font selected.");

// The envelope in inches as the height and width boxes give it, the detail band's height (the
// envelope's, or 0.01 in lower) and the pixels per inch the offsets are counted in.
struct EnvelopeSize {
    double widthIn = 9.5;
    double heightIn = 4.125;
    double bandHeightIn = 4.115;
    int ppi = StandardPpi;
    int bandWidthPx() const;
    int bandHeightPx() const;
    bool operator==(const EnvelopeSize&) const = default;
};

// A placed block: whether it fits, its rectangle in pixels from the envelope's top left corner, and
// its offset, corrected so that it never runs past the edge it was stopped at.
struct BlockPlacement {
    bool fits = false;
    QRect rect;
    QPoint offset;
};

// The fit test: the envelope less 0.75 in each way must hold the block; an envelope larger than
// MaxEnvelopeInches holds none.
bool fits(const EnvelopeSize& envelope, const QSize& block);

// Full placement: fit test, then placement; `measured` is W and H of the sizing rules (for the
// return block the placed rectangle is 20 px wider than W). On no fit, `fits` is false and the
// offset comes back unchanged.
BlockPlacement placeRecipient(const EnvelopeSize& envelope, const QSize& measured, QPoint offset);
BlockPlacement placeReturnAddress(const EnvelopeSize& envelope, const QSize& measured, QPoint offset);
// Quick placement: the block keeps its current size; no fit test.
BlockPlacement placeRecipientQuick(const EnvelopeSize& envelope, const QSize& current, QPoint offset);
BlockPlacement placeReturnAddressQuick(const EnvelopeSize& envelope, const QSize& current, QPoint offset);

// W and H from measured line widths and heights in pixels: the recipient block is the widest line
// + 20 by the tallest block's heights + 8; the return block is its widest non-empty line by the sum
// of (leading + height) of its non-empty lines + 8 (an empty return address: 0 by 8).
QSize recipientSize(double widestLinePx, double blockHeightPx);
QSize returnAddressSize(double widestLinePx, double linesHeightPx);

// Which block a preview refresh places, as the dialog keeps it.
enum class RefreshTarget { ReturnAddress = 0, Recipient = 1, Both = 2 };

// The ten arrow buttons, numbered as the dialog numbers them.
enum class NudgeButton {
    RecipientUp = 1,
    RecipientDown,
    RecipientLeft,
    RecipientRight,
    RecipientReset,
    ReturnUp,
    ReturnDown,
    ReturnLeft,
    ReturnRight,
    ReturnReset
};

struct EnvelopeOffsets {
    QPoint recipient;
    QPoint returnAddress;
    bool operator==(const EnvelopeOffsets&) const = default;
};

// Pixels one repetition of a held button moves: 1 for repetitions 0 to 4, 2 for 5 to 9, ...
int nudgeStep(int repetition);
// One repetition of a button; a reset button zeroes its block's offsets.
void applyNudge(EnvelopeOffsets& offsets, NudgeButton button, int repetition);
bool isResetButton(NudgeButton button);
RefreshTarget nudgeTarget(NudgeButton button); // Recipient for 1 to 5, ReturnAddress for 6 to 10

} // namespace EnvelopePlacement

} // namespace ks
