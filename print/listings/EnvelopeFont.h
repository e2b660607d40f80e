#pragma once

#include <QColor>
#include <QFont>
#include <QString>

namespace ks {

// A font of the envelope dialog with what the font files keep beside it: colour and character set.
struct EnvelopeFont {
    QFont font;
    QColor color = Qt::black;
    int charset = 1; // kept for the file only: 0 ANSI, 1 default, 2 symbol, ...

    // The font the dialog starts with when no file gives one.
    static EnvelopeFont defaultFont();
    bool operator==(const EnvelopeFont& other) const;
};

// The font files ("RecipientFont.dat", "ReturnFont.dat"): readable UTF-8 text, one "Key=Value" a
// line, lines starting with '#' ignored, unknown keys ignored, so a file can be read and edited by
// hand:
//
//   # Kestrum envelope font
//   Face=DejaVu Sans
//   Size=12          point size, decimal point
//   Bold=0           1 or 0; likewise Italic, Underline, StrikeOut
//   Color=#000000    #rrggbb
//   CharSet=1        the character set number
//
// A missing file, or one without a usable face and size, reads as the default font.
namespace EnvelopeFontFile {

QByteArray toText(const EnvelopeFont& font);
// False (font untouched) when the text has no usable face or size.
bool fromText(const QByteArray& text, EnvelopeFont& font);
// The default font when the file is missing or damaged.
EnvelopeFont read(const QString& fileName);
// Written whole to a temporary name, then renamed; false with the reason in `error`.
bool write(const QString& fileName, const EnvelopeFont& font, QString* error);

} // namespace EnvelopeFontFile

} // namespace ks
