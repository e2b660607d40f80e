#include "export/engine/HtmlWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

#include <QFileInfo>

namespace ks {

namespace {

const QString kSection = QStringLiteral("HTML");

QString css(const QColor& c) {
    return HtmlTemplates::cssColor(c);
}

// Appends the text with markup characters as entities, line breaks as <br> (CR LF counts once).
// Most values hold none of them and are appended whole.
void appendEscapedHtml(QString& s, QStringView text) {
    qsizetype plain = 0; // start of the run not yet appended
    for (qsizetype i = 0; i < text.size(); ++i) {
        QLatin1String entity;
        switch (text[i].unicode()) {
        case '"':
            entity = QLatin1String("&quot;");
            break;
        case '&':
            entity = QLatin1String("&amp;");
            break;
        case '<':
            entity = QLatin1String("&lt;");
            break;
        case '>':
            entity = QLatin1String("&gt;");
            break;
        case '\r':
        case '\n':
            entity = QLatin1String("<br>");
            break;
        default:
            continue;
        }
        s += text.mid(plain, i - plain);
        s += entity;
        if (text[i] == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
            ++i;
        plain = i + 1;
    }
    s += text.mid(plain);
}

QString escapeHtml(const QString& text) {
    QString s;
    s.reserve(text.size() + 16);
    appendEscapedHtml(s, text);
    return s;
}

} // namespace

HtmlWriter::HtmlWriter(QObject* parent) : ExportWriter(parent) {
    setHeader({QStringLiteral("<br>")});
    setFooter({QStringLiteral("<br>")});
    setTemplate(HtmlTemplate::Classic);
}

HtmlWriter::~HtmlWriter() = default;

const ExportWriterDescriptor& HtmlWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Html,
        .name = QStringLiteral("html"),
        .filter = QStringLiteral("HTML files (*.html, *.htm)|*.html;*.htm"),
        .extension = QStringLiteral("html"),
        .optionsPage = ExportOptionsPage::Html,
    };
    return d;
}

void HtmlWriter::setTemplate(HtmlTemplate t) {
    HtmlTemplates::apply(t, m_options.colors);
    m_options.htmlTemplate = t;
}

QString HtmlWriter::partFileName(int number) const {
    const QString digits = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
    const QFileInfo fi(fileName());
    if (fi.suffix().isEmpty())
        return fileName() + digits;
    return fileName().left(fileName().size() - fi.suffix().size() - 1) + digits + QLatin1Char('.') +
           fi.suffix();
}

QStringList HtmlWriter::styleSheetLines() const {
    const HtmlColors& c = m_options.colors;
    auto fontLines = [&](int indent) {
        QStringList lines;
        const QString pad(indent, QLatin1Char(' '));
        if (m_options.writeFontName)
            lines << pad + QStringLiteral("font-family: %1;").arg(c.fontFamily);
        if (c.fontSize > 0)
            lines << pad + QStringLiteral("font-size: %1pt;").arg(c.fontSize);
        return lines;
    };
    QStringList l;
    l << QStringLiteral("  BODY { background: %1; color: %2;").arg(css(c.background), css(c.text));
    l << fontLines(9);
    if (!m_options.backgroundFileName.isEmpty())
        l << QStringLiteral("background-image: url(%1)").arg(m_options.backgroundFileName);
    l << QStringLiteral("  }");
    l << QStringLiteral("  A:link { color: %1 }").arg(css(c.link));
    l << QStringLiteral("  A:visited { color: %1 }").arg(css(c.visitedLink));
    l << QStringLiteral("  A:active { color: %1 }").arg(css(c.activeLink));
    if (colHeaders()) {
        l << QStringLiteral("  .ThRows { background-color: %1;  color: %2;")
                 .arg(css(c.headerRow), css(c.headerText));
        l << QStringLiteral("            font-weight: bold; text-align: center;");
        l << fontLines(12) << QStringLiteral("  }");
    }
    l << QStringLiteral("  .TrRows { background-color: %1;  color: %2;")
             .arg(css(c.evenRow), css(c.tableText));
    l << fontLines(12) << QStringLiteral("  }");
    l << QStringLiteral("  .TrOdd  { background-color: %1;  color: %2;").arg(css(c.oddRow), css(c.tableText));
    l << fontLines(12) << QStringLiteral("  }");
    if (c.border != QColor(255, 255, 255))
        l << QStringLiteral("  .TrBC { background-color: %1 }").arg(css(c.border));
    return l;
}

