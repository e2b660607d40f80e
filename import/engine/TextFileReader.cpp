/*
 * Reads a delimited or fixed-width text file as a SourceReader: open() takes layout, width mode,
 * row range and file name from the settings and opens a TextRowReader, turning its ImportError
 * into errorText(); firstRow() and nextRow() read up to the next row inside the range and cut its
 * fields once, and value() resolves a source name against that row. The static valueOf() resolves
 * names on a single row the same way without opening anything.
 */
#include "import/engine/TextFileReader.h"

#include "import/engine/ImportError.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/TextRowReader.h"

namespace ks {

TextFileReader::TextFileReader() = default;

TextFileReader::~TextFileReader() = default;

bool TextFileReader::canRead(const QString&) {
    return true;
}

// --- Source names -------------------------------------------------------------------------------

bool TextFileReader::parseFieldReference(const QString& sourceName, int& field) {
    // "Field" and a number: read by hand, it is done for every cell of every row.
    const QStringView digits = QStringView(sourceName).mid(5);
    int k = 0;
    // Nine digits at most keep k * 10 plus a digit inside an int; longer or non-digit text goes to
    // toInt(), which reports failure on overflow.
    bool ok = !digits.isEmpty() && digits.size() <= 9;
    for (QChar c : digits) {
        if (!ok || c < QLatin1Char('0') || c > QLatin1Char('9')) {
            ok = false;
            break;
        }
        k = k * 10 + (c.unicode() - u'0');
    }
    if (!ok)
        k = digits.toInt(&ok); // anything unusual, read the general way
    field = ok ? k : -1;
    return ok;
}

bool TextFileReader::parseRangeReference(const QString& sourceName, qint64& first, qint64& last) {
    const qsizetype dash = sourceName.indexOf(QLatin1Char('-'));
    first = last = 0;
    // The prefix is four characters and unchecked; "Text5-7" has its dash at 5, giving first 5 and
    // last 7. A dash before position 4 leaves both 0, so the name is no reference.
    if (dash >= 4) {
        bool ok = false;
        first = QStringView(sourceName).mid(4, dash - 4).toLongLong(&ok);
        if (!ok)
            first = 0;
        last = QStringView(sourceName).mid(dash + 1).toLongLong(&ok);
        if (!ok)
            last = 0;
    }
    return first > 0 && last > 0;
}

QString TextFileReader::resolve(const QString& sourceName, QStringView row,
                                const QVector<TextFieldSpan>& fields, bool fixed, QChar qualifier) {
    if (fixed) {
        qint64 first = 0, last = 0;
        if (!parseRangeReference(sourceName, first, last))
            return sourceName;
        // The range is cut at the row's end: "Text5-7" on "abcdef" gives "ef"; a start past the
        // end gives empty text.
        if (last < first || first > row.size())
            return QString();
        const qint64 end = qMin<qint64>(last, row.size());
        return row.sliced(first - 1, end - first + 1).toString();
    }
    int k = -1;
    parseFieldReference(sourceName, k);
    // "Field0" and a failed parse both return the name itself as text.
    if (k < 1)
        return sourceName;
    // A field the row doesn't reach is empty, like a field left empty: short rows must not fill
    // the table with the text "Field17".
    if (k > fields.size())
        return QString();
    return TextFieldSplitter::fieldText(row, fields.at(k - 1), qualifier);
}

QString TextFileReader::valueOf(const QString& sourceName, const QString& row, const TextLayout& layout,
                                bool fixed) {
    const QVector<TextFieldSpan> fields =
        fixed ? QVector<TextFieldSpan>() : TextFieldSplitter::split(row, layout.delimiter, layout.qualifier);
    // valueOf() trims the source name, while value() passes it as given.
    return resolve(sourceName.trimmed(), row, fields, fixed, layout.qualifier);
}

// --- The reader ---------------------------------------------------------------------------------

bool TextFileReader::open(const ImportSettings& settings) {
    close();
    m_error.clear();
    m_layout = settings.textLayout();
    m_fixed = settings.fixedWidth;
    m_firstRow = settings.rowFirst;
    m_lastRow = settings.rowLast;
    m_fileName = settings.sourceFileName;
    m_reader = std::make_unique<TextRowReader>(m_layout);
    try {
        m_reader->open(settings.sourceFileName);
    } catch (const ImportError& e) {
        m_error = e.message();
        // Without a TextRowReader, rowNumber() is 0 and every move finds no row.
        m_reader.reset();
        return false;
    }
    return true;
}

void TextFileReader::close() {
    m_reader.reset();
    m_row.clear();
    m_fields.clear();
    m_haveRow = false;
}

qint64 TextFileReader::rowNumber() const {
    return m_reader ? m_reader->rowNumber() : 0;
}

void TextFileReader::readKeptRow() {
    m_haveRow = false;
    if (!m_reader)
        return;
    try {
        while (m_reader->next(m_row)) {
            const qint64 n = m_reader->rowNumber();
            // A row past rowLast ends the rows, so nothing after it is read: with rowFirst 3 and
            // rowLast 5, rows 1 and 2 are passed over and row 6 is read only to end.
            if (n > m_lastRow)
                break;
            if (n >= m_firstRow) {
                m_haveRow = true;
                break;
            }
        }
    } catch (const ImportError& e) {
        // A read error ends the rows, as m_haveRow is still false, and its reason goes to
        // errorText().
        m_error = e.message();
    }
    if (!m_haveRow)
        m_row.clear();
    // Fields are cut once per row, whatever number of mapping lines read them.
    if (m_fixed || !m_haveRow)
        m_fields.clear();
    else
        TextFieldSplitter::split(m_row, m_layout.delimiter, m_layout.qualifier, m_fields);
}

void TextFileReader::firstRow() {
    readKeptRow();
}

void TextFileReader::nextRow() {
    readKeptRow();
}

QStringList TextFileReader::warnings() const {
    QStringList out;
    // The warnings come from the open TextRowReader, so after close() there are none.
    if (m_reader && m_reader->cutCharacter())
        out << QStringLiteral("The file %1 ends inside a character; that last, incomplete character was "
                              "dropped.")
                   .arg(m_fileName);
    if (m_reader && m_reader->unbalancedRow() > 0)
        out << QStringLiteral("The file %1 has an unbalanced qualifier at row %2: the rest of the file was "
                              "read as part of that row.")
                   .arg(m_fileName)
                   .arg(m_reader->unbalancedRow());
    return out;
}

QVariant TextFileReader::value(const QString& sourceName) const {
    return resolve(sourceName, m_row, m_fields, m_fixed, m_layout.qualifier);
}

} // namespace ks
