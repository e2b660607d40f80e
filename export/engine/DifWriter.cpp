#include "export/engine/DifWriter.h"

#include "common/PictureFormat.h"
#include "export/engine/ExportOutput.h"
#include "export/engine/TextQuoting.h"
#include "store/engine/Dataset.h"

#include <QRegularExpression>

namespace ks {

namespace {

// DIF is one item per line; a line break inside a value must not start a new one. A string item:
// quotes doubled (what spreadsheet readers expect), line breaks as blanks (readers that take one
// item per line lose the rest of the cell otherwise).
const QString LineBreak = QStringLiteral(" ");

QString difString(const QString& text) {
    QString s;
    appendQuoted(s, text, QLatin1Char('"'), LineBreak);
    return s;
}

// The plain number shown by a formatted value ("1,234.50" -> "1234.50"); empty when the text
// is not just a number (a currency sign, a picture with words).
QString plainNumber(const QString& text) {
    const PictureFormat::Settings& s = PictureFormat::currentSettings();
    QString t = text.trimmed();
    if (!s.thousandSeparator.isEmpty() && s.thousandSeparator != s.decimalSeparator)
        t.remove(s.thousandSeparator);
    if (s.decimalSeparator != QLatin1String("."))
        t.replace(s.decimalSeparator, QStringLiteral("."));
    static const QRegularExpression number(QStringLiteral("^-?(\\d+\\.?\\d*|\\.\\d+)$"));
    return number.match(t).hasMatch() ? t : QString();
}

bool isNumberType(FieldType t) {
    return t == FieldType::Integer || t == FieldType::AutoInc || t == FieldType::Float ||
           t == FieldType::Currency;
}

} // namespace

const ExportWriterDescriptor& DifWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Dif,
        .name = QStringLiteral("dif"),
        .filter = QStringLiteral("DIF files (*.dif)|*.dif"),
        .extension = QStringLiteral("dif"),
        // Spreadsheet readers take DIF as Windows-1252 and it has no way to say otherwise.
        .encoding = TextEncoding::Windows1252,
        .takesEncoding = true,
    };
    return d;
}

void DifWriter::writeEnd(ExportOutput& out) {
    out.writeLine(QStringLiteral("-1,0"));
    out.writeLine(QStringLiteral("EOD"));
}

void DifWriter::writeHeader(ExportOutput& out, int records) {
    out.writeLine(QStringLiteral("TABLE"));
    out.writeLine(QStringLiteral("0,1"));
    out.writeLine(difString(title()));
    out.writeLine(QStringLiteral("VECTORS"));
    out.writeLine(QStringLiteral("0,%1").arg(exportedFieldIndexes().size()));
    out.writeLine(QStringLiteral("\"\""));
    out.writeLine(QStringLiteral("TUPLES"));
    out.writeLine(QStringLiteral("0,%1").arg(records));
    out.writeLine(QStringLiteral("\"\""));
    out.writeLine(QStringLiteral("DATA"));
    out.writeLine(QStringLiteral("0,0"));
    out.writeLine(QStringLiteral("\"\""));
    if (colHeaders()) {
        out.writeLine(QStringLiteral("-1,0"));
        out.writeLine(QStringLiteral("BOT"));
        for (int f : exportedFieldIndexes()) {
            out.writeLine(QStringLiteral("1,0"));
            out.writeLine(difString(columnCaptions().at(f)));
        }
    }
}

bool DifWriter::writeData(ExportOutput& out) {
    Dataset& ds = *dataset();
    int records = 0;
    if (!fetchRecords(out, [&] { ++records; }))
        return false;
    ds.first();
    writeHeader(out, records);

    const QVector<int>& fields = exportedFieldIndexes();
    QVector<bool> numeric;
    for (int f : fields)
        numeric << isNumberType(ds.fieldDef(f).type);
    const QString crlf = QStringLiteral("\r\n");
    QString tuple; // one record's lines, written at once
    return exportRecords(out, [&] {
        tuple.truncate(0);
        tuple += QLatin1String("-1,0\r\nBOT\r\n");
        for (qsizetype i = 0; i < fields.size(); ++i) {
            const QString text = exportText(fields.at(i));
            // Numbers go in as numbers readers can take (no grouping, "." for the point); text,
            // dates, yes/no and empty values as strings, which every reader keeps as they are.
            const QString number = numeric.at(i) ? plainNumber(text) : QString();
            if (!number.isEmpty()) {
                tuple += QStringLiteral("0,") + number + QStringLiteral("\r\nV\r\n");
            } else {
                tuple += QLatin1String("1,0\r\n");
                appendQuoted(tuple, text, QLatin1Char('"'), LineBreak);
                tuple += crlf;
            }
        }
        out.writeString(tuple);
    });
}

} // namespace ks
