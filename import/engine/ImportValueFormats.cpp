#include "import/engine/ImportValueFormats.h"

#include <QLocale>

namespace ks {

namespace {
// The first character of a format that is not a pattern letter or a quote: the separator.
QChar separatorIn(const QString& format, QChar fallback) {
    for (QChar c : format)
        if (!c.isLetter() && c != QLatin1Char('\'') && !c.isSpace())
            return c;
    return fallback;
}
} // namespace

ImportValueFormats::ImportValueFormats()
    : dateSeparator(systemDateSeparator()), timeSeparator(systemTimeSeparator()),
      decimalSeparator(systemDecimalSeparator()) {
    const QString shortDate = QLocale::system().dateFormat(QLocale::ShortFormat);
    fourDigitYear = shortDate.contains(QLatin1String("yyyy"));
    leadingZerosInDate = shortDate.contains(QLatin1String("dd"));
}

ImportValueFormats ImportValueFormats::program() {
    ImportValueFormats f;
    f.dateSeparator = QLatin1Char('/');
    f.timeSeparator = QLatin1Char(':');
    f.fourDigitYear = false;
    f.leadingZerosInDate = false;
    f.decimalSeparator = QLatin1Char('.');
    f.booleanTrue = QStringLiteral("True");
    f.booleanFalse = QStringLiteral("False");
    return f;
}

QChar ImportValueFormats::systemDateSeparator() {
    return separatorIn(QLocale::system().dateFormat(QLocale::ShortFormat), QLatin1Char('/'));
}

QChar ImportValueFormats::systemTimeSeparator() {
    return separatorIn(QLocale::system().timeFormat(QLocale::ShortFormat), QLatin1Char(':'));
}

QChar ImportValueFormats::systemDecimalSeparator() {
    const QString d = QLocale::system().decimalPoint();
    return d.isEmpty() ? QLatin1Char('.') : d.at(0);
}

} // namespace ks
