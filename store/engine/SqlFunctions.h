#pragma once

struct sqlite3;

namespace ks {

class TextCollation;

// The program's own SQL functions, registered on every table connection:
// ks_sortkey(text, maxChars), the language-aware, case-blind sort key of the text's first
// characters (a blob, by `collation`, which must outlive the connection);
// ks_match(needle, matchCase, f1, f2, ...), the index of the first field holding the needle or -1
// (without matchCase case and accents are ignored);
// ks_fold(f1, f2, ...), the folded fields joined with U+001F (the text search index's text);
// ks_upper(text), the upper-casing that indexes of earlier versions call.
// Other SQLite tools lack them: an index that calls one lives only while the program has the
// table open.
void registerSqlFunctions(sqlite3* db, const TextCollation* collation);

} // namespace ks