void HtmlWriter::computeAlignments() {
    const Dataset& ds = *dataset();
    m_align.clear();
    for (int f = 0; f < ds.fieldCount(); ++f) {
        const FieldDef& def = ds.fieldDef(f);
        CellAlign a = def.isNumeric() ? CellAlign::Right : CellAlign::None;
        if (def.type == FieldType::Logical && m_options.boolAsCheckBox)
            a = CellAlign::Center;
        for (const QString& line : std::as_const(m_options.columnsAlign)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0 || line.left(eq).trimmed().compare(def.displayName(), Qt::CaseInsensitive) != 0)
                continue;
            const QString v = line.mid(eq + 1).trimmed().toUpper();
            if (v == QLatin1String("L") || v == QLatin1String("LEFT") || v == QLatin1String("ALLEFT"))
                a = CellAlign::Left;
            else if (v == QLatin1String("R") || v == QLatin1String("RIGHT") || v == QLatin1String("ALRIGHT"))
                a = CellAlign::Right;
            else if (v == QLatin1String("C") || v == QLatin1String("CENTER") ||
                     v == QLatin1String("ALCENTER"))
                a = CellAlign::Center;
        }
        m_align << a;
    }
}

void HtmlWriter::writeHead(ExportOutput& out) {
    out.writeLine(QStringLiteral("<HTML>"));
    out.writeLine(QStringLiteral("<HEAD>"));
    out.writeLine(QStringLiteral(" <meta charset=\"utf-8\">"));
    out.writeLine(QStringLiteral(" <Title>%1</Title>").arg(escapeHtml(title())));
    if (m_options.styleSheet == StyleSheet::External) {
        if (m_options.cssFileName.isEmpty()) {
            const QFileInfo fi(fileName());
            m_options.cssFileName =
                fi.suffix().isEmpty()
                    ? fileName() + QStringLiteral(".css")
                    : fileName().left(fileName().size() - fi.suffix().size()) + QStringLiteral("css");
        }
        out.writeLine(QStringLiteral(" <link rel=\"stylesheet\" type=\"text/css\" href=\"%1\">")
                          .arg(escapeHtml(m_options.cssFileName)));
        if (!m_cssWritten) {
            ExportOutput cssOut(m_options.cssFileName);
            for (const QString& line : std::as_const(m_css))
                cssOut.writeLine(line);
            cssOut.close();
            m_cssWritten = true;
        }
    } else {
        out.writeLine(QStringLiteral(" <Style type=\"text/css\">"));
        for (const QString& line : std::as_const(m_css))
            out.writeLine(line);
        out.writeLine(QStringLiteral(" </Style>"));
    }
}

void HtmlWriter::writeIndex(ExportOutput& out, int files) {
    writeHead(out);
    out.writeLine(QStringLiteral("</HEAD>"));
    out.writeLine(QStringLiteral("<BODY>"));
    out.writeLine(QStringLiteral("<UL>"));
    for (int n = 1; n <= files; ++n) {
        const QString name = escapeHtml(partFileName(n));
        out.writeLine(QStringLiteral("<LI><a href=\"%1\">%1</a>").arg(name));
    }
    out.writeLine(QStringLiteral("</UL>"));
    out.writeLine(QStringLiteral("</BODY>"));
    out.writeLine(QStringLiteral("</HTML>"));
}

