#pragma once

#include "export/engine/ExportWriter.h"

namespace ks {

// Writes a LaTeX document with one tabular environment.
class LatexWriter : public ExportWriter {
    Q_OBJECT
public:
    enum class Version { Latex209, Latex2e };
    enum class DocumentStyle { Article, Book };
    struct Options {
        Version version = Version::Latex2e;
        DocumentStyle style = DocumentStyle::Article;
        QString documentParams = QStringLiteral("a4paper");
        // Kept for the options file; the input encoding declared is always that of the text
        // written (UTF-8), or the document would not compile.
        int codePage = 1252;
        QString languages = QStringLiteral("english");
        QStringList preamble; // extra lines before \begin{document}
    };

    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;
    void saveOptions(IniFile& ini) const override;
    void loadOptions(const IniFile& ini) override;

    Options& options() { return m_options; }
    const Options& options() const { return m_options; }

    // Text as LaTeX typesets it: every special character escaped, line breaks as \newline.
    static QString escape(const QString& text);

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    void writePreamble(ExportOutput& out);

    Options m_options;
};

} // namespace ks
