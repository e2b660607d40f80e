#pragma once

#include "import/engine/ImportTypes.h"

#include <QChar>
#include <QString>

namespace ks {

// How text values become dates, times, numbers and booleans. A default-constructed record takes the
// system's separators and date style; copying copies all eight values.
struct ImportValueFormats {
    ImportValueFormats();

    DateOrder dateOrder = DateOrder::MonthDayYear;
    QChar dateSeparator;
    QChar timeSeparator;
    bool fourDigitYear = true;
    bool leadingZerosInDate = true;
    QChar decimalSeparator;
    QString booleanTrue = QStringLiteral("True");
    QString booleanFalse = QStringLiteral("False");

    bool operator==(const ImportValueFormats&) const = default;

    // The values the program's own imports use (the Import command and the restore of a backup):
    // "/" and ":" as separators, two-digit years without leading zeros, "." as the decimal point,
    // "True" and "False".
    static ImportValueFormats program();

    // The system's values, looked up once per call.
    static QChar systemDateSeparator();
    static QChar systemTimeSeparator();
    static QChar systemDecimalSeparator();
};

} // namespace ks
