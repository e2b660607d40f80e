#pragma once

#include "export/engine/ExportWriter.h"

namespace ks {

// Writes SYLK: one cell record per value, the captions in the first row when wanted.
class SylkWriter : public ExportWriter {
    Q_OBJECT
public:
    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;
};

} // namespace ks
