#include "import/engine/ParadoxTableReader.h"

#include "import/engine/ImportSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>
#include <cmath>
#include <cstring>

namespace ks {

namespace {

enum FieldType : unsigned char {
    Alpha = 0x01,
    Date = 0x02,
    Short = 0x03,
    Long = 0x04,
    Currency = 0x05,
    Number = 0x06,
    Logical = 0x09,
    Memo = 0x0C,
    Binary = 0x0D,
    FormattedMemo = 0x0E,
    Ole = 0x0F,
    Graphic = 0x10,
    Time = 0x14,
    Timestamp = 0x15,
    AutoIncrement = 0x16,
    Bcd = 0x17,
    Bytes = 0x18,
};

constexpr qint64 kMsPerDay = 86400000;

bool isBlob(unsigned char type) {
    return type == Memo || type == Binary || type == FormattedMemo || type == Ole || type == Graphic;
}

// The size a field takes in a record, 0 for a type not known here.
int fieldSize(unsigned char type, int declared) {
    switch (type) {
    case Alpha:
    case Bytes:
        return declared;
    case Date:
    case Long:
    case Time:
    case AutoIncrement:
        return 4;
    case Short:
        return 2;
    case Currency:
    case Number:
    case Timestamp:
        return 8;
    case Logical:
        return 1;
    case Bcd:
        return 17; // its declared size is the number of decimals
    default:
        return isBlob(type) && declared >= 10 ? declared : 0; // a leader, then 10 bytes of place
    }
}

bool allZero(const uchar* p, int n) {
    for (int i = 0; i < n; ++i)
        if (p[i])
            return false;
    return true;
}

// Numbers are stored big-endian with the sign bit turned over, so that all zeros is blank.
qint64 signedValue(const uchar* p, int n) {
    quint64 v = 0;
    for (int i = 0; i < n; ++i)
        v = (v << 8) | p[i];
    const quint64 sign = quint64(1) << (n * 8 - 1);
    v ^= sign;
    if (v & sign) // negative: extend the sign
        v |= ~((sign << 1) - 1);
    return qint64(v);
}

double doubleValue(const uchar* p) {
    uchar b[8];
    std::memcpy(b, p, 8);
    if (b[0] & 0x80)
        b[0] &= 0x7F;
    else
        for (uchar& c : b)
            c = uchar(~c);
    const quint64 bits = qFromBigEndian<quint64>(b);
    double d;
    std::memcpy(&d, &bits, sizeof d);
    return d;
}

QDate dayToDate(qint64 day) {
    return QDate(1, 1, 1).addDays(day - 1); // day 1 is the first of January of the year 1
}

QVariant bcdValue(const uchar* p, int decimals) {
    if (allZero(p, 17))
        return QVariant();
    const bool negative = !(p[0] & 0x80);
    decimals = qBound(0, decimals, 32);
    QString digits;
    for (int i = 0; i < 32; ++i) {
        int nibble = (i % 2 == 0 ? p[1 + i / 2] >> 4 : p[1 + i / 2]) & 0x0F;
        if (negative)
            nibble = 0x0F - nibble;
        digits += QChar(u'0' + qMin(nibble, 9));
    }
    const QString text = (negative ? QStringLiteral("-") : QString()) + digits.left(32 - decimals) +
                         QLatin1Char('.') + digits.right(decimals);
    return text.toDouble();
}

} // namespace

ParadoxTableReader::ParadoxTableReader() = default;

ParadoxTableReader::~ParadoxTableReader() = default;

bool ParadoxTableReader::canRead(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(0x58);
    if (head.size() < 0x58)
        return false;
    const auto* p = reinterpret_cast<const uchar*>(head.constData());
    const int version = p[0x39];
    return (p[4] == 0 || p[4] == 2) && version >= 3 && version <= 12 && p[5] >= 1 && p[5] <= 32;
}

bool ParadoxTableReader::readHeader(QString& error) {
    const QByteArrayView b = m_table.bytes();
    const QString name = QFileInfo(m_table.fileName()).fileName();
    const auto* p = reinterpret_cast<const uchar*>(b.data());
    if (b.size() < 0x78 || (p[4] != 0 && p[4] != 2) || p[0x39] < 3 || p[0x39] > 12 || p[5] < 1 || p[5] > 32) {
        error = QStringLiteral("%1 is not a Paradox table.").arg(name);
        return false;
    }
    m_recordSize = qFromLittleEndian<quint16>(p);
    m_headerSize = qFromLittleEndian<quint16>(p + 2);
    m_blockSize = qint64(p[5]) * 1024;
    m_version = p[0x39];
    const int fieldCount = qFromLittleEndian<qint16>(p + 0x21);
    // Version 4 and later data files have a longer header, with the code page.
    const bool extended = m_version > 4;
    const qint64 fieldInfo = extended ? 0x78 : 0x58;
    if (m_headerSize < fieldInfo || m_headerSize > b.size() || m_recordSize < 1 || fieldCount < 1 ||
        fieldInfo + 2 * fieldCount > m_headerSize) {
        error = QStringLiteral("The header of the Paradox table %1 is damaged.").arg(name);
        return false;
    }
    const quint32 encryption = qFromLittleEndian<quint32>(p + (extended ? 0x5C : 0x25));
    if (encryption != 0) {
        error = QStringLiteral("The Paradox table %1 is protected by a password; remove the password in "
                               "Paradox and import it again.")
                    .arg(name);
        return false;
    }
    m_codePage = CodePage(extended ? qFromLittleEndian<quint16>(p + 0x6A) : 437);
    int offset = 0;
    for (int i = 0; i < fieldCount; ++i) {
        Field f;
        f.type = p[fieldInfo + 2 * i];
        const int declared = p[fieldInfo + 2 * i + 1];
        f.length = fieldSize(f.type, declared);
        f.decimals = f.type == Bcd ? declared : 0;
        f.offset = offset;
        if (f.length == 0) {
            error = QStringLiteral("The Paradox table %1 has a field of an unknown type (%2).")
                        .arg(name)
                        .arg(int(f.type));
            return false;
        }
        offset += f.length;
        m_fields << f;
    }
    if (offset != m_recordSize) {
        error = QStringLiteral("The header of the Paradox table %1 is damaged: its fields don't fill its "
                               "records.")
                    .arg(name);
        return false;
    }
    // After the field list: the table name's pointer and the field names' pointers, then the table
    // name (79 bytes, or 261 from Paradox 7 on) and the field names.
    const qint64 tableName = fieldInfo + 2 * fieldCount + 4 + 4 * fieldCount;
    if (readFieldNames(tableName + (m_version >= 12 ? 261 : 79), error))
        return true;
    m_names.clear();
    return readFieldNames(tableName + (m_version >= 12 ? 79 : 261), error);
}

bool ParadoxTableReader::readFieldNames(qint64 at, QString& error) {
    const QByteArrayView b = m_table.bytes();
    for (int i = 0; i < m_fields.size(); ++i) {
        const qint64 end = at < m_headerSize ? b.first(m_headerSize).indexOf('\0', at) : -1;
        if (end < 0 || end == at) {
            error = QStringLiteral("The header of the Paradox table %1 is damaged: its field names can't be "
                                   "read.")
                        .arg(QFileInfo(m_table.fileName()).fileName());
            return false;
        }
        m_names.add(m_codePage.decode(b.sliced(at, end - at)));
        at = end + 1;
    }
    return true;
}

bool ParadoxTableReader::readBlocks(QString& error) {
    const QByteArrayView b = m_table.bytes();
    const QString name = QFileInfo(m_table.fileName()).fileName();
    const auto* p = reinterpret_cast<const uchar*>(b.data());
    const quint32 declared = qFromLittleEndian<quint32>(p + 6);
    const qint64 blocksInFile = (b.size() - m_headerSize) / m_blockSize;
    QSet<int> seen;
    qint64 records = 0;
    for (int block = qFromLittleEndian<quint16>(p + 0x0E); block != 0;) {
        const qint64 start = m_headerSize + qint64(block - 1) * m_blockSize;
        if (block > blocksInFile || seen.contains(block)) {
            error = block > blocksInFile
                        ? QStringLiteral("The Paradox table %1 is cut short: block %2 is missing.")
                              .arg(name)
                              .arg(block)
                        : QStringLiteral("The Paradox table %1 is damaged: its blocks run in a circle.")
                              .arg(name);
            return false;
        }
        seen.insert(block);
        const int next = qFromLittleEndian<quint16>(p + start);
        const qint64 added = qFromLittleEndian<qint16>(p + start + 4);
        // A negative size is an empty block; a size that doesn't fit the block is damage.
        const int count = added < 0 ? 0 : int(added / m_recordSize + 1);
        if (6 + count * m_recordSize > m_blockSize) {
            error = QStringLiteral("The Paradox table %1 is damaged: block %2 holds more than it can.")
                        .arg(name)
                        .arg(block);
            return false;
        }
        if (count > 0)
            m_blocks << Block{start + 6, count};
        records += count;
        block = next;
    }
    if (records != qint64(declared)) {
        error = QStringLiteral(
                    "The Paradox table %1 is damaged: its header counts %2 records, its blocks hold %3.")
                    .arg(name)
                    .arg(declared)
                    .arg(records);
        return false;
    }
    return true;
}

bool ParadoxTableReader::open(const ImportSettings& settings) {
    close();
    m_error.clear();
    QString error;
    if (!m_table.open(settings.sourceFileName))
        error = m_table.errorText();
    else if (readHeader(error))
        readBlocks(error);
    if (!error.isEmpty()) {
        close();
        m_error = error;
        return false;
    }
    m_memoName = SourceFile::companion(settings.sourceFileName, QStringLiteral("mb"));
    return true;
}

void ParadoxTableReader::close() {
    m_table.close();
    m_memo.close();
    m_lastBlobKey = 0;
    m_lastBlob.clear();
    m_memoName.clear();
    m_fields.clear();
    m_names.clear();
    m_blocks.clear();
    m_block = 0;
    m_recordInBlock = -1;
    m_haveRow = false;
}

void ParadoxTableReader::firstRow() {
    m_block = 0;
    m_recordInBlock = -1;
    nextRow();
}

void ParadoxTableReader::nextRow() {
    m_haveRow = false;
    if (!m_error.isEmpty())
        return;
    ++m_recordInBlock;
    while (m_block < m_blocks.size() && m_recordInBlock >= m_blocks.at(m_block).records) {
        ++m_block;
        m_recordInBlock = 0;
    }
    m_haveRow = m_block < m_blocks.size();
}

const uchar* ParadoxTableReader::record() const {
    const Block& block = m_blocks.at(m_block);
    return reinterpret_cast<const uchar*>(m_table.bytes().data()) + block.offset +
           m_recordInBlock * m_recordSize;
}

QVariant ParadoxTableReader::fieldValue(const Field& f) const {
    const uchar* cell = record() + f.offset;
    if (f.type == Alpha) {
        const void* end = std::memchr(cell, 0, size_t(f.length));
        const int n = end ? int(static_cast<const uchar*>(end) - cell) : f.length;
        return m_codePage.decode(QByteArrayView(cell, n));
    }
    if (isBlob(f.type))
        return blobValue(f, cell);
    if (f.type == Bcd)
        return bcdValue(cell, f.decimals);
    if (allZero(cell, f.length))
        return QVariant(); // blank
    switch (f.type) {
    case Date:
        return dayToDate(signedValue(cell, 4));
    case Short:
        return qlonglong(signedValue(cell, 2));
    case Long:
    case AutoIncrement:
        return qlonglong(signedValue(cell, 4));
    case Currency:
    case Number:
        return doubleValue(cell);
    case Logical:
        return (cell[0] & 0x7F) != 0;
    case Time:
        return QTime(0, 0).addMSecs(int(qBound<qint64>(0, signedValue(cell, 4), kMsPerDay - 1)));
    case Timestamp: {
        const double ms = doubleValue(cell);
        if (!std::isfinite(ms) || ms < 0 || ms > 4e17)
            return QVariant();
        const qint64 whole = qint64(ms);
        return QDateTime(dayToDate(whole / kMsPerDay), QTime(0, 0).addMSecs(int(whole % kMsPerDay)));
    }
    default:
        return QVariant(); // bytes have no text
    }
}

QVariant ParadoxTableReader::failMemo() const {
    m_error = QStringLiteral("A memo of the Paradox table %1 points past the end of its memo file %2.")
                  .arg(QFileInfo(m_table.fileName()).fileName(),
                       m_memoName.isEmpty() ? QStringLiteral("(missing)") : QFileInfo(m_memoName).fileName());
    return QVariant();
}

// A blob field: a leader holding the first bytes, then where the whole is in the memo file (an
// offset whose low byte picks a slot of a shared block, or 0xFF for a block of its own) and its
// length.
QVariant ParadoxTableReader::blobValue(const Field& f, const uchar* cell) const {
    const bool hasText = f.type == Memo || f.type == FormattedMemo;
    const int leader = f.length - 10;
    const quint32 place = qFromLittleEndian<quint32>(cell + leader);
    const qint64 length = qFromLittleEndian<quint32>(cell + leader + 4);
    if (!hasText)
        return QVariant();
    QByteArrayView data;
    if (length <= leader) {
        data = QByteArrayView(cell, length);
    } else {
        // Several records may point at one blob (a damaged file): read it once.
        const quint64 key = quint64(place) << 32 | quint64(length);
        if (key == m_lastBlobKey)
            return m_lastBlob;
        if (!m_memo.isOpen() && (m_memoName.isEmpty() || !m_memo.open(m_memoName)))
            return failMemo();
        const QByteArrayView mb = m_memo.bytes();
        const auto* p = reinterpret_cast<const uchar*>(mb.data());
        const qint64 block = place & ~quint32(0xFF);
        const int slot = int(place & 0xFF);
        qint64 start = -1;
        if (slot == 0xFF) {
            if (block + 9 <= mb.size() && p[block] == 2)
                start = block + 9;
        } else if (block + 12 + slot * 5 + 5 <= mb.size() && p[block] == 3) {
            const uchar* entry = p + block + 12 + slot * 5;
            if (entry[0] != 0)
                start = block + qint64(entry[0]) * 16;
        }
        if (start < 0 || start + length > mb.size())
            return failMemo();
        data = mb.sliced(start, length);
        m_lastBlobKey = key;
        m_lastBlob = text(data);
        return m_lastBlob;
    }
    return text(data);
}

QString ParadoxTableReader::text(QByteArrayView data) const {
    while (!data.isEmpty() && data.back() == '\0')
        data.chop(1);
    return m_codePage.decode(data);
}

QVariant ParadoxTableReader::value(const QString& sourceName) const {
    const int field = sourceName.isEmpty() ? -1 : m_names.find(sourceName);
    if (field < 0 || !m_haveRow)
        return sourceName;
    return fieldValue(m_fields.at(field));
}

} // namespace ks
