#include "export/engine/CsvWriter.h"

#include "export/engine/ExportOutput.h"
#include "export/engine/TextQuoting.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {

bool needsQuotes(const QString& text, QChar separator) {
    for (const QChar c : text)
        if (c == separator || c == QLatin1Char('"') || c == QLatin1Char('\r') || c == QLatin1Char('\n'))
            return true;
    return false;
}

bool isText(FieldType type) {
    return type == FieldType::String || type == FieldType::Memo;
}

// Quotes doubled, line breaks kept inside the quotes.
void appendCsvQuoted(QString& line, const QString& text) {
    appendQuoted(line, text, QLatin1Char('"'));
}

} // namespace

const ExportWriterDescriptor& CsvWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Csv,
        .name = QStringLiteral("csv"),
        .filter = QStringLiteral("CSV files (*.csv)|*.csv"),
        .extension = QStringLiteral("csv"),
        .takesEncoding = true,
    };
    return d;
}

// A value as the text event sees it: already in quotes where it needs them.
QString CsvWriter::quotedText(int field) const {
    const QString text = fieldText(field);
    if (!m_quoteStrings)
        return text;
    // Text fields are always quoted; any other value only when it would break the line apart.
    if (isText(dataset()->fieldDef(field).type) || needsQuotes(text, m_separator)) {
        QString quoted;
        appendCsvQuoted(quoted, text);
        return quoted;
    }
    return text;
}

void CsvWriter::writeCaptions(ExportOutput& out) {
    const QVector<int>& fields = exportedFieldIndexes();
    QString line;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (i > 0)
            line += m_separator;
        const QString& caption = columnCaptions().at(fields.at(i));
        if (m_quoteStrings && needsQuotes(caption, m_separator))
            appendCsvQuoted(line, caption);
        else
            line += caption;
    }
    out.writeLine(line);
}

bool CsvWriter::writeData(ExportOutput& out) {
    Dataset& ds = *dataset();
    if (colHeaders())
        writeCaptions(out);
    ds.first();
    // Each line is built in one string; the text event, when handled, sees every value as before.
    const QVector<int>& fields = exportedFieldIndexes();
    QVector<bool> alwaysQuoted;
    for (int f : fields)
        alwaysQuoted << isText(ds.fieldDef(f).type);
    const bool plain = !onGetExportText;
    QString line;
    return exportRecords(out, [&] {
        line.truncate(0);
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                line += m_separator;
            if (!plain) {
                QString text = quotedText(fields.at(i));
                doGetExportText(fields.at(i), text);
                noteValue(text);
                line += text;
                continue;
            }
            const QString text = fieldText(fields.at(i));
            noteValue(text);
            if (m_quoteStrings && (alwaysQuoted.at(i) || needsQuotes(text, m_separator)))
                appendCsvQuoted(line, text);
            else
                line += text;
        }
        out.writeLine(line);
    });
}

} // namespace ks
