#include "export/engine/SylkWriter.h"

#include "export/engine/ExportOutput.h"
#include "export/engine/TextQuoting.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {

// SYLK is one item per line; a line break inside a value must not start a new one. A text cell:
// ";" doubled, line breaks as the ESC sequence spreadsheet readers turn back into a break inside
// the cell; quotes stay as they are, which is how readers take them.
const QString LineBreak = QStringLiteral("\x1b :");

void appendSylkString(QString& line, const QString& text) {
    appendQuoted(line, text, QLatin1Char(';'), LineBreak);
}

} // namespace

const ExportWriterDescriptor& SylkWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Sylk,
        .name = QStringLiteral("sylk"),
        .filter = QStringLiteral("SYLK files (*.slk)|*.slk"),
        .extension = QStringLiteral("slk"),
        // Readers take SYLK in the system's set (UTF-8 on Linux) or as an 8-bit one: the user picks.
        .takesEncoding = true,
    };
    return d;
}

void SylkWriter::writeEnd(ExportOutput& out) {
    out.writeLine(QStringLiteral("E"));
}

bool SylkWriter::writeData(ExportOutput& out) {
    Dataset& ds = *dataset();
    const QVector<int>& fields = exportedFieldIndexes();
    out.writeLine(QStringLiteral("ID;PVASCIIEXPORT"));
    if (colHeaders()) {
        for (int n = 0; n < fields.size(); ++n) {
            QString cell = QStringLiteral("C;X%1;Y1;K").arg(n + 1);
            appendSylkString(cell, columnCaptions().at(fields.at(n)));
            out.writeLine(cell);
        }
    }
    int row = colHeaders() ? 2 : 1;
    QStringList columnPrefix; // "C;X<column>;Y"
    for (int n = 0; n < fields.size(); ++n)
        columnPrefix << QStringLiteral("C;X%1;Y").arg(n + 1);
    ds.first();
    QString lines; // one record's cells, written at once
    return exportRecords(out, [&] {
        const QString rowText = QString::number(row) + QStringLiteral(";K");
        lines.truncate(0);
        for (int n = 0; n < fields.size(); ++n) {
            lines += columnPrefix.at(n);
            lines += rowText;
            appendSylkString(lines, exportText(fields.at(n)));
            lines += QLatin1String("\r\n");
        }
        out.writeString(lines);
        ++row;
    });
}

} // namespace ks
