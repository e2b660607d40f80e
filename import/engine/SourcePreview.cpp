/*
 * Reads the wizard's previews: each function opens the reader through OpenPreview, which caps the
 * row range at kRows and closes the reader on every exit, throws included, then walks rows with
 * firstRow() and nextRow() and turns a failed open or a failed move into ImportError.
 */
#include "import/engine/SourcePreview.h"

#include "import/engine/ImportError.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/SourceReader.h"
#include "import/engine/TextFileReader.h"

namespace ks {

namespace {

// Opens the reader on the settings, cut to the preview's rows, and closes it however the preview
// ends.
class OpenPreview {
public:
    // The settings arrive as a copy, so cutting the range leaves the caller's untouched.
    OpenPreview(SourceReader& reader, ImportSettings settings, int firstRow) : m_reader(reader) {
        settings.rowFirst = firstRow;
        settings.rowLast = qMin(settings.rowLast, SourcePreview::kRows);
        if (!m_reader.open(settings))
            throw ImportError(m_reader.errorText());
    }
    ~OpenPreview() { m_reader.close(); }
    OpenPreview(const OpenPreview&) = delete;
    OpenPreview& operator=(const OpenPreview&) = delete;

    // Throws when the last move failed.
    void check() const {
        if (!m_reader.errorText().isEmpty())
            throw ImportError(m_reader.errorText());
    }

private:
    SourceReader& m_reader;
};

} // namespace

QStringList SourcePreview::columnNames(SourceReader& reader, const ImportSettings& settings) {
    const OpenPreview open(reader, settings, settings.rowFirst);
    return reader.columnNames();
}

QList<QStringList> SourcePreview::values(SourceReader& reader, const ImportSettings& settings,
                                         const QStringList& sourceNames, int maxRows) {
    QStringList names;
    for (const QString& name : sourceNames)
        names << name.trimmed();
    QList<QStringList> rows;
    const OpenPreview open(reader, settings, settings.rowFirst);
    // Rows stop at the smaller of maxRows and kRows: maxRows 50 still gives at most 20.
    for (reader.firstRow(); !reader.atEnd() && rows.size() < qMin(maxRows, kRows); reader.nextRow()) {
        QStringList values;
        for (const QString& name : std::as_const(names))
            values << reader.value(name).toString();
        rows << values;
    }
    open.check();
    return rows;
}

SourcePreview::TextRows SourcePreview::textRows(const ImportSettings& settings) {
    TextRows out;
    TextFileReader reader;
    // Read from row 1, which is wanted anyway.
    ImportSettings from1 = settings;
    // The reader always starts at row 1 and reads at least that row: with rowFirst 3 and rowLast 5
    // it reads rows 1 to 5, row 1 going to firstRow and rows 3 to 5 to rows.
    from1.rowLast = qMax(1, qMin(settings.rowLast, kRows));
    const OpenPreview open(reader, from1, 1);
    const qint64 lastRow = qMin(settings.rowLast, kRows);
    for (reader.firstRow(); !reader.atEnd(); reader.nextRow()) {
        const qint64 n = reader.rowNumber();
        if (n == 1)
            out.firstRow = reader.currentRow();
        // lastRow comes from the caller's rowLast, so a rowLast below 1 gives no rows although row
        // 1 is still read.
        if (n >= settings.rowFirst && n <= lastRow)
            out.rows << reader.currentRow();
    }
    open.check();
    return out;
}

} // namespace ks
