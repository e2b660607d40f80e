#pragma once

#include "TemporaryTable.h"

namespace kstest {

// A table with one field of every type and four awkward records (quotes, separators, line breaks,
// tabs, non-ASCII, nulls), in a temporary directory.
class ExportTestTable : public TemporaryTable {
public:
    ExportTestTable();
    // Appends `count` plain records (for long runs).
    void addRows(int count);
};

} // namespace kstest
