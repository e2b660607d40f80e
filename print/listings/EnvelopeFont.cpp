/*
 * Keeps an envelope font with its colour and character set, stored as a small key=value text file.
 * toText writes one line per property. fromText reads such lines leniently and keeps the given
 * font's values for missing or unreadable keys; it accepts the result only when a face and a
 * usable size were found. read falls back to the default font, and write replaces the file
 * atomically.
 */
#include "print/listings/EnvelopeFont.h"

#include "common/AtomicFile.h"
#include "common/TextCodec.h"
#include "print/engine/ReportLayout.h"

#include <QDir>
#include <QFile>
#include <QtMath>

namespace ks {

namespace {
// A font this large would not fit any envelope; anything beyond reads as damaged.
constexpr double kMaxPointSize = 1000;
} // namespace

EnvelopeFont EnvelopeFont::defaultFont() {
    EnvelopeFont f;
    f.font = QFont(resolvedFontFamily(QStringLiteral("Arial")));
    f.font.setPointSizeF(12);
    return f;
}

bool EnvelopeFont::operator==(const EnvelopeFont& other) const {
    // Point sizes are compared with qFuzzyCompare, so 12 and 12.0000001 count as equal.
    return font.family() == other.font.family() &&
           qFuzzyCompare(font.pointSizeF(), other.font.pointSizeF()) && font.bold() == other.font.bold() &&
           font.italic() == other.font.italic() && font.underline() == other.font.underline() &&
           font.strikeOut() == other.font.strikeOut() && color == other.color && charset == other.charset;
}

namespace EnvelopeFontFile {

namespace {
QByteArray flag(bool on) {
    return on ? QByteArrayLiteral("1") : QByteArrayLiteral("0");
}
} // namespace

QByteArray toText(const EnvelopeFont& font) {
    QByteArray out = QByteArrayLiteral("# Kestrum envelope font\n");
    out += "Face=" + font.font.family().toUtf8() + '\n';
    // Six significant digits: 10.5 writes as "10.5", and 12 as "12".
    out += "Size=" + QByteArray::number(font.font.pointSizeF(), 'g', 6) + '\n';
    out += "Bold=" + flag(font.font.bold()) + '\n';
    out += "Italic=" + flag(font.font.italic()) + '\n';
    out += "Underline=" + flag(font.font.underline()) + '\n';
    out += "StrikeOut=" + flag(font.font.strikeOut()) + '\n';
    // QColor::name gives #rrggbb, so any alpha is not written.
    out += "Color=" + font.color.name().toLatin1() + '\n';
    out += "CharSet=" + QByteArray::number(font.charset) + '\n';
    return out;
}

bool fromText(const QByteArray& text, EnvelopeFont& font) {
    // Works on a copy, so a rejected text leaves `font` untouched; keys the text lacks keep the
    // values from `font`.
    EnvelopeFont read = font;
    QString face;
    double size = 0;
    for (QByteArray line : text.split('\n')) {
        line = line.trimmed();
        const int eq = line.indexOf('=');
        // Comment lines and lines with no key before '=' are skipped. Keys match in any case.
        if (line.isEmpty() || line.startsWith('#') || eq <= 0)
            continue;
        const QByteArray key = line.left(eq).trimmed().toLower();
        const QString value = decodeText(line.mid(eq + 1)).trimmed();
        bool ok = false;
        if (key == "face") {
            face = value;
        } else if (key == "size") {
            size = value.toDouble(&ok);
            // A size that doesn't parse, or is infinite or NaN, becomes 0 and fails the check
            // after the loop.
            if (!ok || !qIsFinite(size))
                size = 0;
        } else if (key == "bold") {
            // Any nonzero integer is on; text that isn't a number reads as 0, off.
            read.font.setBold(value.toInt() != 0);
        } else if (key == "italic") {
            read.font.setItalic(value.toInt() != 0);
        } else if (key == "underline") {
            read.font.setUnderline(value.toInt() != 0);
        } else if (key == "strikeout") {
            read.font.setStrikeOut(value.toInt() != 0);
        } else if (key == "color") {
            const QColor c = QColor::fromString(value);
            if (c.isValid())
                read.color = c;
        } else if (key == "charset") {
            const int cs = value.toInt(&ok);
            // A charset outside 0–255 or unparsable is ignored, keeping the earlier value.
            if (ok && cs >= 0 && cs <= 255)
                read.charset = cs;
        }
    }
    // Size=0, Size=-3, Size=1500 or a missing Face each reject the whole text.
    if (face.isEmpty() || size <= 0 || size > kMaxPointSize)
        return false;
    // Face and size apply only once checked; for a repeated key the last line wins.
    read.font.setFamily(face);
    read.font.setPointSizeF(size);
    font = read;
    return true;
}

EnvelopeFont read(const QString& fileName) {
    EnvelopeFont font = EnvelopeFont::defaultFont();
    QFile file(fileName);
    // A font file is a few lines; a huge one is not ours.
    if (file.open(QIODevice::ReadOnly) && file.size() < 64 * 1024)
        fromText(file.readAll(), font);
    return font;
}

bool write(const QString& fileName, const EnvelopeFont& font, QString* error) {
    if (writeFileAtomically(fileName, toText(font)))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write \"%1\".").arg(QDir::toNativeSeparators(fileName));
    return false;
}

} // namespace EnvelopeFontFile

} // namespace ks
