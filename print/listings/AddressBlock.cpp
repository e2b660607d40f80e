/*
 * Builds an address as lines from a field lookup. It gives the name, each non-blank address line,
 * and a city line joining city, state and zip, where empty parts drop out without stray spaces or
 * commas.
 */
#include "print/listings/AddressBlock.h"

#include "store/ContactSchema.h"

namespace ks {

namespace {

// Leading spaces go, trailing ones stay: "Dayton " keeps the blank before the comma.
QString withoutLeadingSpaces(const QString& s) {
    int i = 0;
    while (i < s.size() && s.at(i) == QLatin1Char(' '))
        ++i;
    return s.mid(i);
}

} // namespace

QStringList addressBlock(const std::function<QString(const QString&)>& value) {
    QStringList lines;
    // With an empty first name the blank after it is stripped, so a lone last name starts at once.
    lines << withoutLeadingSpaces(value(Contact::FirstName) + QLatin1Char(' ')) + value(Contact::LastName);
    for (const QString& field : {Contact::AddressOne, Contact::AddressTwo}) {
        const QString line = value(field).trimmed();
        if (!line.isEmpty())
            lines << line;
    }
    const QString city = value(Contact::City);
    QString cityLine = withoutLeadingSpaces(city + QLatin1Char(' '));
    // The comma follows a non-empty city only: with no city, state "OH" and zip "45402" give "OH
    // 45402".
    if (!city.isEmpty())
        cityLine += QStringLiteral(", ");
    cityLine += withoutLeadingSpaces(value(Contact::State) + QLatin1Char(' '));
    cityLine += withoutLeadingSpaces(value(Contact::Zip));
    if (!cityLine.isEmpty())
        lines << cityLine;
    return lines;
}

} // namespace ks
