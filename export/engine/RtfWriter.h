#pragma once

#include "export/engine/ExportCellParams.h"
#include "export/engine/ExportWriter.h"

#include <QColor>
#include <QList>

namespace ks {

// Writes a Rich Text document with one bordered table, between the header and footer lines.
class RtfWriter : public ExportWriter {
    Q_OBJECT
public:
    struct Options {
        ExportFont defaultFont;                        // cells, header and footer lines
        ExportFont headerFont = boldCopy(defaultFont); // the caption row
        QStringList columnsWidth;                      // name=width in characters
        static ExportFont boldCopy(ExportFont f) {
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

    // Lets the owner change the alignment, font and background of each data cell. A font or colour
    // the document has not used yet is added to its table near the start of the file, which is
    // then rewritten from there (the output must be one that can be read back, as files are).
    CellParamsEvent onGetRtfCellParams;

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    void writeTables(ExportOutput& out);
    void writeTableDefinition(ExportOutput& out);
    int fontNumber(ExportOutput& out, const QString& family);
    int colorNumber(ExportOutput& out, const QColor& color);
    QString fontSwitch(ExportOutput& out, const ExportFont& font);
    QString handledCell(ExportOutput& out, int field, const QString& text);

    Options m_options;
    // Per run: the document's font and colour tables, and where each ends in the output, so that
    // entries can be added while the cells are written.
    QStringList m_fonts;
    QList<QColor> m_colors;
    qint64 m_fontTableEnd = 0;
    qint64 m_colorTableEnd = 0;
};

} // namespace ks
