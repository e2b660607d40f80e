#include "import/engine/HtmlTableReader.h"

#include "import/engine/ImportSettings.h"
#include "import/engine/MarkupEntities.h"
#include "import/engine/MarkupScan.h"

#include <QFile>

namespace ks {

using markup::equalsUpper;
using markup::find;

namespace {

bool skippedAfterTag(char c) {
    return c == '\n' || c == '\r' || c == ' ' || c == '>';
}

bool endsTagName(char c) {
    return c == ' ' || c == '>' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Walks the tags of the file: tables, their rows and the rows' cells. A tag is read from its "<"
// to the first blank or ">", so attributes never matter; comments are skipped whole.
class HtmlTableReader::Scanner {
public:
    explicit Scanner(QByteArrayView text) : m_text(text) {}

    // Where the walk has come to in the text.
    const char* position() const { return m_text.data() + m_pos; }

    // Reads the next row of a table: appends the texts of its cells to `bytes` and their places to
    // `cells`. False at the end of the file.
    bool nextRow(QByteArray& bytes, QList<Span>& cells) {
        for (;;) {
            if (!m_inTable) {
                QByteArrayView t;
                do
                    t = readTag();
                while (!t.isEmpty() && !equalsUpper(t, "<TABLE"));
                if (t.isEmpty())
                    return false;
                m_inTable = m_sawTable = true;
            }
            const QByteArrayView t = readTag();
            if (t.isEmpty())
                return false;
            if (equalsUpper(t, "</TABLE")) {
                m_inTable = false;
                continue;
            }
            if (!equalsUpper(t, "<TR"))
                continue;
            ++m_row;
            for (QByteArrayView c = readTag(); !c.isEmpty() && !equalsUpper(c, "</TR"); c = readTag()) {
                if (equalsUpper(c, "<TD"))
                    readCell(bytes, cells, "</TD");
                else if (m_row == 1 && equalsUpper(c, "<TH")) // a header row names the columns
                    readCell(bytes, cells, "</TH");
            }
            return true;
        }
    }

    qint64 rowNumber() const { return m_row; }
    bool sawTable() const { return m_sawTable; }

private:
    // The next tag's name with its "<" ("<TD", "</TR"); empty at the end of the text.
    QByteArrayView readTag() {
        const qsizetype n = m_text.size();
        for (;;) {
            while (m_pos < n && skippedAfterTag(m_text[m_pos]))
                ++m_pos;
            const qsizetype lt = find(m_text, '<', m_pos);
            if (lt < 0) {
                m_pos = n;
                return {};
            }
            m_pos = lt;
            if (m_text.sliced(m_pos).startsWith("<!--")) {
                const qsizetype end = find(m_text, QByteArrayView("-->"), m_pos + 4);
                m_pos = end < 0 ? n : end + 3;
                continue;
            }
            qsizetype e = m_pos + 1;
            while (e < n && !endsTagName(m_text[e]))
                ++e;
            const QByteArrayView tag = m_text.sliced(m_pos, e - m_pos);
            const qsizetype gt = find(m_text, '>', e);
            m_pos = gt < 0 ? n : gt;
            while (m_pos < n && skippedAfterTag(m_text[m_pos]))
                ++m_pos;
            return tag;
        }
    }

    // A cell's text up to its end tag: tags inside it are dropped and their text kept; a line
    // break tag stays a line break, as the program's own pages write them.
    void readCell(QByteArray& bytes, QList<Span>& cells, const char* endTag) {
        const qsizetype start = bytes.size();
        const qsizetype n = m_text.size();
        while (m_pos < n) {
            if (m_text[m_pos] == '<') {
                const QByteArrayView t = readTag();
                if (t.isEmpty() || equalsUpper(t, endTag))
                    break;
                if (equalsUpper(t, "<BR") || equalsUpper(t, "<BR/"))
                    bytes.append("\r\n");
            } else {
                const qsizetype lt = find(m_text, '<', m_pos);
                const qsizetype end = lt < 0 ? n : lt;
                bytes.append(m_text.sliced(m_pos, end - m_pos));
                m_pos = end;
            }
        }
        cells.append({start, bytes.size() - start});
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    bool m_inTable = false;
    bool m_sawTable = false;
    qint64 m_row = 0;
};

HtmlTableReader::HtmlTableReader() = default;

HtmlTableReader::~HtmlTableReader() = default;

bool HtmlTableReader::canRead(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && markup::containsUpper(file.read(1 << 16), "<TABLE");
}

bool HtmlTableReader::open(const ImportSettings& settings) {
    close();
    m_error.clear();
    if (!m_file.open(settings.sourceFileName)) {
        m_error = m_file.errorText();
        return false;
    }
    m_codec = MarkupCodec::detect(m_file.bytes(), "charset", m_converted,
                                  [this](const char* walked) { m_file.releaseBefore(walked); });
    m_file.releaseBefore(m_file.bytes().data() + m_file.bytes().size(), 0); // checked whole, read later
    m_text = m_converted.isEmpty() ? m_file.bytes() : QByteArrayView(m_converted);
    m_firstRow = settings.rowFirst;
    m_lastRow = settings.rowLast;

    // Row 1, the first row of the first table, names the columns.
    Scanner scanner(m_text);
    if (scanner.nextRow(m_rowBytes, m_cells))
        for (const Span& cell : std::as_const(m_cells))
            m_columnNames << cellText(cell);
    if (!scanner.sawTable()) {
        m_error = QStringLiteral("The file %1 holds no HTML table.").arg(settings.sourceFileName);
        close();
        return false;
    }
    // A name given twice finds its first column.
    for (int i = int(m_columnNames.size()) - 1; i >= 0; --i)
        m_columnOfName.insert(m_columnNames.at(i), i);
    m_rowBytes.clear();
    m_cells.clear();
    return true;
}

void HtmlTableReader::close() {
    m_scanner.reset();
    m_file.close();
    m_converted.clear();
    m_text = QByteArrayView();
    m_columnNames.clear();
    m_columnOfName.clear();
    m_rowBytes.clear();
    m_cells.clear();
    m_haveRow = false;
}

void HtmlTableReader::readKeptRow() {
    m_haveRow = false;
    if (!m_scanner)
        return;
    for (;;) {
        m_rowBytes.resize(0); // keeps its room for the next row
        m_cells.resize(0);
        if (!m_scanner->nextRow(m_rowBytes, m_cells) || m_scanner->rowNumber() > m_lastRow)
            break;
        m_file.releaseBefore(m_scanner->position()); // the row's cells are copied out
        if (m_scanner->rowNumber() >= m_firstRow) {
            m_haveRow = true;
            return;
        }
    }
    m_rowBytes.clear();
    m_cells.clear();
}

void HtmlTableReader::firstRow() {
    m_scanner = m_text.isNull() ? nullptr : std::make_unique<Scanner>(m_text);
    readKeptRow();
}

void HtmlTableReader::nextRow() {
    readKeptRow();
}

QString HtmlTableReader::cellText(const Span& span) const {
    const QByteArrayView raw = QByteArrayView(m_rowBytes).sliced(span.start, span.length);
    if (find(raw, '&', 0) < 0)
        return m_codec.decode(raw);
    // An empty cell is written as a lone non-breaking space; it stands for no value.
    if (equalsUpper(raw, "&NBSP") || equalsUpper(raw, "&NBSP;"))
        return QString();
    return MarkupEntities::decode(m_codec.decode(raw));
}

QStringList HtmlTableReader::cells() const {
    QStringList out;
    for (const Span& cell : m_cells)
        out << cellText(cell);
    return out;
}

QVariant HtmlTableReader::value(const QString& sourceName) const {
    if (sourceName.isEmpty())
        return QString();
    const int column = m_columnOfName.value(sourceName, -1);
    if (column >= 0 && column < m_cells.size())
        return cellText(m_cells.at(column));
    return sourceName;
}

} // namespace ks
