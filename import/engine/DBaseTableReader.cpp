#include "import/engine/DBaseTableReader.h"

#include "common/TextCodec.h"
#include "import/engine/ImportSettings.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QtEndian>
#include <cstring>

namespace ks {

namespace {

constexpr int kShortNameLength = 10;
constexpr qint64 kLongestMemo = 1 << 26; // no contact field holds more; a larger length is damage

bool isVisualFoxPro(unsigned char version) {
    return version == 0x30 || version == 0x31 || version == 0x32;
}

bool isFoxPro(unsigned char version) {
    return isVisualFoxPro(version) || version == 0xF5 || version == 0xFB;
}

bool isKnownVersion(unsigned char version) {
    switch (version) {
    case 0x02: // FoxBASE
    case 0x03: // dBase III+, IV, 5 without memo
    case 0x05: // dBase 5
    case 0x30:
    case 0x31:
    case 0x32: // Visual FoxPro
    case 0x43:
    case 0x63: // dBase IV SQL
    case 0x83: // dBase III+ with memo
    case 0x8B: // dBase IV with memo
    case 0x8E: // dBase IV with SQL table
    case 0xCB: // dBase IV SQL with memo
    case 0xE5: // Clipper SIX with memo
    case 0xF5: // FoxPro 2 with memo
    case 0xFB: // FoxBASE with memo
        return true;
    default:
        return false;
    }
}

QByteArrayView trimmedRight(QByteArrayView bytes) {
    qsizetype n = bytes.size();
    while (n > 0 && (bytes[n - 1] == ' ' || bytes[n - 1] == '\0'))
        --n;
    return bytes.first(n);
}

QByteArrayView trimmed(QByteArrayView bytes) {
    bytes = trimmedRight(bytes);
    qsizetype from = 0;
    while (from < bytes.size() && bytes[from] == ' ')
        ++from;
    return bytes.sliced(from);
}

// A number as dBase writes it: right-aligned ASCII, blank (or stars, for overflow) when null.
QVariant numberValue(QByteArrayView cell, int decimals) {
    const QByteArray digits = trimmed(cell).toByteArray();
    if (digits.isEmpty() || digits.count('*') == digits.size() || digits == "?")
        return QVariant();
    bool ok = false;
    if (decimals == 0 && !digits.contains('.') && !digits.contains('e') && !digits.contains('E')) {
        const qlonglong n = digits.toLongLong(&ok);
        if (ok)
            return n;
    }
    const double d = digits.toDouble(&ok);
    return ok ? QVariant(d) : QVariant(QString::fromLatin1(digits)); // keep what can't be read
}

// Where a dBase IV memo's text ends: its 0x1F or 0x1A terminator; -1 when there is none.
qsizetype endOfMemo(QByteArrayView bytes) {
    for (qsizetype i = 0; i < bytes.size(); ++i)
        if (bytes[i] == '\x1F' || bytes[i] == '\x1A')
            return i;
    return -1;
}

QVariant dateValue(QByteArrayView cell) {
    const QByteArrayView t = trimmed(cell);
    if (t.isEmpty() || t == "00000000")
        return QVariant();
    const QDate date = QDate::fromString(QString::fromLatin1(t), QStringLiteral("yyyyMMdd"));
    return date.isValid() ? QVariant(date) : QVariant(QString::fromLatin1(t));
}

} // namespace

DBaseTableReader::DBaseTableReader() = default;

DBaseTableReader::~DBaseTableReader() = default;

bool DBaseTableReader::canRead(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(32);
    return head.size() == 32 && isKnownVersion(static_cast<unsigned char>(head.at(0)));
}

bool DBaseTableReader::readHeader(QString& error) {
    const QByteArrayView b = m_table.bytes();
    const QString name = QFileInfo(m_table.fileName()).fileName();
    if (b.size() < 32 || !isKnownVersion(static_cast<unsigned char>(b[0]))) {
        error = QStringLiteral("%1 is not a dBase table.").arg(name);
        return false;
    }
    const auto* p = reinterpret_cast<const uchar*>(b.data());
    m_version = p[0];
    m_recordCount = qFromLittleEndian<quint32>(p + 4);
    m_headerLength = qFromLittleEndian<quint16>(p + 8);
    m_recordLength = qFromLittleEndian<quint16>(p + 10);
    if (m_headerLength < 33 || m_headerLength > b.size() || m_recordLength < 1) {
        error = QStringLiteral(
                    "The header of the dBase table %1 is damaged (header length %2, record length %3).")
                    .arg(name)
                    .arg(m_headerLength)
                    .arg(m_recordLength);
        return false;
    }
    const qint64 available = (b.size() - m_headerLength) / m_recordLength;
    if (m_recordCount > available) {
        error = QStringLiteral(
                    "The dBase table %1 is cut short: its header counts %2 records, the file holds %3.")
                    .arg(name)
                    .arg(m_recordCount)
                    .arg(available);
        return false;
    }
    const int driver = CodePage::ofDBaseLanguageDriver(p[29]);
    m_codePageNamed = driver != 0 && CodePage::isKnown(driver);
    m_codePage = CodePage(m_codePageNamed ? driver : 1252);

    int offset = 1; // after the deletion mark
    int nullBits = 0;
    for (qint64 at = 32; at + 32 <= m_headerLength && p[at] != 0x0D; at += 32) {
        const uchar* d = p + at;
        Field f;
        f.type = char(d[11]);
        f.length = d[16];
        f.decimals = d[17];
        if (f.type == 'C' && !isVisualFoxPro(m_version) && f.decimals > 0) {
            f.length += f.decimals * 256; // Clipper and FoxPro: long character fields
            f.decimals = 0;
        }
        f.offset = offset;
        offset += f.length;
        const QString fieldName = QString::fromLatin1(
            reinterpret_cast<const char*>(d), qsizetype(strnlen(reinterpret_cast<const char*>(d), 11)));
        if (f.type == '0') { // Visual FoxPro's hidden null flags
            m_nullFlags = int(m_fields.size());
        } else if (isVisualFoxPro(m_version) && (d[18] & 0x02)) {
            f.nullBit = nullBits++;
        }
        m_fields << f;
        m_names.add(f.type == '0' ? QString() : fieldName.trimmed());
    }
    if (m_fields.isEmpty() || offset > m_recordLength) {
        error =
            QStringLiteral("The header of the dBase table %1 is damaged: its fields don't fit its records.")
                .arg(name);
        return false;
    }
    return true;
}

bool DBaseTableReader::openMemo(QString& error) {
    bool needsMemo = false;
    for (const Field& f : std::as_const(m_fields))
        needsMemo = needsMemo || f.type == 'M' || (f.type == 'B' && !isVisualFoxPro(m_version)) ||
                    f.type == 'G' || f.type == 'P';
    m_memoKind = MemoKind::None;
    if (!needsMemo)
        return true;
    const QString fileName = m_table.fileName();
    QString memo =
        SourceFile::companion(fileName, isFoxPro(m_version) ? QStringLiteral("fpt") : QStringLiteral("dbt"));
    if (memo.isEmpty())
        memo = SourceFile::companion(fileName,
                                     isFoxPro(m_version) ? QStringLiteral("dbt") : QStringLiteral("fpt"));
    if (memo.isEmpty()) {
        error = QStringLiteral("The memo file of the dBase table %1 (%2.dbt or .fpt) is missing.")
                    .arg(QFileInfo(fileName).fileName(), QFileInfo(fileName).completeBaseName());
        return false;
    }
    if (!m_memo.open(memo)) {
        error = m_memo.errorText();
        return false;
    }
    const QByteArrayView b = m_memo.bytes();
    const auto* p = reinterpret_cast<const uchar*>(b.data());
    if (memo.endsWith(QStringLiteral("fpt"), Qt::CaseInsensitive)) {
        m_memoKind = MemoKind::FoxPro;
        m_memoBlockSize = b.size() >= 8 ? qFromBigEndian<quint16>(p + 6) : 0;
        if (m_memoBlockSize == 0)
            m_memoBlockSize = 64;
    } else if (m_version == 0x83) {
        m_memoKind = MemoKind::DBase3;
        m_memoBlockSize = 512;
    } else {
        m_memoKind = MemoKind::DBase4;
        m_memoBlockSize = b.size() >= 22 ? qFromLittleEndian<quint16>(p + 20) : 0;
        if (m_memoBlockSize == 0)
            m_memoBlockSize = 512;
    }
    return true;
}

bool DBaseTableReader::open(const ImportSettings& settings) {
    close();
    m_error.clear();
    QString error;
    if (!m_table.open(settings.sourceFileName))
        error = m_table.errorText();
    else if (readHeader(error))
        openMemo(error);
    if (!error.isEmpty()) {
        close();
        m_error = error;
        return false;
    }
    return true;
}

void DBaseTableReader::close() {
    m_table.close();
    m_memo.close();
    m_memoKind = MemoKind::None;
    m_lastMemoBlock = -1;
    m_lastMemo.clear();
    m_fields.clear();
    m_names.clear();
    m_nullFlags = -1;
    m_record = -1;
    m_haveRow = false;
}

QStringList DBaseTableReader::columnNames() const {
    QStringList names = m_names.names();
    names.removeAll(QString()); // the hidden null flags
    return names;
}

void DBaseTableReader::readKeptRow() {
    m_haveRow = false;
    if (!m_table.isOpen() || !m_error.isEmpty())
        return;
    const QByteArrayView b = m_table.bytes();
    while (++m_record < m_recordCount) {
        if (b[m_headerLength + m_record * m_recordLength] != '*') { // '*' marks a deleted record
            m_haveRow = true;
            m_table.releaseBefore(b.data() + m_headerLength + m_record * m_recordLength);
            return;
        }
    }
}

void DBaseTableReader::firstRow() {
    m_record = -1;
    readKeptRow();
}

void DBaseTableReader::nextRow() {
    readKeptRow();
}

QString DBaseTableReader::text(QByteArrayView bytes) const {
    if (m_codePageNamed)
        return m_codePage.decode(bytes);
    // No code page named: newer programs write UTF-8, older ones Windows-1252.
    bool ascii = true;
    for (char c : bytes)
        ascii = ascii && static_cast<unsigned char>(c) < 0x80;
    if (!ascii && isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    return m_codePage.decode(bytes);
}

bool DBaseTableReader::isNull(const Field& field) const {
    if (field.nullBit < 0 || m_nullFlags < 0)
        return false;
    const Field& flags = m_fields.at(m_nullFlags);
    const int byte = field.nullBit / 8;
    if (byte >= flags.length)
        return false;
    const char* record = m_table.bytes().data() + m_headerLength + m_record * m_recordLength;
    return (static_cast<unsigned char>(record[flags.offset + byte]) >> (field.nullBit % 8)) & 1;
}

QVariant DBaseTableReader::fieldValue(const Field& f) const {
    if (isNull(f))
        return QVariant();
    const char* record = m_table.bytes().data() + m_headerLength + m_record * m_recordLength;
    const QByteArrayView cell(record + f.offset, f.length);
    const auto* u = reinterpret_cast<const uchar*>(cell.data());
    const bool vfp = isVisualFoxPro(m_version);
    switch (f.type) {
    case 'C':
    case 'V':
        return text(trimmedRight(cell));
    case 'N':
    case 'F':
        return numberValue(cell, f.decimals);
    case 'L': {
        const char c = cell.isEmpty() ? ' ' : cell[0];
        if (c == 'T' || c == 't' || c == 'Y' || c == 'y')
            return true;
        if (c == 'F' || c == 'f' || c == 'N' || c == 'n')
            return false;
        return QVariant();
    }
    case 'D':
        return dateValue(cell);
    case 'T': {
        if (f.length < 8)
            return QVariant();
        const qint32 day = qFromLittleEndian<qint32>(u);
        const qint32 ms = qFromLittleEndian<qint32>(u + 4);
        if (day <= 0)
            return QVariant();
        return QDateTime(QDate::fromJulianDay(day), QTime(0, 0).addMSecs(qBound(0, ms, 86399999)));
    }
    case 'I':
        return f.length >= 4 ? QVariant(qlonglong(qFromLittleEndian<qint32>(u))) : QVariant();
    case 'Y':
        return f.length >= 8 ? QVariant(double(qFromLittleEndian<qint64>(u)) / 10000.0) : QVariant();
    case 'B':
        if (vfp && f.length >= 8) {
            double d;
            const quint64 bits = qFromLittleEndian<quint64>(u);
            std::memcpy(&d, &bits, sizeof d);
            return d;
        }
        return QVariant(); // a binary memo has no text
    case 'M':
        return memoValue(f, cell);
    case 'G':
    case 'P':
    case '0':
        return QVariant();
    default:
        return text(trimmed(cell));
    }
}

QVariant DBaseTableReader::memoValue(const Field& f, QByteArrayView cell) const {
    qint64 block = 0;
    if (f.length == 4) { // Visual FoxPro: a binary block number
        block = qFromLittleEndian<quint32>(cell.data());
    } else {
        const QByteArrayView digits = trimmed(cell);
        if (digits.isEmpty())
            return QString();
        bool ok = false;
        block = digits.toByteArray().toLongLong(&ok);
        if (!ok)
            return QString();
    }
    if (block <= 0 || m_memoKind == MemoKind::None)
        return QString();
    // Several records may share a memo (a copied record, or a damaged file): read it once.
    if (block != m_lastMemoBlock) {
        m_lastMemo = readMemo(block);
        m_lastMemoBlock = m_error.isEmpty() ? block : -1;
    }
    return m_lastMemo;
}

QVariant DBaseTableReader::readMemo(qint64 block) const {
    const QByteArrayView memo = m_memo.bytes();
    const auto fail = [&] {
        m_error = QStringLiteral("Record %1 of the dBase table %2 points past the end of its memo file.")
                      .arg(m_record + 1)
                      .arg(QFileInfo(m_table.fileName()).fileName());
        return QVariant();
    };
    if (block >= memo.size() / m_memoBlockSize + 1)
        return fail();
    const qint64 start = block * m_memoBlockSize;
    if (start >= memo.size())
        return fail();
    const auto* p = reinterpret_cast<const uchar*>(memo.data()) + start;
    const qint64 room = memo.size() - start;
    if (m_memoKind == MemoKind::FoxPro) {
        if (room < 8)
            return fail();
        const quint32 type = qFromBigEndian<quint32>(p);
        const qint64 length = qFromBigEndian<quint32>(p + 4);
        if (length > room - 8 || length > kLongestMemo)
            return fail();
        return type == 1 ? QVariant(text(trimmedRight(memo.sliced(start + 8, length)))) : QVariant();
    }
    if (m_memoKind == MemoKind::DBase4 && room >= 8 && p[0] == 0xFF && p[1] == 0xFF && p[2] == 0x08 &&
        p[3] == 0x00) {
        // The length counts the 8 bytes before the text. Programs that edit a memo in place leave it
        // stale, so the text ends at its terminator when there is one.
        const qint64 length = qint64(qFromLittleEndian<quint32>(p + 4)) - 8;
        const qsizetype end = endOfMemo(memo.sliced(start + 8, qMin(room - 8, kLongestMemo)));
        if (end >= 0)
            return text(memo.sliced(start + 8, end));
        if (length < 0 || length > room - 8 || length > kLongestMemo)
            return fail();
        return text(memo.sliced(start + 8, length));
    }
    // dBase III: the text runs to an end-of-file mark.
    const void* end = std::memchr(p, 0x1A, size_t(qMin(room, kLongestMemo)));
    const qint64 length = end ? static_cast<const uchar*>(end) - p : qMin(room, kLongestMemo);
    return text(memo.sliced(start, length));
}

QVariant DBaseTableReader::value(const QString& sourceName) const {
    // dBase field names have at most 10 characters; longer source names are cut to match.
    const QString name = sourceName.left(kShortNameLength);
    const int field = name.isEmpty() ? -1 : m_names.find(name);
    if (field < 0 || !m_haveRow)
        return name;
    return fieldValue(m_fields.at(field));
}

} // namespace ks
