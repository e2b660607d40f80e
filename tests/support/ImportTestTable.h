#pragma once

#include "TemporaryTable.h"

#include <QStringList>

namespace kstest {

// A small destination table in a temporary directory: Last, First, Phone (the unique key), City,
// Notes (memo), Active (logical), Amount (float), Born (date), Seen (date-time), Visits (integer).
class ImportTestTable : public TemporaryTable {
public:
    ImportTestTable();

    void add(const QString& last, const QString& first, const QString& phone,
             const QString& city = QString());
    // Every record as "Last|First|Phone|City", in natural order.
    QStringList rows();
    // One field of every record, as text.
    QStringList column(const QString& field);
};

} // namespace kstest
