#include "import/engine/TextRowReader.h"

#include "common/TextCodec.h"
#include "import/engine/ImportError.h"

#include <QFileInfo>

namespace ks {

namespace {

bool isEndOfFileChar(QChar c) {
    return c == QChar(26) || c == QChar(27);
}

} // namespace

TextRowReader::TextRowReader(const TextLayout& layout) : m_layout(layout) {
    for (QChar s : m_layout.separators)
        m_highestSeparator = qMax(m_highestSeparator, s.unicode());
}

TextRowReader::~TextRowReader() = default;

void TextRowReader::open(const QString& fileName) {
    close();
    const QFileInfo info(fileName);
    if (!info.exists())
        throw ImportError(QStringLiteral("The file %1 doesn't exist.").arg(fileName));
    if (!info.isFile())
        throw ImportError(QStringLiteral("%1 is not a file.").arg(fileName));
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly))
        throw ImportError(QStringLiteral("Can't open the file %1: %2").arg(fileName, m_file.errorString()));
    m_dataStart = m_file.peek(3) == QByteArray("\xEF\xBB\xBF") ? 3 : 0;
    m_cutCharacter = false;
    m_unbalancedRow = 0;
    m_sizeAtOpen = m_file.size();
    m_utf8 = checkUtf8();
    if (!m_file.seek(m_dataStart))
        throw ImportError(QStringLiteral("Can't read the file %1: %2").arg(fileName, m_file.errorString()));
    m_decoder = QStringDecoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    m_chunk.clear();
    m_pos = 0;
    m_eof = false;
    m_atFileStart = true;
    m_inRow = false;
    m_state = State::FieldStart;
    m_rowNumber = 0;
}

void TextRowReader::close() {
    if (m_file.isOpen())
        m_file.close();
    m_chunk.clear();
    m_eof = true;
}

bool TextRowReader::checkUtf8() {
    if (!m_file.seek(m_dataStart))
        return false;
    QByteArray carry;
    while (!m_file.atEnd()) {
        QByteArray bytes = m_file.read(m_chunkSize);
        if (bytes.isEmpty())
            throw ImportError(
                QStringLiteral("Can't read the file %1: %2").arg(m_file.fileName(), m_file.errorString()));
        if (!carry.isEmpty())
            bytes.prepend(carry);
        const qsizetype whole = completeUtf8Length(bytes);
        if (!isValidUtf8(QByteArrayView(bytes).first(whole)))
            return false;
        carry = bytes.mid(whole);
    }
    // A file cut inside its last character is still UTF-8: that character is dropped and told.
    m_cutCharacter = !carry.isEmpty();
    return true;
}

bool TextRowReader::readChunk() {
    if (m_eof || !m_file.isOpen())
        return false;
    if (m_file.atEnd()) {
        m_eof = true;
        checkWholeFileRead();
        return false;
    }
    // The same two buffers serve every piece of the file.
    m_bytes.resize(m_chunkSize);
    const qint64 n = m_file.read(m_bytes.data(), m_chunkSize);
    if (n == 0) { // the end came earlier than the file's size said
        m_eof = true;
        checkWholeFileRead();
        return false;
    }
    if (n < 0)
        throw ImportError(
            QStringLiteral("Can't read the file %1: %2").arg(m_file.fileName(), m_file.errorString()));
    m_bytes.truncate(n);
    if (m_utf8) {
        m_chunk.resize(m_decoder.requiredSpace(n));
        const QChar* end = m_decoder.appendToBuffer(m_chunk.data(), m_bytes);
        m_chunk.truncate(end - m_chunk.constData());
    } else {
        m_chunk = decodeWindows1252(m_bytes);
    }
    m_pos = 0;
    return true;
}

// A file that got shorter or went away while it was read has lost rows nobody will see.
void TextRowReader::checkWholeFileRead() {
    if (!QFileInfo::exists(m_file.fileName()))
        throw ImportError(QStringLiteral("The file %1 vanished while it was read, after row %2.")
                              .arg(m_file.fileName())
                              .arg(m_rowNumber));
    if (m_file.pos() < m_sizeAtOpen)
        throw ImportError(QStringLiteral("The file %1 shrank while it was read, after row %2.")
                              .arg(m_file.fileName())
                              .arg(m_rowNumber));
}

bool TextRowReader::isSeparator(QChar c) const {
    if (c.unicode() > m_highestSeparator)
        return false; // most characters, at once
    for (QChar s : m_layout.separators)
        if (c == s)
            return true;
    return false;
}

// The state a field is in after character `c`.
void TextRowReader::advanceState(QChar c) {
    const QChar q = m_layout.qualifier;
    const QChar d = m_layout.delimiter;
    const bool isQ = !q.isNull() && c == q;
    const bool isD = !d.isNull() && c == d;
    switch (m_state) {
    case State::FieldStart:
        if (isQ)
            m_state = State::Quoted;
        else if (!isD)
            m_state = State::Unquoted;
        break;
    case State::Unquoted:
        if (isD)
            m_state = State::FieldStart;
        break;
    case State::Quoted:
        if (c == q)
            m_state = State::QuoteSeen;
        break;
    case State::QuoteSeen:
        if (c == q)
            m_state = State::Quoted; // a doubled qualifier
        else if (isD)
            m_state = State::FieldStart;
        else
            m_state = State::Unquoted;
        break;
    }
}

// The end of the file ends the row in progress; end-of-file characters at its end are dropped.
bool TextRowReader::endAtFileEnd(QString& row) {
    if (!m_inRow)
        return false;
    m_inRow = false;
    if (m_state == State::Quoted)
        m_unbalancedRow = m_rowNumber + 1; // its qualifier never closed: the rest of the file is in it
    while (!row.isEmpty() && isEndOfFileChar(row.back()))
        row.chop(1);
    if (row.isEmpty())
        return false;
    ++m_rowNumber;
    return true;
}

bool TextRowReader::next(QString& row) {
    qsizetype segStart = m_inRow ? 0 : m_pos; // where the current row's text begins in this piece
    row.truncate(0);                          // keeps the capacity for the next row
    for (;;) {
        if (m_pos >= m_chunk.size()) {
            if (m_inRow)
                row += QStringView(m_chunk).sliced(segStart, m_chunk.size() - segStart);
            if (!readChunk())
                return endAtFileEnd(row);
            segStart = 0;
            continue;
        }
        if (m_state == State::Quoted) {
            // Inside a qualified field only the qualifier matters: jump to the next one.
            const qsizetype k = QStringView(m_chunk).indexOf(m_layout.qualifier, m_pos);
            m_pos = k < 0 ? m_chunk.size() : k;
            if (k < 0)
                continue;
        }
        const QChar c = m_chunk.at(m_pos);
        if (m_state != State::Quoted && isSeparator(c)) {
            ++m_pos;
            if (m_inRow) {
                row += QStringView(m_chunk).sliced(segStart, m_pos - 1 - segStart);
                m_inRow = false;
                m_state = State::FieldStart;
                ++m_rowNumber;
                return true;
            }
            if (m_atFileStart) { // a file that begins with a line end has an empty first row
                m_atFileStart = false;
                ++m_rowNumber;
                return true;
            }
            continue;
        }
        if (!m_inRow) {
            m_inRow = true;
            segStart = m_pos;
            m_state = State::FieldStart;
        }
        m_atFileStart = false;
        advanceState(c);
        ++m_pos;
    }
}

} // namespace ks
