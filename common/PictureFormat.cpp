/*
 * Formats numbers and date-times from picture strings. A number becomes a Decimal, a digit string
 * with a decimal exponent built from a double (15 significant digits) or a 64-bit integer.
 * formatDecimal picks the positive, negative or zero section of a ';'-separated picture, and
 * formatSection rounds to that section's fraction places and lays the digits out against its '0'
 * and '#' places. formatDateTime walks a picture one run of letters at a time and writes each run
 * through dateTimeField or amPmField, using names and separators from Settings. Settings come from
 * a QLocale, whose Qt date and time formats fromQtFormat turns into pictures; a process-wide
 * Settings, built from the system locale, is what default-constructed formatters take.
 */
#include "common/PictureFormat.h"

#include <QLocale>

#include <cmath>
#include <optional>

namespace ks {

// A decimal number as digits: value = 0.digits * 10^point; no trailing zeros in digits; zero has
// no digits.
struct PictureFormat::Decimal {
    // The sign is kept apart from the digits and survives rounding to zero, so writers test isZero
    // before printing a minus.
    bool negative = false;
    QString digits;
    // For example, 123.45 is digits "12345" with point 3, and 0.0012 is digits "12" with point -2.
    int point = 0;

    bool isZero() const { return digits.isEmpty(); }

    // Dropping trailing zeros keeps digits.size() - point equal to the number of fraction digits;
    // an all-zero string becomes the one zero form.
    void strip() {
        qsizetype n = digits.size();
        while (n > 0 && digits.at(n - 1) == QLatin1Char('0'))
            --n;
        digits.truncate(n);
        if (digits.isEmpty())
            point = 0;
    }

    // Rounds half away from zero to `decimals` fraction digits.
    void round(int decimals) {
        if (isZero())
            return;
        // keep is how many leading digits survive. For example 123.45 (digits "12345", point 3) to
        // 1 decimal keeps 4, looks at '5', and rounds up to "1235", which is 123.5.
        const int keep = point + decimals;
        // The first kept place lies left of every stored digit, so the value rounds to zero. For
        // example 0.0009 (digits "9", point -3) to 2 decimals gives keep -1.
        if (keep < 0) {
            digits.clear();
            point = 0;
            return;
        }
        // There are already no more digits than places, so there is nothing to round.
        if (keep >= digits.size())
            return;
        const bool up = digits.at(keep) >= QLatin1Char('5');
        digits.truncate(keep);
        if (up) {
            int i = keep - 1;
            // The carry runs through trailing nines. For example 199.95 to 1 decimal truncates to
            // "1999", turns the nines to zeros and the '1' to '2', and strips to "2" with point 3,
            // which is 200.
            while (i >= 0 && digits.at(i) == QLatin1Char('9')) {
                digits[i] = QLatin1Char('0');
                --i;
            }
            // Every kept digit was a nine. For example 9.96 to 1 decimal (digits "996", point 1)
            // becomes "1" with point 2, which is 10. keep 0 lands here too: 0.006 to 2 decimals
            // becomes 0.01.
            if (i < 0) {
                digits.prepend(QLatin1Char('1'));
                ++point;
            } else {
                digits[i] = QChar(digits.at(i).unicode() + 1);
            }
        }
        strip();
    }

    // These are the digits left of the point, padded with zeros when point reaches past the stored
    // digits. For example "12" with point 4 gives "1200"; the result is empty for values below 1.
    QString integerDigits() const {
        if (point <= 0)
            return QString();
        QString s = digits.left(point);
        while (s.size() < point)
            s += QLatin1Char('0');
        return s;
    }

    // Places outside the stored digits read as '0'. For example 0.05 (digits "5", point -1) gives
    // '0' for k 0 and '5' for k 1.
    QChar fractionDigit(int k) const { // k from 0
        const int i = point + k;
        return (i < 0 || i >= digits.size()) ? QLatin1Char('0') : digits.at(i);
    }