void HtmlWriter::writeFileStart(ExportOutput& out) {
    writeHead(out);
    out.writeLine(QStringLiteral("</HEAD>"));
    out.writeLine(QStringLiteral("<BODY>"));
    for (const QString& line : header())
        out.writeLine(line);
    if (borderWrapper()) {
        out.writeLine(QStringLiteral("<Table cellspacing=0 cellpadding=0 class=\"TrBC\">"));
        out.writeLine(QStringLiteral("<tr><td>"));
    }
    out.writeLine(QStringLiteral("<Table Border=\"%1\" Cellpadding=\"%2\" Cellspacing=\"%3\">")
                      .arg(m_options.border)
                      .arg(m_options.cellPadding)
                      .arg(m_options.cellSpacing));
    if (colHeaders()) {
        out.writeLine(QStringLiteral("  <tr>"));
        for (int f : exportedFieldIndexes())
            out.writeLine(
                QStringLiteral("    <td class=\"ThRows\">%1</td>").arg(escapeHtml(columnCaptions().at(f))));
        out.writeLine(QStringLiteral("  </tr>"));
    }
}

void HtmlWriter::writeFileEnd(ExportOutput& out) {
    out.writeLine(QStringLiteral("</Table>"));
    if (borderWrapper()) {
        out.writeLine(QStringLiteral("</td></tr>"));
        out.writeLine(QStringLiteral("</Table>"));
    }
    for (const QString& line : footer())
        out.writeLine(line);
    out.writeLine(QStringLiteral("</BODY>"));
    out.writeLine(QStringLiteral("</HTML>"));
}

bool HtmlWriter::borderWrapper() const {
    return m_options.colors.border != QColor(255, 255, 255);
}

namespace {

const QString kAlignText[] = {QString(), QStringLiteral(" align=Left"), QStringLiteral(" align=Right"),
                              QStringLiteral(" align=Center")};

} // namespace

// The alignment and style of a cell as the handler left them: each style item only for what it
// changed from the row's own colours and the text font.
QString HtmlWriter::handledCellAttributes(int field, bool odd) {
    const HtmlColors& c = m_options.colors;
    ExportFont base;
    base.family = c.fontFamily;
    base.pointSize = c.fontSize;
    base.color = c.text;
    const QColor rowColor = odd ? c.oddRow : c.evenRow;
    ExportCellParams p{m_align.at(field), base, rowColor};
    onGetHtmlCellParams(*this, field, p);
    QStringList items;
    if (p.background != rowColor)
        items << QStringLiteral("background-color: %1;").arg(css(p.background));
    if (p.font.family.compare(base.family, Qt::CaseInsensitive) != 0)
        items << QStringLiteral("font-family: %1;").arg(escapeHtml(p.font.family));
    if (p.font.pointSize != base.pointSize && p.font.pointSize > 0)
        items << QStringLiteral("font-size: %1pt;").arg(p.font.pointSize);
    if (p.font.color != base.color)
        items << QStringLiteral("color: %1;").arg(css(p.font.color));
    if (p.font.bold != base.bold)
        items << QStringLiteral("font-weight: %1;")
                     .arg(p.font.bold ? QLatin1String("bold") : QLatin1String("normal"));
    if (p.font.italic != base.italic)
        items << QStringLiteral("font-style: %1;")
                     .arg(p.font.italic ? QLatin1String("italic") : QLatin1String("normal"));
    if (p.font.underline != base.underline)
        items << QStringLiteral("text-decoration: %1;")
                     .arg(p.font.underline ? QLatin1String("underline") : QLatin1String("none"));
    QString attributes = kAlignText[int(p.align)];
    if (!items.isEmpty()) {
        QString style = items.join(QLatin1Char(' '));
        style.chop(1); // the last ";"
        attributes += QStringLiteral(" style=\"%1\"").arg(style);
    }
    return attributes;
}

void HtmlWriter::writeRow(ExportOutput& out, bool odd) {
    const QString cellStart =
        odd ? QStringLiteral("    <td class=\"TrOdd\"") : QStringLiteral("    <td class=\"TrRows\"");
    QString& row = m_row; // one buffer for every row
    row = QLatin1String("  <tr>\r\n");
    for (int f : exportedFieldIndexes()) {
        QString text = fieldText(f);
        row += cellStart;
        row += onGetHtmlCellParams ? handledCellAttributes(f, odd) : kAlignText[int(m_align.at(f))];
        row += QLatin1Char('>');
        const qsizetype before = row.size();
        if (!(m_options.boolAsCheckBox && dataset()->fieldDef(f).type == FieldType::Logical)) {
            doGetExportText(f, text);
            appendEscapedHtml(row, text);
        } else {
            row += text;
        }
        if (row.size() == before)
            row += QLatin1String("&nbsp");
        row += QLatin1String("</td>\r\n");
    }
    row += QLatin1String("  </tr>\r\n");
    out.writeString(row);
}

