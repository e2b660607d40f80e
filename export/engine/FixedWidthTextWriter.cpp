#include "export/engine/FixedWidthTextWriter.h"

#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {

// A line break inside a value would start a new line in the middle of a record: it becomes a blank.
bool flattenLineBreaks(QString& text) {
    if (!text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
        return false;
    text.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    text.replace(QLatin1Char('\r'), QLatin1Char(' ')).replace(QLatin1Char('\n'), QLatin1Char(' '));
    return true;
}

} // namespace

const ExportWriterDescriptor& FixedWidthTextWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Text,
        .name = QStringLiteral("txt"),
        .filter = QStringLiteral("Text files (*.txt)|*.txt"),
        .extension = QStringLiteral("txt"),
        .takesEncoding = true,
    };
    return d;
}

// The footer, once the records are being written; a stop while measuring ends the file at once.
void FixedWidthTextWriter::writeEnd(ExportOutput& out) {
    if (!m_inDataPhase)
        return;
    out.writeEmptyLine();
    for (const QString& line : footer())
        out.writeLine(line);
}

void FixedWidthTextWriter::writeTitleAndHeader(ExportOutput& out) {
    if (!title().isEmpty()) {
        out.writeLine(title());
        out.writeLine(QString(80, QLatin1Char('-')));
        out.writeEmptyLine();
    }
    for (const QString& line : header())
        out.writeLine(line);
}

// Text fields start at their size plus one; the width lines name a column by caption or field
// name, and the last line that names it wins.
void FixedWidthTextWriter::takeGivenWidths() {
    const Dataset& ds = *dataset();
    for (int f = 0; f < ds.fieldCount(); ++f)
        if (ds.fieldDef(f).type == FieldType::String)
            m_columnWidths[f] = ds.fieldDef(f).size + 1;
    for (int f : exportedFieldIndexes()) {
        for (const QString& line : std::as_const(m_options.widthLines)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            const QString name = line.left(eq).trimmed();
            if (name.compare(columnCaptions().at(f), Qt::CaseInsensitive) != 0 &&
                name.compare(ds.fieldDef(f).name, Qt::CaseInsensitive) != 0)
                continue;
            bool ok = false;
            const int width = line.mid(eq + 1).trimmed().toInt(&ok);
            if (ok)
                m_columnWidths[f] = width;
        }
    }
}

bool FixedWidthTextWriter::measureWidths(ExportOutput& out) {
    dataset()->first();
    return fetchRecords(out, [&] {
        for (int f : exportedFieldIndexes()) {
            QString text = exportText(f);
            flattenLineBreaks(text);
            m_columnWidths[f] = qMax(m_columnWidths[f], int(text.size()));
        }
    });
}

void FixedWidthTextWriter::writeCaptions(ExportOutput& out) {
    QString line;
    for (int f : exportedFieldIndexes()) {
        const QString& caption = columnCaptions().at(f);
        m_columnWidths[f] = qMax(m_columnWidths[f], int(caption.size()));
        line += caption.rightJustified(m_columnWidths[f] + m_options.spacing);
    }
    out.writeLine(line);
    out.writeEmptyLine();
}

bool FixedWidthTextWriter::writeData(ExportOutput& out) {
    Dataset& ds = *dataset();
    writeTitleAndHeader(out);
    m_inDataPhase = false;
    m_changedValues = 0;
    m_columnWidths = QVector<int>(ds.fieldCount(), 0);
    if (!m_options.autoCalc)
        takeGivenWidths();
    if (m_columnWidths.contains(0) && !measureWidths(out))
        return false;

    m_inDataPhase = true;
    ds.first();
    if (colHeaders())
        writeCaptions(out);
    const QVector<int>& fields = exportedFieldIndexes();
    const int spacing = m_options.spacing;
    QString line;
    return exportRecords(out, [&] {
        line.truncate(0);
        for (int f : fields) {
            QString text = exportText(f);
            if (flattenLineBreaks(text))
                ++m_changedValues;
            const qsizetype pad = m_columnWidths[f] + spacing - text.size();
            if (pad > 0)
                line.resize(line.size() + pad, QLatin1Char(' '));
            line += text;
        }
        out.writeLine(line);
    });
}

} // namespace ks
