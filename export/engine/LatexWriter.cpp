#include "export/engine/LatexWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {
const QString kSection = QStringLiteral("LaTeX");
}

const ExportWriterDescriptor& LatexWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Latex,
        .name = QStringLiteral("latex"),
        .filter = QStringLiteral("LaTeX files (*.tex)|*.tex"),
        .extension = QStringLiteral("tex"),
    };
    return d;
}

QString LatexWriter::escape(const QString& text) {
    QString s;
    s.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        switch (c.unicode()) {
        case '\\':
            s += QLatin1String("\\textbackslash{}");
            break;
        case '#':
        case '$':
        case '%':
        case '&':
        case '_':
        case '{':
        case '}':
            s += QLatin1Char('\\');
            s += c;
            break;
        case '^':
            s += QLatin1String("\\^{}");
            break;
        case '~':
            s += QLatin1String("\\~{}");
            break;
        case '<':
            s += QLatin1String("\\textless{}");
            break;
        case '>':
            s += QLatin1String("\\textgreater{}");
            break;
        case '|':
            s += QLatin1String("\\textbar{}");
            break;
        case '\r':
            if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            s += QLatin1String("\\newline ");
            break;
        case '\n':
            s += QLatin1String("\\newline ");
            break;
        case '\t':
            s += QLatin1Char(' ');
            break;
        default:
            s += c;
        }
    }
    return s;
}

void LatexWriter::writePreamble(ExportOutput& out) {
    const Options& o = m_options;
    const QString style = o.style == DocumentStyle::Book ? QStringLiteral("book") : QStringLiteral("article");
    const QString command =
        o.version == Version::Latex2e ? QStringLiteral("documentclass") : QStringLiteral("documentstyle");
    if (o.documentParams.isEmpty())
        out.writeLine(QStringLiteral("\\%1{%2}").arg(command, style));
    else
        out.writeLine(QStringLiteral("\\%1[%2]{%3}").arg(command, o.documentParams, style));
    if (o.version != Version::Latex2e)
        return;
    out.writeLine(QStringLiteral("\\usepackage[utf8]{inputenc}"));
    out.writeLine(QStringLiteral("\\usepackage[%1]{babel}").arg(o.languages));
    if (!o.preamble.isEmpty()) {
        for (const QString& line : o.preamble)
            out.writeLine(line);
        out.writeEmptyLine();
    }
}

bool LatexWriter::writeData(ExportOutput& out) {
    writePreamble(out);
    out.writeLine(QStringLiteral("\\begin{document}"));
    if (m_options.languages.contains(QLatin1String("RUSSIAN"), Qt::CaseInsensitive))
        out.writeLine(QStringLiteral("\\Rus"));
    out.writeEmptyLine();
    for (const QString& line : header())
        out.writeLine(line);
    out.writeLine(QStringLiteral("\\par\\bigskip"));
    QString spec = QStringLiteral("|");
    for (int f : exportedFieldIndexes())
        spec += dataset()->fieldDef(f).isNumeric() ? QStringLiteral("r|") : QStringLiteral("l|");
    out.writeLine(QStringLiteral("\\begin{tabular}{%1}").arg(spec));
    out.writeLine(QStringLiteral("\\hline"));
    if (colHeaders()) {
        QStringList cells;
        for (int f : exportedFieldIndexes())
            cells << QStringLiteral("{\\bf ") + escape(columnCaptions().at(f)) + QLatin1Char('}');
        out.writeLine(cells.join(QLatin1String(" & ")));
        out.writeLine(QStringLiteral("\\\\"));
        out.writeLine(QStringLiteral("\\hline"));
    }
    const QVector<int>& fields = exportedFieldIndexes();
    QString row;
    return exportRecords(out, [&] {
        row.truncate(0);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                row += QLatin1String(" & ");
            QString text = escape(fieldText(fields.at(i)));
            // Several lines stay in their cell.
            if (text.contains(QLatin1String("\\newline ")))
                text = QStringLiteral("\\begin{tabular}[t]{@{}l@{}}") +
                       text.replace(QLatin1String("\\newline "), QLatin1String("\\\\ ")) +
                       QStringLiteral("\\end{tabular}");
            doGetExportText(fields.at(i), text);
            row += text;
        }
        row += QLatin1String("\r\n\\\\\r\n\\hline\r\n");
        out.writeString(row);
    });
}

// After the last record the footer follows; a stopped run ends the document without it.
void LatexWriter::writeEnd(ExportOutput& out) {
    if (stopRequested()) {
        out.writeLine(QStringLiteral("\\hline"));
        out.writeLine(QStringLiteral("\\end{tabular}"));
        out.writeEmptyLine();
        out.writeLine(QStringLiteral("\\end{document}"));
        return;
    }
    out.writeLine(QStringLiteral("\\end{tabular}"));
    out.writeEmptyLine();
    for (const QString& line : footer())
        out.writeLine(line);
    out.writeLine(QStringLiteral("\\end{document}"));
}

void LatexWriter::saveOptions(IniFile& ini) const {
    const Options& o = m_options;
    ini.writeBool(kSection, QStringLiteral("LaTeX2e"), o.version == Version::Latex2e);
    ini.writeBool(kSection, QStringLiteral("Book"), o.style == DocumentStyle::Book);
    ini.writeString(kSection, QStringLiteral("DocumentParams"), o.documentParams);
    ini.writeInteger(kSection, QStringLiteral("CodePage"), o.codePage);
    ini.writeString(kSection, QStringLiteral("Languages"), o.languages);
}

void LatexWriter::loadOptions(const IniFile& ini) {
    Options& o = m_options;
    o.version = ini.readBool(kSection, QStringLiteral("LaTeX2e"), o.version == Version::Latex2e)
                    ? Version::Latex2e
                    : Version::Latex209;
    o.style = ini.readBool(kSection, QStringLiteral("Book"), o.style == DocumentStyle::Book)
                  ? DocumentStyle::Book
                  : DocumentStyle::Article;
    o.documentParams = ini.readString(kSection, QStringLiteral("DocumentParams"), o.documentParams);
    const int cp = ini.readInteger(kSection, QStringLiteral("CodePage"), o.codePage);
    o.codePage = cp > 0 ? cp : 1252;
    o.languages = ini.readString(kSection, QStringLiteral("Languages"), o.languages);
}

} // namespace ks
