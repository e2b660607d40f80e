#pragma once

#include "export/engine/ExportWriter.h"

#include <QStringList>
#include <QVector>

namespace ks {

enum class TASCIIExportType { etTxt, etCSV, etDIF, etSYLK };

// Settings of the fixed-width text form.
struct FixedWidthOptions {
    bool autoCalc = true;     // widths from the longest value (and caption)
    int spacing = 1;          // blanks added in front of every column
    QStringList widthLines; // "name=width" lines, used when AutoCalc is off
};

// Writes fixed-width text, CSV, DIF or SYLK, chosen by exportType().
class TextFormatsWriter : public ExportWriter {
    Q_OBJECT
public:
    explicit TextFormatsWriter(QObject* parent = nullptr);

    TASCIIExportType exportType() const { return m_exportType; }
    void setExportType(TASCIIExportType type) { m_exportType = type; }
    QChar csvComma() const { return m_csvComma; }
    void setCsvComma(QChar c) { m_csvComma = c; }
    bool csvQuoteStrings() const { return m_csvQuoteStrings; }
    void setCsvQuoteStrings(bool on) { m_csvQuoteStrings = on; }
    const FixedWidthOptions& txtOptions() const { return m_txtOptions; }
    FixedWidthOptions& txtOptions() { return m_txtOptions; }
    void setTxtOptions(const FixedWidthOptions& options) { m_txtOptions = options; }

    // Column widths of the last text run, one per table field.
    const QVector<int>& columnWidths() const { return m_columnWidths; }

    // Fired per record by the passes that only read: measuring (text) and counting (DIF).
    std::function<void(ExportWriter& sender, int recNo)> onRecordFetched;

protected:
    bool writeData(ExportOutput& out) override;
    void abortExport(ExportOutput& out) override;
    QString escapeText(int field, const QString& text) const override;

private:
    QString value(int field, bool escape);
    bool writeCsv(ExportOutput& out);
    bool writeDif(ExportOutput& out);
    bool writeSylk(ExportOutput& out);
    bool writeTxt(ExportOutput& out);
    void doRecordFetched(int recNo);

    TASCIIExportType m_exportType = TASCIIExportType::etTxt;
    QChar m_csvComma = QLatin1Char(';');
    bool m_csvQuoteStrings = true;
    FixedWidthOptions m_txtOptions;
    QVector<int> m_columnWidths;
    bool m_inDataPhase = false;
};

} // namespace ks
