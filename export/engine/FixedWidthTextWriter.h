#pragma once

#include "export/engine/ExportWriter.h"

#include <QStringList>
#include <QVector>

namespace ks {

// Settings of the fixed-width text form.
struct FixedWidthOptions {
    bool autoCalc = true;   // widths from the longest value (and caption)
    int spacing = 2;        // blanks added in front of every column
    QStringList widthLines; // "name=width" lines, used when autoCalc is off
};

// Writes fixed-width text: the title, the header lines, right-aligned columns under their
// captions, the footer lines. Widths not given are measured in a first pass that only reads.
class FixedWidthTextWriter : public ExportWriter {
    Q_OBJECT
public:
    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;

    const FixedWidthOptions& options() const { return m_options; }
    FixedWidthOptions& options() { return m_options; }
    void setOptions(const FixedWidthOptions& options) { m_options = options; }

    // Column widths of the last run, one per table field.
    const QVector<int>& columnWidths() const { return m_columnWidths; }
    // Values of the last run whose line breaks were written as blanks, to keep one line per record.
    int changedValues() const { return m_changedValues; }

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    void writeTitleAndHeader(ExportOutput& out);
    void takeGivenWidths();
    bool measureWidths(ExportOutput& out);
    void writeCaptions(ExportOutput& out);

    FixedWidthOptions m_options;
    QVector<int> m_columnWidths;
    bool m_inDataPhase = false;
    int m_changedValues = 0;
};

} // namespace ks
