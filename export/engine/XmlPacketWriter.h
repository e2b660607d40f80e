#pragma once

#include "export/engine/ExportWriter.h"

namespace ks {

// Writes an XML data packet: a prolog, the field descriptions, then one ROW element per record
// whose attributes carry the values.
class XmlPacketWriter : public ExportWriter {
    Q_OBJECT
public:
    struct Options {
        QString version = QStringLiteral("1.0");
        QString encoding; // empty: no declaration, which XML reads as UTF-8 (what is written)
        bool standAlone = true;
    };

    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;
    void saveOptions(IniFile& ini) const override;
    void loadOptions(const IniFile& ini) override;

    Options& options() { return m_options; }
    const Options& options() const { return m_options; }

    // An attribute value: markup characters as entities, and line breaks and tabs as character
    // references so that a parser keeps them (it turns raw ones into blanks).
    static QString escapeAttribute(const QString& text);

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    void writeMetadata(ExportOutput& out);

    Options m_options;
};

} // namespace ks
