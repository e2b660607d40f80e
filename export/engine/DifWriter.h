#pragma once

#include "export/engine/ExportWriter.h"

namespace ks {

// Writes DIF: a header that gives the table's size, then one tuple per record, one item per line.
// The records are counted in a first pass that only reads.
class DifWriter : public ExportWriter {
    Q_OBJECT
public:
    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    void writeHeader(ExportOutput& out, int records);
};

} // namespace ks