    static Decimal fromDouble(double v) {
        Decimal d;
        d.negative = v < 0;
        const double a = std::fabs(v);
        if (a == 0)
            return d;
        // 15 significant digits, as much as a double carries reliably; "1.23450000000000e+03".
        const QString s = QString::number(a, 'e', 14);
        const qsizetype e = s.indexOf(QLatin1Char('e'));
        d.digits = s.left(e);
        d.digits.remove(QLatin1Char('.'));
        // The exponent counts from one digit before the point, so point is one more than it. For
        // example "1.23450000000000e+03" strips to "12345" with point 4, which is 1234.5.
        d.point = s.mid(e + 1).toInt() + 1;
        d.strip();
        return d;
    }

    static Decimal fromInteger(qint64 v) {
        Decimal d;
        d.negative = v < 0;
        // The negation is done in unsigned arithmetic so the lowest qint64 also gets its
        // magnitude, where -v would overflow.
        const quint64 a = v < 0 ? quint64(0) - quint64(v) : quint64(v);
        if (a == 0)
            return d;
        d.digits = QString::number(a);
        // A whole number has point equal to its length, and strip then shortens it: 1200 becomes
        // "12" with point 4.
        d.point = int(d.digits.size());
        d.strip();
        return d;
    }
};

namespace {

// These are the shared default settings, built from the system locale on first use.
// setCurrentSettings and resetCurrentSettings replace them.
PictureFormat::Settings& currentSlot() {
    static PictureFormat::Settings s = PictureFormat::Settings::fromLocale(QLocale::system());
    return s;
}

bool isQuote(QChar c) {
    return c == QLatin1Char('"') || c == QLatin1Char('\'');
}

// Follows the quotes of a picture read one character at a time: true for a quote and for the text
// between two, which are no picture characters. `quote` is the open quote, null outside quotes.
bool isQuotedText(QChar c, QChar& quote) {
    if (!quote.isNull()) {
        if (c == quote)
            quote = QChar();
        return true;
    }
    if (isQuote(c)) {
        quote = c;
        return true;
    }
    return false;
}

// Copies the quoted text whose opening quote is at `open` to `out`. Returns the index of the
// closing quote, or -1 when the quote never closes (then the rest of the picture was copied).
qsizetype copyQuoted(const QString& picture, qsizetype open, QString& out) {
    // The search is for the same quote character that opened the text, so a single quote can sit
    // inside double quotes and the other way round.
    const qsizetype end = picture.indexOf(picture.at(open), open + 1);
    out += end < 0 ? picture.mid(open + 1) : picture.mid(open + 1, end - open - 1);
    return end;
}

// Where a number section puts its digits: integer and fraction places, the forced ones, grouping.
struct SectionLayout {
    int intPlaces = 0;
    int fracPlaces = 0;
    int firstForcedInt = -1; // index among the integer places of the first '0'
    int lastForcedFrac = 0;  // 1-based index among the fraction places of the last '0'
    bool grouping = false;
};

// For example "#,##0.0#" gives intPlaces 4, firstForcedInt 3, fracPlaces 2, lastForcedFrac 1 and
// grouping true. A second '.' only counts its '0' and '#' as fraction places.
SectionLayout layoutOf(const QString& section) {
    SectionLayout layout;
    bool seenPoint = false;
    QChar quote;
    for (const QChar c : section) {
        if (isQuotedText(c, quote))
            continue;
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (seenPoint) {
                ++layout.fracPlaces;
                if (c == QLatin1Char('0'))
                    layout.lastForcedFrac = layout.fracPlaces;
            } else {
                if (c == QLatin1Char('0') && layout.firstForcedInt < 0)
                    layout.firstForcedInt = layout.intPlaces;
                ++layout.intPlaces;
            }
        } else if (c == QLatin1Char('.')) {
            seenPoint = true;
        } else if (c == QLatin1Char(',') && !seenPoint) {
            layout.grouping = true;
        }
    }
    return layout;
}

// Splits at ';' outside quotes.
QStringList sections(const QString& picture) {
    QStringList out;
    QString cur;
    QChar quote;
    for (const QChar c : picture) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
        } else if (isQuote(c)) {
            quote = c;
        } else if (c == QLatin1Char(';')) {
            out << cur;
            cur.clear();
            continue;
        }
        cur += c;
    }
    out << cur;
    return out;
}

