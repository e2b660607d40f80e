#pragma once

#include "export/engine/ExportCellParams.h"
#include "export/engine/ExportWriter.h"
#include "export/engine/HtmlTemplate.h"

#include <memory>

namespace ks {

// Writes an HTML page with one table, styled by a style sheet in the page or in a file of its
// own; a long export can be split into numbered files with an index page.
class HtmlWriter : public ExportWriter {
    Q_OBJECT
public:
    enum class StyleSheet { Internal, External };
    struct Options {
        HtmlColors colors;
        HtmlTemplate htmlTemplate = HtmlTemplate::Classic;
        QString backgroundFileName;
        bool writeFontName = true;  // off: the browser's font (the size is left to it when 0)
        QStringList bodyAttributes; // kept, not written
        int cellPadding = 4;
        int cellSpacing = 1;
        int border = 1;
        QStringList tableAttributes; // kept, not written
        StyleSheet styleSheet = StyleSheet::Internal;
        QString cssFileName;
        QStringList columnsAlign; // name=L|R|C
        int maxRecords = 0;       // records per file; 0: one file
        bool generateIndex = false;
        bool boolAsCheckBox = false; // Boolean columns centred, their text as it is
    };

    explicit HtmlWriter(QObject* parent = nullptr);
    ~HtmlWriter() override;

    const ExportWriterDescriptor& descriptor() const override;
    void saveOptions(IniFile& ini) const override;
    void loadOptions(const IniFile& ini) override;

    Options& options() { return m_options; }
    const Options& options() const { return m_options; }
    void setTemplate(HtmlTemplate t); // applies its colours and remembers it

    // The name of split file `number` (1-based): "list05.html".
    QString partFileName(int number) const;

    // Lets the owner change the alignment, font and background of each data cell; what it changes
    // is written into the cell's style.
    CellParamsEvent onGetHtmlCellParams;

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    QStringList styleSheetLines() const;
    void computeAlignments();
    void writeHead(ExportOutput& out);
    void writeFileStart(ExportOutput& out);
    void writeFileEnd(ExportOutput& out);
    void writeRow(ExportOutput& out, bool odd);
    QString handledCellAttributes(int field, bool odd);
    void writeIndex(ExportOutput& out, int files);
    void endPart();
    bool borderWrapper() const;

    Options m_options;
    // Per run
    QStringList m_css;
    QString m_row;
    QVector<CellAlign> m_align; // per table field
    bool m_cssWritten = false;
    std::unique_ptr<ExportOutput> m_part; // the open file of a split export
    int m_parts = 0;
};

} // namespace ks
