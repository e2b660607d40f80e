#include "export/engine/RtfWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {

const QString kSection = QStringLiteral("RTF");

// Column widths in pixels, from an average glyph width, so a document is the same on every
// machine and without a screen.
int textWidth(const QString& text, const ExportFont& font) {
    const double px = font.pointSize * 96.0 / 72.0;
    return int(text.size() * px * (font.bold ? 0.6 : 0.55) + 0.5);
}

int letterWidth(const ExportFont& font) {
    return textWidth(QStringLiteral("W"), font) + 3;
}

QString styleCodes(const ExportFont& f) {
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

// A font is found by its name, so two fonts of one name share the first number.
int RtfWriter::fontNumber(ExportOutput& out, const QString& family) {
    for (qsizetype i = 0; i < m_fonts.size(); ++i)
        if (m_fonts.at(i).compare(family, Qt::CaseInsensitive) == 0)
            return int(i);
    const int number = int(m_fonts.size());
    const QByteArray entry = QStringLiteral("{\\f%1\\fnil %2;}").arg(number).arg(escape(family)).toUtf8();
    out.insertAt(m_fontTableEnd, entry);
    m_fontTableEnd += entry.size();
    m_colorTableEnd += entry.size(); // the colour table follows
    m_fonts << family;
    return number;
}

int RtfWriter::colorNumber(ExportOutput& out, const QColor& color) {
    const qsizetype found = m_colors.indexOf(color);
    if (found >= 0)
        return int(found);
    const QByteArray entry = QStringLiteral("\\red%1\\green%2\\blue%3;")
                                 .arg(color.red())
                                 .arg(color.green())
                                 .arg(color.blue())
                                 .toUtf8();
    out.insertAt(m_colorTableEnd, entry);
    m_colorTableEnd += entry.size();
    m_colors << color;
    return int(m_colors.size() - 1);
}

QString RtfWriter::fontSwitch(ExportOutput& out, const ExportFont& font) {
    return QStringLiteral("\\f%1\\fs%2").arg(fontNumber(out, font.family)).arg(font.pointSize * 2);
}

// The header font is number 0 and the default font number 1; black is colour 0.
void RtfWriter::writeTables(ExportOutput& out) {
    m_fonts.clear();
    m_colors.clear();
    QString fonts = QStringLiteral("{\\fonttbl");
    for (const ExportFont* font : {&m_options.headerFont, &m_options.defaultFont}) {
        fonts += QStringLiteral("{\\f%1\\fnil %2;}").arg(m_fonts.size()).arg(escape(font->family));
        m_fonts << font->family;
    }
    out.writeString(fonts);
    m_fontTableEnd = out.pos();
    out.writeLine(QStringLiteral("}"));
    m_colors << QColor(0, 0, 0);
    out.writeString(QStringLiteral("{\\colortbl\\red0\\green0\\blue0;"));
    m_colorTableEnd = out.pos();
    out.writeLine(QStringLiteral("}"));
}

// A cell as the handler left it: its font switch when the font's name or size is not the default
// one, its colour, the styles of either font, its background and alignment.
QString RtfWriter::handledCell(ExportOutput& out, int field, const QString& text) {
    static const QString alignCodes[] = {QString(), QStringLiteral("\\ql"), QStringLiteral("\\qr"),
                                         QStringLiteral("\\qc")};
    const ExportFont& df = m_options.defaultFont;
    const QColor white(255, 255, 255);
    ExportCellParams p{dataset()->fieldDef(field).isNumeric() ? CellAlign::Right : CellAlign::None, df,
                       white};
    onGetRtfCellParams(*this, field, p);
    QString codes;
    if (p.font.family.compare(df.family, Qt::CaseInsensitive) != 0 || p.font.pointSize != df.pointSize)
        codes += fontSwitch(out, p.font);
    if (p.font.color != df.color)
        codes += QStringLiteral("\\cf%1").arg(colorNumber(out, p.font.color));
    ExportFont styles = p.font;
    styles.bold = styles.bold || df.bold;
    styles.italic = styles.italic || df.italic;
    styles.underline = styles.underline || df.underline;
    styles.strikeOut = styles.strikeOut || df.strikeOut;
    codes += styleCodes(styles);
    if (!codes.isEmpty())
        codes += QLatin1Char(' ');
    QString cell = QStringLiteral("\\pard\\intbl\\li30\\ri30");
    // The shading pattern in the same colour at full strength: a background colour alone is
    // shown by no reader.
    if (p.background != white)
        cell += QStringLiteral("\\cbpat%1\\cfpat%1\\shading10000").arg(colorNumber(out, p.background));
    return cell + alignCodes[int(p.align)] + QLatin1Char('{') + codes + text + QStringLiteral("}\\cell");
}

void RtfWriter::writeTableDefinition(ExportOutput& out) {
    out.writeLine(QStringLiteral("\\trowd\\trql\\trgaph0\\trleft36"));
    int right = 36;
    const ExportFont& hf = m_options.headerFont;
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
    const ExportFont& df = m_options.defaultFont;
    const ExportFont& hf = m_options.headerFont;
    out.writeString(QStringLiteral("{"));
    out.writeLine(QStringLiteral("\\rtf1\\ansi\\deff0\\deftab720"));
    writeTables(out);
    out.writeLine(fontSwitch(out, df));
    for (const QString& line : header()) {
        out.writeLine(escape(line));
        out.writeLine(QStringLiteral("\\par"));
    }
    out.writeLine(QStringLiteral("\\par"));
    writeTableDefinition(out);
    const QString cellStart = QStringLiteral("\\pard\\intbl\\li30\\ri30");
    if (colHeaders()) {
        out.writeLine(fontSwitch(out, hf));
        QString row;
        for (int f : exportedFieldIndexes())
            row += cellStart + QLatin1Char('{') + styleCodes(hf) + QLatin1Char(' ') +
                   escape(columnCaptions().at(f)) + QStringLiteral("}\\cell");
        out.writeLine(row + QStringLiteral("\\row"));
    }
    out.writeLine(fontSwitch(out, df));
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
            if (onGetRtfCellParams) {
                row += handledCell(out, fields.at(i), escape(exportText(fields.at(i))));
                continue;
            }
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
        ExportFont::fromText(ini.readString(kSection, QStringLiteral("DefaultFont")), m_options.defaultFont);
    m_options.headerFont =
        ExportFont::fromText(ini.readString(kSection, QStringLiteral("HeaderFont")), m_options.headerFont);
}

} // namespace ks