// The first character of `format` that is not a letter, blank or quote: the locale's separator.
QString separatorOf(const QString& format, const QString& fallback) {
    for (const QChar c : format)
        if (!c.isLetter() && !c.isSpace() && !isQuote(c))
            return QString(c);
    return fallback;
}

// An AM/PM, A/P or AMPM marker anywhere outside quotes switches every hour field of the picture to
// 12-hour.
bool hasAmPm(const QString& picture) {
    QChar quote;
    for (qsizetype i = 0; i < picture.size(); ++i) {
        const QChar c = picture.at(i);
        if (isQuotedText(c, quote))
            continue;
        if (c.toUpper() == QLatin1Char('A')) {
            const QStringView rest = QStringView(picture).mid(i);
            if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive) ||
                rest.startsWith(u"A/P", Qt::CaseInsensitive) || rest.startsWith(u"AMPM", Qt::CaseInsensitive))
                return true;
        }
    }
    return false;
}

// Reads the literal text of a Qt format whose opening quote is at `open`: Qt quotes with '...' and
// writes a quote inside as ''; "''" alone is one quote. Returns the index of the closing quote.
qsizetype readQtLiteral(const QString& qtFormat, qsizetype open, QString& literal) {
    const qsizetype n = qtFormat.size();
    qsizetype j = open + 1;
    while (j < n) {
        if (qtFormat.at(j) == QLatin1Char('\'')) {
            if (j + 1 < n && qtFormat.at(j + 1) == QLatin1Char('\'')) {
                literal += QLatin1Char('\'');
                j += 2;
                continue;
            }
            break;
        }
        literal += qtFormat.at(j++);
    }
    // An empty literal means the format was "''", Qt's way of writing one quote.
    if (literal.isEmpty())
        literal = QStringLiteral("'");
    return j;
}

// pad fills with zeros to width and never cuts a wider value: pad(5, 2) gives "05" and pad(2024,
// 2) gives "2024".
QString pad(int v, int width) {
    return QStringLiteral("%1").arg(v, width, 10, QLatin1Char('0'));
}