bool HtmlWriter::writeData(ExportOutput& out) {
    m_css = styleSheetLines();
    computeAlignments();
    m_cssWritten = false;
    m_part.reset();
    m_parts = 0;
    const int perFile = m_options.maxRecords;
    if (perFile <= 0)
        writeFileStart(out);
    int rows = 0;
    return exportRecords(out, [&] {
        ExportOutput* target = &out;
        if (perFile > 0) {
            if (rows % perFile == 0) {
                ++m_parts;
                m_part = std::make_unique<ExportOutput>(partFileName(m_parts));
                writeFileStart(*m_part);
            }
            target = m_part.get();
        }
        const int inFile = perFile > 0 ? rows % perFile : rows;
        writeRow(*target, inFile % 2 == 0);
        ++rows;
        if (perFile > 0 && rows % perFile == 0)
            endPart();
    });
}

void HtmlWriter::endPart() {
    writeFileEnd(*m_part);
    m_part->close();
    m_part.reset();
}

// After the last record or a stop: the open file is ended; a split export gets its index page.
void HtmlWriter::writeEnd(ExportOutput& out) {
    if (m_options.maxRecords <= 0) {
        writeFileEnd(out);
        return;
    }
    if (m_part)
        endPart();
    writeIndex(out, m_parts);
}

void HtmlWriter::saveOptions(IniFile& ini) const {
    const Options& o = m_options;
    ini.writeInteger(kSection, QStringLiteral("Template"), int(o.htmlTemplate));
    HtmlTemplates::write(ini, o.colors);
    ini.writeString(kSection, QStringLiteral("BackgroundFileName"), o.backgroundFileName);
    ini.writeInteger(kSection, QStringLiteral("CellPadding"), o.cellPadding);
    ini.writeInteger(kSection, QStringLiteral("CellSpacing"), o.cellSpacing);
    ini.writeInteger(kSection, QStringLiteral("Border"), o.border);
    ini.writeBool(kSection, QStringLiteral("ExternalCSS"), o.styleSheet == StyleSheet::External);
    ini.writeString(kSection, QStringLiteral("CSSFileName"), o.cssFileName);
    ini.writeInteger(kSection, QStringLiteral("MaxRecords"), o.maxRecords);
    ini.writeString(kSection, QStringLiteral("Title"), title());
}

void HtmlWriter::loadOptions(const IniFile& ini) {
    Options& o = m_options;
    const int t = ini.readInteger(kSection, QStringLiteral("Template"), int(o.htmlTemplate));
    if (t >= 0 && t <= int(HtmlTemplate::Simple))
        o.htmlTemplate = HtmlTemplate(t);
    HtmlTemplates::read(ini, o.colors);
    o.backgroundFileName =
        ini.readString(kSection, QStringLiteral("BackgroundFileName"), o.backgroundFileName);
    o.cellPadding = ini.readInteger(kSection, QStringLiteral("CellPadding"), o.cellPadding);
    o.cellSpacing = ini.readInteger(kSection, QStringLiteral("CellSpacing"), o.cellSpacing);
    o.border = ini.readInteger(kSection, QStringLiteral("Border"), o.border);
    const bool external =
        ini.readBool(kSection, QStringLiteral("ExternalCSS"), o.styleSheet == StyleSheet::External);
    o.styleSheet = external ? StyleSheet::External : StyleSheet::Internal;
    o.cssFileName = ini.readString(kSection, QStringLiteral("CSSFileName"), o.cssFileName);
    o.maxRecords = qMax(0, ini.readInteger(kSection, QStringLiteral("MaxRecords"), o.maxRecords));
    setTitle(ini.readString(kSection, QStringLiteral("Title"), title()));
}

} // namespace ks
