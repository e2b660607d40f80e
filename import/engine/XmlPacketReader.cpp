#include "import/engine/XmlPacketReader.h"

#include "import/engine/ImportSettings.h"
#include "import/engine/MarkupEntities.h"
#include "import/engine/MarkupScan.h"

#include <QFile>

namespace ks {

using markup::find;

namespace {

bool isSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

QByteArrayView trimmed(QByteArrayView piece) {
    qsizetype from = 0, to = piece.size();
    while (from < to && (piece[from] == ' ' || piece[from] == '\t'))
        ++from;
    while (to > from && (piece[to - 1] == ' ' || piece[to - 1] == '\t'))
        --to;
    return piece.sliced(from, to - from);
}

// The first quoted text of a piece: a field element's first attribute, its name.
QByteArrayView firstQuoted(QByteArrayView piece) {
    for (qsizetype i = 0; i < piece.size(); ++i)
        if (piece[i] == '"' || piece[i] == '\'') {
            const qsizetype close = find(piece, piece[i], i + 1);
            return close < 0 ? QByteArrayView() : piece.sliced(i + 1, close - i - 1);
        }
    return {};
}

} // namespace

// Cuts the text into pieces, each ending with ">" and without line breaks, and follows the
// sections they open and close.
class XmlPacketReader::Pieces {
public:
    explicit Pieces(QByteArrayView text) : m_text(text) {}

    // The next row piece of a row data section; empty at the end of the text. Names of the field
    // list sections passed on the way are added to `names` when it is given.
    QByteArrayView nextRow(QStringList* names, const MarkupCodec& codec) {
        for (QByteArrayView piece = next(); !piece.isEmpty(); piece = next()) {
            const QByteArrayView t = trimmed(piece);
            if (t == "<FIELDS>") {
                m_section = Section::Fields;
                m_sawSection = true;
            } else if (t == "<ROWDATA>") {
                m_section = Section::Rows;
                m_sawSection = true;
            } else if (m_section == Section::Fields) {
                if (t == "</FIELDS>")
                    m_section = Section::None;
                else if (names && (find(piece, '"', 0) >= 0 || find(piece, '\'', 0) >= 0))
                    names->append(MarkupEntities::decode(codec.decode(firstQuoted(piece))));
            } else if (m_section == Section::Rows) {
                if (t == "</ROWDATA>") {
                    m_section = Section::None;
                } else {
                    ++m_row;
                    return piece;
                }
            }
        }
        return {};
    }

    qint64 rowNumber() const { return m_row; }
    bool sawSection() const { return m_sawSection; }

private:
    enum class Section { None, Fields, Rows };