// These English names are used when Settings do not hold a full list.
const char* const kShortMonths[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                    "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
const char* const kLongMonths[] = {"January", "February", "March",     "April",   "May",      "June",
                                   "July",    "August",   "September", "October", "November", "December"};
const char* const kShortDays[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
const char* const kLongDays[] = {"Monday", "Tuesday",  "Wednesday", "Thursday",
                                 "Friday", "Saturday", "Sunday"};

// A picture literal for `text`: quoted when it holds characters the pictures give a meaning to.
QString quoteLiteral(const QString& text) {
    bool plain = true;
    for (const QChar c : text)
        if (c.isLetterOrNumber() || QStringLiteral("#,.;:/\"'").contains(c))
            plain = false;
    if (plain)
        return text;
    const QChar q = text.contains(QLatin1Char('"')) ? QLatin1Char('\'') : QLatin1Char('"');
    return q + text + q;
}

} // namespace

PictureFormat::Settings PictureFormat::Settings::fromLocale(const QLocale& locale) {
    Settings s;
    s.decimalSeparator = locale.decimalPoint();
    s.thousandSeparator = locale.groupSeparator();
    s.currencySymbol = locale.currencySymbol();
    s.amText = locale.amText();
    s.pmText = locale.pmText();
    const QString qtShortDate = locale.dateFormat(QLocale::ShortFormat);
    const QString qtShortTime = locale.timeFormat(QLocale::ShortFormat);
    // The separators are read from the short formats and then used to map the separator characters
    // of all four formats to the picture's '/' and ':'.
    s.dateSeparator = separatorOf(qtShortDate, QStringLiteral("/"));
    s.timeSeparator = separatorOf(qtShortTime, QStringLiteral(":"));
    s.shortDateFormat = fromQtFormat(qtShortDate, s.dateSeparator, s.timeSeparator);
    s.longDateFormat = fromQtFormat(locale.dateFormat(QLocale::LongFormat), s.dateSeparator, s.timeSeparator);
    s.shortTimeFormat = fromQtFormat(qtShortTime, s.dateSeparator, s.timeSeparator);
    s.longTimeFormat = fromQtFormat(locale.timeFormat(QLocale::LongFormat), s.dateSeparator, s.timeSeparator);
    s.shortMonthNames.clear();
    s.longMonthNames.clear();
    for (int m = 1; m <= 12; ++m) {
        s.shortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.longMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    // QLocale numbers days from Monday as 1, the same as the QDate::dayOfWeek that dayName indexes
    // with.
    for (int d = 1; d <= 7; ++d) {
        s.shortDayNames << locale.dayName(d, QLocale::ShortFormat);
        s.longDayNames << locale.dayName(d, QLocale::LongFormat);
    }
    return s;
}

PictureFormat::PictureFormat() : m_settings(currentSettings()) {}
PictureFormat::PictureFormat(const Settings& settings) : m_settings(settings) {}

const PictureFormat::Settings& PictureFormat::currentSettings() {
    return currentSlot();
}
void PictureFormat::setCurrentSettings(const Settings& settings) {
    currentSlot() = settings;
}
void PictureFormat::resetCurrentSettings() {
    currentSlot() = Settings::fromLocale(QLocale::system());
}

// With the symbol "$" the picture is "00.00$", which writes 5 as "05.00$".
QString PictureFormat::defaultCurrencyFormat() const {
    // The picture's "." is written with the locale's decimal separator, so the picture itself is
    // the same everywhere; only the symbol varies (quoted when it holds picture characters).
    return QStringLiteral("00.00") + quoteLiteral(m_settings.currencySymbol);
}

QString PictureFormat::formatFloat(const QString& picture, double value) const {
    // NaN and the infinities bypass the picture because Decimal has no form for them.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return formatDecimal(picture, Decimal::fromDouble(value));
}

QString PictureFormat::formatInteger(const QString& picture, qint64 value) const {
    return formatDecimal(picture, Decimal::fromInteger(value));
}

QString PictureFormat::formatDecimal(const QString& picture, Decimal value) const {
    if (picture.isEmpty()) {
        // No picture: the shortest exact form, with the locale's decimal separator.
        QString s = value.integerDigits();
        if (s.isEmpty())
            s = QStringLiteral("0");
        // For example 1200 gives "1200" and -0.05 gives "-0.05", with as many fraction digits as
        // are stored.
        if (value.digits.size() > value.point) {
            s += m_settings.decimalSeparator;
            for (int k = 0; k < value.digits.size() - value.point; ++k)
                s += value.fractionDigit(k);
        }
        return (value.negative && !value.isZero() ? QStringLiteral("-") : QString()) + s;
    }
    // A picture has up to three sections: positive;negative;zero. With "0.00;(0.00);-", -3 gives
    // "(3.00)" because the negative section writes no minus of its own, 0 gives "-", and a missing
    // or empty negative section falls back to the positive one with a minus.
    const QStringList parts = sections(picture);
    const QString positive = parts.at(0);
    const QString negative = parts.size() > 1 ? parts.at(1) : QString();
    const QString zero = parts.size() > 2 ? parts.at(2) : QString();
    // Zero is judged before rounding. A value that only rounds to zero uses the positive or
    // negative section, and formatSection then drops its minus.
    if (value.isZero())
        return formatSection(zero.isEmpty() ? positive : zero, value, false);
    if (value.negative && !negative.isEmpty())
        return formatSection(negative, value, false);
    return formatSection(positive, value, value.negative);
}

QString PictureFormat::formatSection(const QString& section, Decimal value, bool minus) const {
    const SectionLayout layout = layoutOf(section);
    value.round(layout.fracPlaces);
    if (value.isZero())
        minus = false;
    const QString intDigits = value.integerDigits();
    const int intLen = int(intDigits.size());
    // The fraction shows every place up to the last '0', then up to the last '#' place holding a
    // nonzero digit. For example "0.0##" shows 1.25 as "1.25" and 1.2 as "1.2".
    int fracShown = layout.lastForcedFrac;
    for (int k = layout.fracPlaces; k > fracShown; --k)
        if (value.fractionDigit(k - 1) != QLatin1Char('0')) {
            fracShown = k;
            break;
        }

    QString out;
    if (minus)
        out += QLatin1Char('-');
    // posFromRight is 1 at the units digit, and a separator follows positions 4, 7, 10 and so on,
    // so 1234567 is written as 1,234,567.
    auto putIntDigit = [&](QChar d, int posFromRight) {
        out += d;
        if (layout.grouping && posFromRight > 1 && (posFromRight - 1) % 3 == 0)
            out += m_settings.thousandSeparator;
    };
    // Digits with no place of their own are written before the first integer place, so 12345 under
    // "00" still shows all five digits.
    auto putExtraDigits = [&](int places) { // digits beyond the picture's integer places
        for (int i = 0; i < intLen - places; ++i)
            putIntDigit(intDigits.at(i), intLen - i);
    };

    int intIndex = 0, fracIndex = 0;
    bool seenPoint = false;
    bool pointWritten = false;
    for (qsizetype i = 0; i < section.size(); ++i) {
        const QChar c = section.at(i);
        if (isQuote(c)) {
            i = copyQuoted(section, i, out);
            if (i < 0)
                break;
        } else if ((c == QLatin1Char('0') || c == QLatin1Char('#')) && seenPoint) {
            ++fracIndex;
            if (fracIndex <= fracShown)
                out += value.fractionDigit(fracIndex - 1);
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (intIndex == 0)
                putExtraDigits(layout.intPlaces);
            const int pos = layout.intPlaces - intIndex; // position from the right, from 1
            // A place that has a digit writes it. A place left of the number writes '0' only from
            // the picture's first '0' on, so "#0.0" writes 0.5 as "0.5" and "#.0" writes it as
            // ".5".
            if (pos <= intLen)
                putIntDigit(intDigits.at(intLen - pos), pos);
            else if (layout.firstForcedInt >= 0 && intIndex >= layout.firstForcedInt)
                putIntDigit(QLatin1Char('0'), pos);
            ++intIndex;
        } else if (c == QLatin1Char('.')) {
            if (seenPoint)
                continue; // only the first point counts
            seenPoint = true;
            // With no integer places the whole integer part is written at the point, so ".00"
            // writes 12.5 as "12.50".
            if (layout.intPlaces == 0)
                putExtraDigits(0);
            // The separator appears only when a fraction digit follows it, so "0.##" writes 3 as
            // "3".
            if (fracShown > 0 && !pointWritten) {
                out += m_settings.decimalSeparator;
                pointWritten = true;
            }
        } else if (c != QLatin1Char(',') || seenPoint) { // a ',' before the point switches grouping on
            out += c;
        }
    }
    return out;
}

// The locale's names are used when the list is complete, and the English table otherwise; month
// runs 1 to 12.
QString PictureFormat::monthName(int month, bool longName) const {
    const QStringList& names = longName ? m_settings.longMonthNames : m_settings.shortMonthNames;
    if (names.size() == 12)
        return names.at(month - 1);
    return QString::fromLatin1(longName ? kLongMonths[month - 1] : kShortMonths[month - 1]);
}

// dayOfWeek runs 1 (Monday) to 7, and the English table is used when the locale list does not hold
// all seven.
QString PictureFormat::dayName(int dayOfWeek, bool longName) const {
    const QStringList& names = longName ? m_settings.longDayNames : m_settings.shortDayNames;
    if (names.size() == 7)
        return names.at(dayOfWeek - 1);
    return QString::fromLatin1(longName ? kLongDays[dayOfWeek - 1] : kShortDays[dayOfWeek - 1]);
}

// Letters are grouped into runs of the same letter in either case, so "Mm" is one run of two. '/'
// and ':' become the Settings separators, and quoted text is copied.
QString PictureFormat::formatDateTime(const QString& picture, const QDateTime& value) const {
    const bool twelveHour = hasAmPm(picture);
    const qsizetype n = picture.size();
    QString out;
    QChar last; // last letter token, upper case
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = picture.at(i);
        if (isQuote(c)) {
            i = copyQuoted(picture, i, out);
            if (i < 0)
                break;
            continue;
        }
        if (c == QLatin1Char('/')) {
            out += m_settings.dateSeparator;
            continue;
        }
        if (c == QLatin1Char(':')) {
            out += m_settings.timeSeparator;
            continue;
        }
        // Non-ASCII letters, digits and other symbols are copied as they are.
        if (c.unicode() >= 128 || !c.isLetter()) {
            out += c;
            continue;
        }
        QChar token = c.toUpper();
        // 'N' is the minutes token. A run of 'm' right after an hour run means minutes, while "mm"
        // with no hour before it is the month; a lone "n" also means minutes.
        if (token == QLatin1Char('M') && last == QLatin1Char('H'))
            token = QLatin1Char('N'); // "h:mm" means minutes
        last = token;
        int count = 1;
        while (i + count < n && picture.at(i + count).toUpper() == c.toUpper())
            ++count;
        // amPmField sets count to the length it read, which may be longer than the run of 'A's,
        // for example 5 for "AM/PM". An invalid time counts as AM.
        if (token == QLatin1Char('A'))
            out += amPmField(QStringView(picture).mid(i), value.time().isValid() && value.time().hour() >= 12,
                             count);
        else
            out += dateTimeField(token, c, count, value, twelveHour);
        // This skips the rest of the run, or the whole AM/PM marker.
        i += count - 1;
    }
    return out;
}

QString PictureFormat::dateTimeField(QChar token, QChar letter, int count, const QDateTime& value,
                                     bool twelveHour) const {
    const QDate date = value.date();
    // An invalid time counts as midnight so that time fields still print.
    const QTime time = value.time().isValid() ? value.time() : QTime(0, 0);
    // By run length: y or yy is a two-digit year and longer is four digits; m or mm is the number
    // and mmm or mmmm+ the short or long name; d or dd is the day, ddd or dddd the day name, and
    // ddddd or dddddd+ the short or long date picture, formatted recursively. Hours, minutes and
    // seconds pad to at most two digits. z is unpadded milliseconds and zzz+ three digits. Any
    // other letter run is copied in its own case.
    switch (token.unicode()) {
    case 'Y':
        return count <= 2 ? pad(date.year() % 100, 2) : pad(date.year(), 4);
    case 'M':
        return count <= 2 ? pad(date.month(), count) : monthName(date.month(), count >= 4);
    case 'D':
        if (count <= 2)
            return pad(date.day(), count);
        if (count <= 4)
            return dayName(date.dayOfWeek(), count == 4);
        return formatDateTime(count == 5 ? m_settings.shortDateFormat : m_settings.longDateFormat, value);
    case 'H': {
        int h = time.hour();
        if (twelveHour) {
            // In 12-hour form, hour 0 becomes 12 and 13 becomes 1.
            h %= 12;
            if (h == 0)
                h = 12;
        }
        return pad(h, qMin(count, 2));
    }
    case 'N':
        return pad(time.minute(), qMin(count, 2));
    case 'S':
        return pad(time.second(), qMin(count, 2));
    case 'Z':
        return count < 3 ? QString::number(time.msec()) : pad(time.msec(), 3);
    default:
        return QString(count, letter);
    }
}

// "AM/PM" and "A/P" are written in the picture's own case, "AMPM" with the locale's texts; an "A"
// that starts none of them is copied. `count` becomes the length of the picture's part.
QString PictureFormat::amPmField(QStringView rest, bool pm, int& count) const {
    if (rest.startsWith(u"AM/PM", Qt::CaseInsensitive)) {
        count = 5;
        // The picture's own case is kept, so "am/pm" at 15:00 writes "pm" and "A/P" at 9:00 writes
        // "A".
        return (pm ? rest.mid(3, 2) : rest.mid(0, 2)).toString();
    }
    if (rest.startsWith(u"A/P", Qt::CaseInsensitive)) {
        count = 3;
        return (pm ? rest.mid(2, 1) : rest.mid(0, 1)).toString();
    }
    if (rest.startsWith(u"AMPM", Qt::CaseInsensitive)) {
        count = 4;
        return pm ? m_settings.pmText : m_settings.amText;
    }
    count = 1;
    return rest.left(1).toString();
}

// Qt format letters become picture letters. For example "dd.MM.yyyy" with date separator "." gives
// "dd/MM/yyyy", and "h:mm AP" gives "h:nn AMPM".
QString PictureFormat::fromQtFormat(const QString& qtFormat, const QString& dateSeparator,
                                    const QString& timeSeparator) {
    QString out;
    const qsizetype n = qtFormat.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = qtFormat.at(i);
        if (c == QLatin1Char('\'')) {
            QString literal;
            i = readQtLiteral(qtFormat, i, literal);
            out += quoteLiteral(literal);
            continue;
        }
        int count = 1;
        // Runs here are case-sensitive, unlike in pictures, because Qt gives 'M' and 'm' different
        // meanings.
        while (i + count < n && qtFormat.at(i + count) == c)
            ++count;
        switch (c.unicode()) {
        case 'd':
            // Runs longer than four are capped at four, the long name form in both notations.
            out += QString(qMin(count, 4), QLatin1Char('d'));
            break;
        case 'M':
            out += QString(qMin(count, 4), QLatin1Char('M'));
            break;
        case 'y':
            out += count <= 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case 'h':
        case 'H':
            // Both Qt hour letters become 'h'; whether the hour is 12-hour is then decided only by
            // an AM/PM marker in the picture.
            out += QString(qMin(count, 2), QLatin1Char('h'));
            break;
        case 'm':
            // Minutes become 'n' so that a 'm' in the picture stays the month.
            out += QString(qMin(count, 2), QLatin1Char('n'));
            break;
        case 's':
            out += QString(qMin(count, 2), QLatin1Char('s'));
            break;
        case 'z':
            out += count >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
            break;
        case 'A':
        case 'a':
            // "AP", "ap", "A", "a": the locale's own texts.
            if (count == 1 && i + 1 < n &&
                (qtFormat.at(i + 1) == QLatin1Char('P') || qtFormat.at(i + 1) == QLatin1Char('p')))
                count = 2;
            out += QStringLiteral("AMPM");
            break;
        case 't':
            // Time zone: not part of our pictures; drop it with the blank before it.
            while (out.endsWith(QLatin1Char(' ')) || out.endsWith(QChar(0x202F)) || out.endsWith(QChar(0xA0)))
                out.chop(1);
            break;
        default:
            // The locale's separators become '/' and ':', so a later change of Settings applies to
            // them. Other characters are quoted when the pictures give them a meaning: a '.' that
            // is not a separator becomes "\".\"", and so does any letter Qt does not use.
            for (int k = 0; k < count; ++k) {
                if (QString(c) == dateSeparator)
                    out += QLatin1Char('/');
                else if (QString(c) == timeSeparator)
                    out += QLatin1Char(':');
                else
                    out += quoteLiteral(QString(c));
            }
            break;
        }
        i += count - 1;
    }
    return out;
}

} // namespace ks
