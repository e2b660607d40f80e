#include "export/engine/RtfWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {

const QString kSection = QStringLiteral("RTF");

// Column widths in pixels, from an average glyph width, so a document is the same on every
// machine and without a screen.
int textWidth(const QString& text, const RtfFont& font) {
    const double px = font.pointSize * 96.0 / 72.0;
    return int(text.size() * px * (font.bold ? 0.6 : 0.55) + 0.5);
}

int letterWidth(const RtfFont& font) {
    return textWidth(QStringLiteral("W"), font) + 3;
}

QString styleCodes(const RtfFont& f) {
    QString s;
    if (f.bold)
        s += QLatin1String("\\b");
    if (f.italic)
        s += QLatin1String("\\i");
    if (f.underline)
        s += QLatin1String("\\ul");
    if (f.strikeOut)
        s += QLatin1String("\\strike");
    return s;
}

} // namespace

QString RtfFont::toText() const {
    QStringList parts{family, QString::number(pointSize)};
    if (bold)
        parts << QStringLiteral("bold");
    if (italic)
        parts << QStringLiteral("italic");
    if (underline)
        parts << QStringLiteral("underline");
    if (strikeOut)
        parts << QStringLiteral("strikeout");
    return parts.join(QLatin1Char(','));
}

RtfFont RtfFont::fromText(const QString& text, const RtfFont& fallback) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = false;
    const int size = parts.value(1).toInt(&ok);
    if (parts.size() < 2 || parts.at(0).trimmed().isEmpty() || !ok || size <= 0)
        return fallback;
    RtfFont f;
    f.family = parts.at(0).trimmed();
    f.pointSize = size;
    f.bold = parts.contains(QStringLiteral("bold"));
    f.italic = parts.contains(QStringLiteral("italic"));
    f.underline = parts.contains(QStringLiteral("underline"));
    f.strikeOut = parts.contains(QStringLiteral("strikeout"));
    f.color = fallback.color;
    return f;
}

const ExportWriterDescriptor& RtfWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Rtf,
        .name = QStringLiteral("rtf"),
        .filter = QStringLiteral("RTF files (*.rtf)|*.rtf"),
        .extension = QStringLiteral("rtf"),
        .optionsPage = ExportOptionsPage::Rtf,
    };
    return d;
}

QString RtfWriter::escape(const QString& text) {
    QString s;
    s.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text.at(i).unicode();
        switch (c) {
        case '\\':
            s += QLatin1String("\\\\");
            break;
        case '{':
            s += QLatin1String("\\{");
            break;
        case '}':
            s += QLatin1String("\\}");
            break;
        case '\t':
            s += QLatin1String("\\tab ");
            break;
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            s += QLatin1String("\\line ");
            break;
        case '\n':
            s += QLatin1String("\\line ");
            break;
        default:
            if (c < 0x80) {
                s += QChar(c);
            } else {
                // A signed 16-bit number; characters past U+FFFF come as their two halves.
                s += QLatin1String("\\u");
                s += QString::number(qint16(c));
                s += QLatin1Char('?');
            }
        }
    }
    return s;
}

// Both fonts are in the table; a font is found by its name, so two fonts of one name share
// the first number.
QString RtfWriter::fontSwitch(const RtfFont& font) const {
    const int number = font.family.compare(m_options.headerFont.family, Qt::CaseInsensitive) == 0 ? 0 : 1;
    return QStringLiteral("\\f%1\\fs%2").arg(number).arg(font.pointSize * 2);
}

void RtfWriter::writeTableDefinition(ExportOutput& out) {
    out.writeLine(QStringLiteral("\\trowd\\trql\\trgaph0\\trleft36"));
    int right = 36;
    const RtfFont& hf = m_options.headerFont;
    for (int f : exportedFieldIndexes()) {
        const QString name = dataset()->fieldDef(f).name;
        const int measured = textWidth(columnCaptions().at(f), hf);
        int width = measured;
        for (const QString& line : std::as_const(m_options.columnsWidth)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0 || line.left(eq).trimmed().compare(name, Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const int chars = line.mid(eq + 1).trimmed().toInt(&ok);
            width = ok ? chars : measured;
            if (width != measured)
                width *= letterWidth(hf);
        }
        right += 20 * width + 10;
        out.writeLine(
            QStringLiteral("\\clbrdrl\\brdrth \\clbrdrr\\brdrth \\clbrdrt\\brdrth \\clbrdrb\\brdrth"));
        out.writeLine(QStringLiteral("\\cellx%1").arg(right));
    }
}

bool RtfWriter::writeData(ExportOutput& out) {
    const RtfFont& df = m_options.defaultFont;
    const RtfFont& hf = m_options.headerFont;
    out.writeString(QStringLiteral("{"));
    out.writeLine(QStringLiteral("\\rtf1\\ansi\\deff0\\deftab720"));
    out.writeLine(QStringLiteral("{\\fonttbl{\\f0\\fnil %1;}{\\f1\\fnil %2;}}").arg(hf.family, df.family));
    out.writeLine(QStringLiteral("{\\colortbl\\red0\\green0\\blue0;}"));
    out.writeLine(fontSwitch(df));
    for (const QString& line : header()) {
        out.writeLine(escape(line));
        out.writeLine(QStringLiteral("\\par"));
    }
    out.writeLine(QStringLiteral("\\par"));
    writeTableDefinition(out);
    const QString cellStart = QStringLiteral("\\pard\\intbl\\li30\\ri30");
    if (colHeaders()) {
        out.writeLine(fontSwitch(hf));
        QString row;
        for (int f : exportedFieldIndexes())
            row += cellStart + QLatin1Char('{') + styleCodes(hf) + QLatin1Char(' ') +
                   escape(columnCaptions().at(f)) + QStringLiteral("}\\cell");
        out.writeLine(row + QStringLiteral("\\row"));
    }
    out.writeLine(fontSwitch(df));
    const QString codes = styleCodes(df).isEmpty() ? QString() : styleCodes(df) + QLatin1Char(' ');
    QStringList starts; // per exported field: the cell up to its text
    for (int f : exportedFieldIndexes())
        starts << cellStart +
                      (dataset()->fieldDef(f).isNumeric() ? QStringLiteral("\\qr{") : QStringLiteral("{")) +
                      codes;
    const QVector<int>& fields = exportedFieldIndexes();
    QString row;
    return exportRecords(out, [&] {
        row.truncate(0);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            row += starts.at(i);
            row += escape(exportText(fields.at(i)));
            row += QLatin1String("}\\cell");
        }
        row += QLatin1String("\\row\r\n");
        out.writeString(row);
    });
}

void RtfWriter::writeEnd(ExportOutput& out) {
    out.writeLine(QStringLiteral("\\pard"));
    out.writeLine(QStringLiteral("\\par"));
    for (const QString& line : footer())
        out.writeLine(QStringLiteral("\\par ") + escape(line));
    out.writeString(QStringLiteral("}"));
}

void RtfWriter::saveOptions(IniFile& ini) const {
    ini.writeString(kSection, QStringLiteral("DefaultFont"), m_options.defaultFont.toText());
    ini.writeString(kSection, QStringLiteral("HeaderFont"), m_options.headerFont.toText());
}

void RtfWriter::loadOptions(const IniFile& ini) {
    m_options.defaultFont =
        RtfFont::fromText(ini.readString(kSection, QStringLiteral("DefaultFont")), m_options.defaultFont);
    m_options.headerFont =
        RtfFont::fromText(ini.readString(kSection, QStringLiteral("HeaderFont")), m_options.headerFont);
}

} // namespace ks
