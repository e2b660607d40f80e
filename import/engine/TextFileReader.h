#pragma once

#include "import/engine/ImportTypes.h"
#include "import/engine/SourceReader.h"
#include "import/engine/TextFieldSplitter.h"

#include <memory>

namespace ks {

class TextRowReader;

// The reader of delimited and fixed-width text files. Source names pick a piece of the current
// row: "Field3" is the third delimited field, "Text5-7" the characters 5 to 7 of a fixed-width row.
// Anything else is not a reference and reads as the text itself.
class TextFileReader : public SourceReader {
public:
    TextFileReader();
    ~TextFileReader() override;

    // Any file reads as text.
    static bool canRead(const QString& fileName);

    bool open(const ImportSettings& settings) override;
    void close() override;
    void firstRow() override;
    void nextRow() override;
    bool atEnd() const override { return !m_haveRow; }
    QVariant value(const QString& sourceName) const override;
    QString errorText() const override { return m_error; }
    QStringList warnings() const override;

    // The current row as the file holds it, and its number there (from 1).
    const QString& currentRow() const { return m_row; }
    // The delimited fields of the current row (none in a fixed-width file).
    int fieldCount() const { return static_cast<int>(m_fields.size()); }
    qint64 rowNumber() const;

    // What a source name gives on one row, the way an import reads it.
    static QString valueOf(const QString& sourceName, const QString& row, const TextLayout& layout,
                           bool fixed);
    // Source names: "Field" + number (the first five characters are not examined) and
    // "Text" + first + "-" + last (1-based, inclusive). False when the text is not one.
    static bool parseFieldReference(const QString& sourceName, int& field);
    static bool parseRangeReference(const QString& sourceName, qint64& first, qint64& last);

private:
    void readKeptRow();
    static QString resolve(const QString& sourceName, QStringView row, const QVector<TextFieldSpan>& fields,
                           bool fixed, QChar qualifier);

    std::unique_ptr<TextRowReader> m_reader;
    TextLayout m_layout;
    bool m_fixed = false;
    qint64 m_firstRow = 1;
    qint64 m_lastRow = 0;
    bool m_haveRow = false;
    QString m_row;
    QVector<TextFieldSpan> m_fields; // of the current row; none in a fixed-width file
    QString m_error;
    QString m_fileName;
};

} // namespace ks
