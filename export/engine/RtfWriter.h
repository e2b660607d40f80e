#pragma once

#include "export/engine/ExportWriter.h"

#include <QColor>

namespace ks {

// A font as the document names it; no screen font is needed to write one.
struct RtfFont {
    QString family = QStringLiteral("Arial");
    int pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = QColor(0, 0, 0);

    QString toText() const; // "Arial,10,bold,italic"
    static RtfFont fromText(const QString& text, const RtfFont& fallback);
    bool operator==(const RtfFont&) const = default;
};

// Writes a Rich Text document with one bordered table, between the header and footer lines.
class RtfWriter : public ExportWriter {
    Q_OBJECT
public:
    struct Options {
        RtfFont defaultFont;                        // cells, header and footer lines
        RtfFont headerFont = boldCopy(defaultFont); // the caption row
        QStringList columnsWidth;                   // name=width in characters
        static RtfFont boldCopy(RtfFont f) {
            f.bold = true;
            return f;
        }
    };

    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;
    void saveOptions(IniFile& ini) const override;
    void loadOptions(const IniFile& ini) override;

    Options& options() { return m_options; }
    const Options& options() const { return m_options; }

    // Text as RTF: \ { } escaped, line breaks as \line, tabs as \tab, anything past ASCII as \uN?.
    static QString escape(const QString& text);

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    void writeTableDefinition(ExportOutput& out);
    QString fontSwitch(const RtfFont& font) const;

    Options m_options;
};

} // namespace ks
