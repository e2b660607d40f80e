#include "export/engine/DbfWriter.h"

#include "export/engine/ExportError.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

#include <QDate>
#include <QFileInfo>
#include <QSet>
#include <QtEndian>

#include <cstdio>

namespace ks {

namespace {

constexpr int kMemoBlock = 512;
// What readers take as Windows ANSI (1252): dbfread reads by it and LibreOffice's import dialog
// proposes it. LibreOffice converting without a dialog takes IBM 850 whatever the header says
// (tried with 0x03, 0x57, 0x58 and the version bytes 0x03, 0x30, 0x83); it reads the file right
// when told the character set, as in --infilter=dBase:ANSI.
constexpr char kLanguageDriver1252 = 0x03;

// Windows-1252 at 0x80..0x9f; 0 where the code page has no character.
const char16_t kHigh1252[32] = {0x20ac, 0,      0x201a, 0x0192, 0x201e, 0x2026, 0x2020, 0x2021,
                                0x02c6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017d, 0,
                                0,      0x2018, 0x2019, 0x201c, 0x201d, 0x2022, 0x2013, 0x2014,
                                0x02dc, 0x2122, 0x0161, 0x203a, 0x0153, 0,      0x017e, 0x0178};

// The byte for a character, or 0 when the code page has none.
char to1252(char16_t c) {
    if (c < 0x80 || (c >= 0xa0 && c <= 0xff))
        return char(c);
    for (int i = 0; i < 32; ++i)
        if (kHigh1252[i] == c && c != 0)
            return char(0x80 + i);
    return 0;
}

void putLe32(QByteArray& bytes, int at, quint32 v) {
    qToLittleEndian(v, bytes.data() + at);
}

void putLe16(QByteArray& bytes, int at, quint16 v) {
    qToLittleEndian(v, bytes.data() + at);
}

} // namespace

DbfWriter::DbfWriter(QObject* parent) : ExportWriter(parent) {}

DbfWriter::~DbfWriter() = default;

const ExportWriterDescriptor& DbfWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Dbf,
        .name = QStringLiteral("dbf"),
        .filter = QStringLiteral("DBF files (*.dbf)|*.dbf"),
        .extension = QStringLiteral("dbf"),
        .takesFormats = false,
        .takesCaptions = false,
        .takesHeaderFooter = false,
    };
    return d;
}

QString DbfWriter::memoFileName() const {
    const QFileInfo fi(fileName());
    const QString ext = fi.suffix().isUpper() ? QStringLiteral("DBT") : QStringLiteral("dbt");
    if (fi.suffix().isEmpty())
        return fileName() + QLatin1Char('.') + ext;
    return fileName().left(fileName().size() - fi.suffix().size()) + ext;
}

QList<DbfWriter::Column> DbfWriter::columns() const {
    QList<Column> out;
    QSet<QByteArray> used;
    for (int f = 0; f < dataset()->fieldCount(); ++f) {
        if (!isFieldExported(f))
            continue;
        const FieldDef& def = dataset()->fieldDef(f);
        Column c;
        c.field = f;
        switch (def.type) {
        case FieldType::String:
            c.length = qBound(1, def.size, 254);
            break;
        case FieldType::Integer:
        case FieldType::AutoInc:
            c.type = 'N';
            c.length = 11;
            break;
        case FieldType::Logical:
            c.type = 'L';
            c.length = 1;
            break;
        case FieldType::Float:
        case FieldType::Currency:
            c.type = 'N';
            c.length = 15;
            c.decimals = 4;
            break;
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            c.type = 'D';
            c.length = 8;
            break;
        case FieldType::Memo:
            c.type = 'M';
            break;
        }
        // Names are cut to 10 characters; a clash gets a digit in its last places.
        QByteArray name = def.name.toUpper().toLatin1().left(10);
        for (int n = 1; used.contains(name); ++n) {
            const QByteArray digits = QByteArray::number(n);
            name = name.left(10 - digits.size()) + digits;
        }
        used.insert(name);
        c.name = name;
        out << c;
    }
    return out;
}

QByteArray DbfWriter::header(const QList<Column>& cols) const {
    bool memo = false;
    int recordLength = 1;
    for (const Column& c : cols) {
        memo = memo || c.type == 'M';
        recordLength += c.length;
    }
    QByteArray h(32 + 32 * cols.size() + 1, '\0');
    const QDate today = QDate::currentDate();
    h[0] = memo ? char(0x83) : char(0x03);
    h[1] = char(today.year() - 1900);
    h[2] = char(today.month());
    h[3] = char(today.day());
    putLe16(h, 8, quint16(h.size()));
    putLe16(h, 10, quint16(recordLength));
    h[29] = kLanguageDriver1252;
    int offset = 1;
    for (qsizetype i = 0; i < cols.size(); ++i) {
        const Column& c = cols.at(i);
        const int at = 32 + 32 * int(i);
        std::copy(c.name.begin(), c.name.end(), h.begin() + at);
        h[at + 11] = c.type;
        putLe32(h, at + 12, quint32(offset));
        h[at + 16] = char(c.length);
        h[at + 17] = char(c.decimals);
        offset += c.length;
    }
    h[h.size() - 1] = 0x0d;
    return h;
}

