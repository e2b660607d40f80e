#pragma once

#include "import/engine/ImportTypes.h"

#include <QChar>
#include <QString>

namespace ks {

// How text values become dates, times, numbers and booleans. A default-constructed record takes the
// system's separators and date style; copying copies all eight values.
struct ImportValueFormats {
    ImportValueFormats();

    TDateOrder dateOrder = doMDY;
    QChar dateSeparator;
    QChar timeSeparator;
    bool fourDigitYear = true;
    bool leadingZerosInDate = true;
    QChar decimalSeparator;
    QString booleanTrue = QStringLiteral("True");
    QString booleanFalse = QStringLiteral("False");

    bool operator==(const ImportValueFormats&) const = default;

    // The system's values, looked up once per call.
    static QChar systemDateSeparator();
    static QChar systemTimeSeparator();
    static QChar systemDecimalSeparator();
};

} // namespace ks
