#pragma once

struct sqlite3;

namespace ks {

// The program's own SQL functions, registered on every table connection:
// ks_upper(text), the Unicode-aware upper-casing of sort keys, and
// ks_match(needle, matchCase, f1, f2, ...), the index of the first field holding the needle or -1.
void registerSqlFunctions(sqlite3* db);

} // namespace ks