QByteArray DbfWriter::encode(const QString& text) {
    QByteArray bytes;
    appendEncoded(bytes, text, text.size());
    return bytes;
}

// At most `limit` bytes of the text in Windows-1252 from `out`; a character it can't hold becomes
// "?". Returns the bytes written.
qsizetype DbfWriter::putEncoded(char* out, QStringView text, qsizetype limit) {
    qsizetype written = 0;
    for (qsizetype i = 0; i < text.size() && written < limit; ++i) {
        const char16_t c = text.at(i).unicode();
        char b = c < 0x80 ? char(c) : to1252(c);
        if (b == 0 || b == 0x1a) { // 0x1a would end a memo early
            b = '?';
            ++m_replaced;
            if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate())
                ++i; // one character, one "?"
        }
        out[written++] = b;
    }
    return written;
}

void DbfWriter::appendEncoded(QByteArray& out, QStringView text, qsizetype limit) {
    const qsizetype start = out.size();
    out.resize(start + qMin(text.size(), limit));
    out.truncate(start + putEncoded(out.data() + start, text, limit));
}

// A memo: its text and two end marks, in whole blocks of the memo file.
QByteArray DbfWriter::memoBlock(const QString& text) {
    if (text.isEmpty())
        return QByteArray(10, ' ');
    QByteArray data = encode(text) + "\x1a\x1a";
    const qsizetype blocks = (data.size() + kMemoBlock - 1) / kMemoBlock;
    data.append(QByteArray(blocks * kMemoBlock - data.size(), '\0'));
    m_memo->writeBytes(data);
    const quint32 first = m_nextBlock;
    m_nextBlock += quint32(blocks);
    return QByteArray::number(first).rightJustified(10, ' ');
}

// The value of the current record's field into its place `at` in the record, which is blank.
void DbfWriter::putValue(char* at, const Column& column) {
    const Dataset& ds = *dataset();
    const int f = column.field;
    if (column.type == 'C') { // by far the most common: straight into the record
        const QVariant value = ds.value(f);
        if (value.isValid())
            putEncoded(at, value.typeId() == QMetaType::QString ? value.toString() : ds.asString(f),
                       column.length);
        return;
    }
    if (ds.isNull(f))
        return;
    QByteArray v;
    switch (column.type) {
    case 'M':
        v = memoBlock(ds.asString(f));
        break;
    case 'L':
        v = ds.asBoolean(f) ? "T" : "F";
        break;
    case 'D': {
        const QVariant value = ds.value(f);
        const QDate date =
            value.typeId() == QMetaType::QDateTime ? value.toDateTime().date() : value.toDate();
        if (date.isValid())
            v = date.toString(QStringLiteral("yyyyMMdd")).toLatin1();
        break;
    }
    default: {
        char buf[64];
        if (column.decimals > 0)
            std::snprintf(buf, sizeof buf, "%15.4f", ds.asFloat(f)); // "." whatever the locale
        else
            std::snprintf(buf, sizeof buf, "%lld", static_cast<long long>(ds.asInteger(f)));
        v = QByteArray(buf).trimmed();
        if (v.size() > column.length)
            v.clear(); // a number that doesn't fit is left empty rather than cut to a wrong one
        v = v.rightJustified(column.length, ' ');
    }
    }
    std::copy_n(v.constData(), qMin(v.size(), qsizetype(column.length)), at);
}

bool DbfWriter::writeData(ExportOutput& out) {
    m_columns = columns();
    m_records = 0;
    m_replaced = 0;
    m_nextBlock = 1;
    m_memo.reset();
    const bool memo =
        std::any_of(m_columns.begin(), m_columns.end(), [](const Column& c) { return c.type == 'M'; });
    if (memo) {
        if (m_memoDevice)
            m_memo = std::make_unique<ExportOutput>(*m_memoDevice);
        else if (!fileName().isEmpty())
            m_memo = std::make_unique<ExportOutput>(memoFileName());
        else
            throw ExportError(QStringLiteral("The memo fields need a file name for their memo file."));
        m_memo->writeBytes(QByteArray(kMemoBlock, '\0'));
    }
    m_start = out.pos();
    out.writeBytes(header(m_columns));
    // Each record is a blank line of the record's length that the values are written into.
    QList<int> offsets;
    int length = 1; // the deleted mark
    for (const Column& c : std::as_const(m_columns)) {
        offsets << length;
        length += c.length;
    }
    QByteArray record(length, ' ');
    return exportRecords(out, [&] {
        record.fill(' ');
        char* data = record.data();
        for (qsizetype i = 0; i < m_columns.size(); ++i)
            putValue(data + offsets.at(i), m_columns.at(i));
        out.writeBytes(record);
        ++m_records;
    });
}

// The record count and the memo file's next free block go into their headers at the end; a
// stopped run keeps the records written and leaves out the end-of-file mark.
void DbfWriter::writeEnd(ExportOutput& out) {
    if (!stopRequested())
        out.writeBytes(QByteArray(1, 0x1a));
    QByteArray count(4, '\0');
    putLe32(count, 0, m_records);
    out.overwriteAt(m_start + 4, count);
    if (m_memo) {
        QByteArray next(4, '\0');
        putLe32(next, 0, m_nextBlock);
        m_memo->overwriteAt(0, next);
        m_memo->close();
        m_memo.reset();
    }
}

} // namespace ks
