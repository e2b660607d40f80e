/*
 * Converts field values between what callers give, typed or as text, and the form kept in the
 * table, and back again. toStoredValue takes a short road for text in string fields, keeps memo
 * text as it is, maps empty values of other types to null, then hands each type to a converter
 * that throws BadValue when it cannot read the value. Dates and times are stored as ISO text in
 * fixed formats, which fromStoredValue parses back. Text is read by trying fixed and system-locale
 * formats in turn, the first that gives a valid value winning.
 */
#include "store/engine/StoredValue.h"

#include "store/engine/EngineError.h"

#include <QDateTime>
#include <QLocale>

namespace ks {

namespace {

const QString IsoTime = QStringLiteral("HH:mm:ss.zzz");
const QString IsoDateTime = QStringLiteral("yyyy-MM-ddTHH:mm:ss.zzz");

// The order decides ambiguous text: ISO first, then the system's short format, which outranks
// M/d/yyyy, which in turn outranks d.M.yyyy.
QDate parseDate(const QString& s) {
    const QLocale loc = QLocale::system();
    for (const QString& fmt :
         {QStringLiteral("yyyy-MM-dd"), loc.dateFormat(QLocale::ShortFormat), QStringLiteral("M/d/yyyy"),
          QStringLiteral("M/d/yy"), QStringLiteral("d.M.yyyy"), QStringLiteral("yyyyMMdd")}) {
        QDate d = QDate::fromString(s, fmt);
        if (d.isValid()) {
            // A two-digit year read below 1950 moves up a century: 1/2/49 read as 1949 becomes
            // 2049, while 1/2/75 stays 1975.
            if (fmt.count(QLatin1Char('y')) == 2 && d.year() < 1950)
                d = d.addYears(100);
            return d;
        }
    }
    return QDate();
}

// The stored form with milliseconds is tried first, so values written by storedTemporal read back
// unchanged.
QTime parseTime(const QString& s) {
    const QLocale loc = QLocale::system();
    for (const QString& fmt :
         {IsoTime, QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm"), loc.timeFormat(QLocale::ShortFormat),
          loc.timeFormat(QLocale::LongFormat), QStringLiteral("h:mm AP"), QStringLiteral("h:mm:ss AP")}) {
        const QTime t = QTime::fromString(s, fmt);
        if (t.isValid())
            return t;
    }
    return QTime();
}

QDateTime parseDateTime(const QString& s) {
    QDateTime dt = QDateTime::fromString(s, Qt::ISODateWithMs);
    if (dt.isValid())
        return dt;
    dt = QDateTime::fromString(s, QLocale::system().dateTimeFormat(QLocale::ShortFormat));
    if (dt.isValid())
        return dt;
    // Otherwise the text is split at its first blank into a date and a time; a date alone means
    // the start of that day, and an unreadable time after the blank fails the whole value.
    const int sp = s.indexOf(QLatin1Char(' '));
    const QDate d = parseDate(sp < 0 ? s : s.left(sp));
    if (!d.isValid())
        return QDateTime();
    if (sp < 0)
        return d.startOfDay();
    const QTime t = parseTime(s.mid(sp + 1).trimmed());
    return t.isValid() ? QDateTime(d, t) : QDateTime();
}

// The stored text of a date, a time or a date-time given typed or as text; empty when the value
// is not one.
QString storedTemporal(FieldType type, const QVariant& value) {
    // Typed values convert directly (a date-time given to a date field keeps only its date);
    // anything else is parsed as trimmed text.
    const int id = value.typeId();
    if (type == FieldType::Date) {
        const QDate d = id == QMetaType::QDate       ? value.toDate()
                        : id == QMetaType::QDateTime ? value.toDateTime().date()
                                                     : parseDate(value.toString().trimmed());
        return d.isValid() ? d.toString(Qt::ISODate) : QString();
    }
    if (type == FieldType::Time) {
        const QTime t = id == QMetaType::QTime       ? value.toTime()
                        : id == QMetaType::QDateTime ? value.toDateTime().time()
                                                     : parseTime(value.toString().trimmed());
        return t.isValid() ? t.toString(IsoTime) : QString();
    }
    const QDateTime dt = id == QMetaType::QDateTime ? value.toDateTime()
                         : id == QMetaType::QDate   ? value.toDate().startOfDay()
                                                    : parseDateTime(value.toString().trimmed());
    return dt.isValid() ? dt.toString(IsoDateTime) : QString();
}

EngineError badValue(const FieldDef& f, const QVariant& value) {
    return EngineError(
        EngineCode::BadValue,
        QStringLiteral("\"%1\" is not a valid value for the field %2.").arg(value.toString(), f.name));
}

// No value for a field of any type but string and memo: null, an invalid date or time given as
// such, or blank text.
bool isEmptyValue(const FieldDef& f, const QVariant& value) {
    // Invalid typed dates and times count as empty, so they are stored as null rather than
    // rejected.
    const bool invalidTemporal = (value.typeId() == QMetaType::QDate && !value.toDate().isValid()) ||
                                 (value.typeId() == QMetaType::QTime && !value.toTime().isValid()) ||
                                 (value.typeId() == QMetaType::QDateTime && !value.toDateTime().isValid());
    return !value.isValid() || value.isNull() || invalidTemporal ||
           (value.typeId() == QMetaType::QString && value.toString().trimmed().isEmpty() &&
            f.type != FieldType::Memo);
}

QVariant storedString(const FieldDef& f, const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QString();
    // Booleans become True or False; the text is cut to width before trailing blanks go, so "Smith
    // Jones" in a field 8 wide becomes "Smith".
    QString s = value.typeId() == QMetaType::Bool
                    ? (value.toBool() ? QStringLiteral("True") : QStringLiteral("False"))
                    : value.toString();
    if (f.size > 0 && s.size() > f.size)
        s.truncate(f.size);
    while (s.endsWith(QLatin1Char(' ')))
        s.chop(1);
    return s;
}

QVariant storedLogical(const FieldDef& f, const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        // Text must be one of T, TRUE, Y, YES, 1 or F, FALSE, N, NO, 0 in any case; any other text
        // throws, while non-text values go through QVariant's bool conversion.
        const QString s = value.toString().trimmed().toUpper();
        if (s == QLatin1String("T") || s == QLatin1String("TRUE") || s == QLatin1String("Y") ||
            s == QLatin1String("YES") || s == QLatin1String("1"))
            return qint64(1);
        if (s == QLatin1String("F") || s == QLatin1String("FALSE") || s == QLatin1String("N") ||
            s == QLatin1String("NO") || s == QLatin1String("0"))
            return qint64(0);
        throw badValue(f, value);
    }
    return qint64(value.toBool() ? 1 : 0);
}

QVariant storedInteger(const FieldDef& f, const QVariant& value) {
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        bool ok = false;
        // A whole number first; failing that a decimal in the system locale, then in the C locale,
        // rounded, so "2,5" under a decimal-comma locale stores 3.
        qint64 n = s.toLongLong(&ok);
        if (!ok) {
            const double d = QLocale::system().toDouble(s, &ok);
            if (!ok)
                n = qRound64(QLocale::c().toDouble(s, &ok));
            else
                n = qRound64(d);
        }
        if (!ok)
            throw badValue(f, value);
        return n;
    }
    if (value.typeId() == QMetaType::Double)
        return qRound64(value.toDouble());
    bool ok = false;
    const qint64 n = value.toLongLong(&ok);
    if (!ok)
        throw badValue(f, value);
    return n;
}