    QByteArrayView next() {
        const qsizetype gt = find(m_text, '>', m_pos);
        if (gt < 0) {
            m_pos = m_text.size();
            return {};
        }
        QByteArrayView raw = m_text.sliced(m_pos, gt + 1 - m_pos);
        m_pos = gt + 1;
        // Lines end after a ">", so most pieces start with their line break: drop it in place and
        // copy only pieces that have more.
        while (raw.front() == '\r' || raw.front() == '\n')
            raw = raw.sliced(1);
        if (find(raw, '\r', 0) < 0 && find(raw, '\n', 0) < 0)
            return raw;
        m_buffer.clear();
        for (char c : raw)
            if (c != '\r' && c != '\n')
                m_buffer.append(c);
        return m_buffer;
    }

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    Section m_section = Section::None;
    bool m_sawSection = false;
    qint64 m_row = 0;
    QByteArray m_buffer;
};

XmlPacketReader::XmlPacketReader() = default;

XmlPacketReader::~XmlPacketReader() = default;

bool XmlPacketReader::canRead(const QString& fileName) {
    QFile file(fileName);
    return file.open(QIODevice::ReadOnly) && file.read(1 << 16).contains("<ROWDATA>");
}

bool XmlPacketReader::open(const ImportSettings& settings) {
    close();
    m_error.clear();
    if (!m_file.open(settings.sourceFileName)) {
        m_error = m_file.errorText();
        return false;
    }
    m_codec = MarkupCodec::detect(m_file.bytes(), "encoding", m_converted,
                                  [this](const char* walked) { m_file.releaseBefore(walked); });
    m_file.releaseBefore(m_file.bytes().data() + m_file.bytes().size(), 0); // checked whole, read later
    m_text = m_converted.isEmpty() ? m_file.bytes() : QByteArrayView(m_converted);
    m_firstRow = settings.rowFirst;
    m_lastRow = settings.rowLast;
    // The field list may stand anywhere: one walk over the whole file for the names.
    Pieces pieces(m_text);
    for (QByteArrayView row = pieces.nextRow(&m_columnNames, m_codec); !row.isEmpty();
         row = pieces.nextRow(&m_columnNames, m_codec))
        m_file.releaseBefore(row.data());
    m_file.releaseBefore(m_text.data() + m_text.size(), 0);
    if (!pieces.sawSection()) {
        m_error = QStringLiteral("The file %1 holds no XML data packet (no FIELDS or ROWDATA section).")
                      .arg(settings.sourceFileName);
        close();
        return false;
    }
    return true;
}

void XmlPacketReader::close() {
    m_pieces.reset();
    m_file.close();
    m_converted.clear();
    m_text = QByteArrayView();
    m_columnNames.clear();
    m_row = QByteArrayView();
    m_haveRow = false;
    m_parsed = false;
    m_attributes.clear();
    m_lastPlace.clear();
}

void XmlPacketReader::readKeptRow() {
    m_haveRow = false;
    m_parsed = false;
    m_row = QByteArrayView();
    if (!m_pieces)
        return;
    for (QByteArrayView row = m_pieces->nextRow(nullptr, m_codec); !row.isEmpty();
         row = m_pieces->nextRow(nullptr, m_codec)) {
        if (m_pieces->rowNumber() > m_lastRow)
            return;
        m_file.releaseBefore(row.data());
        if (m_pieces->rowNumber() >= m_firstRow) {
            m_row = row;
            m_haveRow = true;
            return;
        }
    }
}

void XmlPacketReader::firstRow() {
    m_pieces = m_text.isNull() ? nullptr : std::make_unique<Pieces>(m_text);
    readKeptRow();
}

void XmlPacketReader::nextRow() {
    readKeptRow();
}

// The row's attributes in order: name, "=", a value quoted with double quotes or apostrophes.
void XmlPacketReader::parseAttributes() const {
    m_parsed = true;
    m_attributes.clear();
    const QByteArrayView r = m_row;
    const qsizetype n = r.size();
    qsizetype i = find(r, '<', 0);
    if (i < 0)
        return;
    for (++i; i < n && !isSpace(r[i]) && r[i] != '>' && r[i] != '/';)
        ++i; // the element's name
    for (;;) {
        while (i < n && isSpace(r[i]))
            ++i;
        if (i >= n || r[i] == '>' || r[i] == '/')
            return;
        const qsizetype nameStart = i;
        while (i < n && !isSpace(r[i]) && r[i] != '=' && r[i] != '>' && r[i] != '/')
            ++i;
        const QByteArrayView name = r.sliced(nameStart, i - nameStart);
        while (i < n && isSpace(r[i]))
            ++i;
        if (i >= n || r[i] != '=')
            continue; // a name without a value
        ++i;
        while (i < n && isSpace(r[i]))
            ++i;
        if (i >= n || (r[i] != '"' && r[i] != '\''))
            continue; // an unquoted value is not read
        const qsizetype close = find(r, r[i], i + 1);
        if (close < 0)
            return;
        m_attributes.append({name, r.sliced(i + 1, close - i - 1)});
        i = close + 1;
    }
}

bool XmlPacketReader::sameName(QByteArrayView bytes, const QString& name) const {
    bool ascii = bytes.size() == name.size();
    for (qsizetype i = 0; ascii && i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        const char16_t c = name.at(i).unicode();
        if (b >= 0x80 || c >= 0x80)
            ascii = false;
        else if (markup::upper(char(b)) != markup::upper(char(c)))
            return false;
    }
    if (ascii)
        return true;
    return m_codec.decode(bytes).compare(name, Qt::CaseInsensitive) == 0;
}

QVariant XmlPacketReader::value(const QString& sourceName) const {
    if (sourceName.isEmpty())
        return QString();
    if (!m_parsed)
        parseAttributes();
    // Rows mostly list the same attributes in the same order: try last row's place first.
    int place = m_lastPlace.value(sourceName, -1);
    if (place < 0 || place >= m_attributes.size() || !sameName(m_attributes.at(place).name, sourceName)) {
        place = -1;
        for (int i = 0; i < m_attributes.size() && place < 0; ++i)
            if (sameName(m_attributes.at(i).name, sourceName))
                place = i;
        if (place < 0)
            return sourceName;
        m_lastPlace.insert(sourceName, place);
    }
    const QByteArrayView v = m_attributes.at(place).value;
    const QString text = m_codec.decode(v);
    return find(v, '&', 0) < 0 ? text : MarkupEntities::decode(text);
}

} // namespace ks
