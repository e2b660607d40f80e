#pragma once

#include "export/engine/ExportWriter.h"

namespace ks {

// Writes CSV: one line per record, the separator between values, text values in double quotes.
class CsvWriter : public ExportWriter {
    Q_OBJECT
public:
    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;

    QChar separator() const { return m_separator; }
    void setSeparator(QChar c) { m_separator = c; }
    // Text fields always in quotes, other values when they hold the separator, a quote or a line
    // break; off: every value as it is.
    bool quoteStrings() const { return m_quoteStrings; }
    void setQuoteStrings(bool on) { m_quoteStrings = on; }

protected:
    bool writeData(ExportOutput& out) override;

private:
    void writeCaptions(ExportOutput& out);
    QString quotedText(int field) const;

    QChar m_separator = QLatin1Char(';');
    bool m_quoteStrings = true;
};

} // namespace ks