QVariant storedReal(const FieldDef& f, const QVariant& value) {
    bool ok = false;
    double d = 0;
    if (value.typeId() == QMetaType::QString) {
        const QString s = value.toString().trimmed();
        // The C locale is tried first, then the system locale for text it rejects.
        d = QLocale::c().toDouble(s, &ok);
        if (!ok)
            d = QLocale::system().toDouble(s, &ok);
    } else {
        d = value.toDouble(&ok);
    }
    if (!ok)
        throw badValue(f, value);
    return d;
}

} // namespace

// A text value already in the stored form of its string field (within width, no trailing blank).
bool isStoredText(const FieldDef& f, const QVariant& v) {
    // True exactly when toStoredValue would hand the text back unchanged.
    if (f.type != FieldType::String || v.typeId() != QMetaType::QString)
        return false;
    const QString& text = *static_cast<const QString*>(v.constData());
    return (f.size <= 0 || text.size() <= f.size) && !text.endsWith(QLatin1Char(' '));
}

QVariant toStoredValue(const FieldDef& f, const QVariant& value) {
    if (f.type == FieldType::String && value.typeId() == QMetaType::QString) {
        // By far the most common value: cut to width, trailing blanks dropped.
        const QString& text = *static_cast<const QString*>(value.constData());
        // With width 5, "Hello world" is cut to "Hello"; "ab  " in a wide field drops to "ab".
        // When nothing is cut the original string is returned.
        qsizetype n = f.size > 0 ? qMin(text.size(), qsizetype(f.size)) : text.size();
        while (n > 0 && text.at(n - 1) == QLatin1Char(' '))
            --n;
        return n == text.size() ? QVariant(text) : QVariant(text.left(n));
    }
    switch (f.type) {
    case FieldType::String:
        return storedString(f, value);
    case FieldType::Memo:
        // Memo keeps any text, blank or empty included; only a null value stores null.
        return (!value.isValid() || value.isNull()) ? QVariant() : QVariant(value.toString());
    default:
        break;
    }
    // Empty values of the other types store null before any parsing, so blank text in an integer
    // field is null, not an error.
    if (isEmptyValue(f, value))
        return QVariant();
    switch (f.type) {
    case FieldType::Logical:
        return storedLogical(f, value);
    case FieldType::Integer:
    case FieldType::AutoInc:
        return storedInteger(f, value);
    case FieldType::Float:
    case FieldType::Currency:
        return storedReal(f, value);
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime: {
        const QString text = storedTemporal(f.type, value);
        // An empty result means the value could not be read as a date or time.
        if (text.isEmpty())
            throw badValue(f, value);
        return text;
    }
    default:
        return value;
    }
}

QVariant fromStoredValue(const FieldDef& f, const QVariant& stored) {
    // A string field's null reads as an empty string, so string fields never give null; other
    // types give null.
    if (!stored.isValid())
        return f.type == FieldType::String ? QVariant(QString()) : QVariant();
    switch (f.type) {
    case FieldType::String:
    case FieldType::Memo:
        return stored.toString();
    case FieldType::Logical:
        return stored.toLongLong() != 0;
    case FieldType::Integer:
    case FieldType::AutoInc:
        return stored.toLongLong();
    case FieldType::Float:
    case FieldType::Currency:
        return stored.toDouble();
    case FieldType::Date:
        // Parsed with the same formats storedTemporal writes.
        return QDate::fromString(stored.toString(), Qt::ISODate);
    case FieldType::Time:
        return QTime::fromString(stored.toString(), IsoTime);
    case FieldType::DateTime:
        return QDateTime::fromString(stored.toString(), IsoDateTime);
    }
    return stored;
}

} // namespace ks
