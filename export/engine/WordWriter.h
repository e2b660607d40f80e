#pragma once

#include "export/engine/RtfWriter.h"

namespace ks {

// The Rich Text document under the name word processors open as a Word document (.doc).
class WordWriter : public RtfWriter {
    Q_OBJECT
public:
    using RtfWriter::RtfWriter;

    const ExportWriterDescriptor& descriptor() const override;
};

} // namespace ks
