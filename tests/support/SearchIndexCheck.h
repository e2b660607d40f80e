#pragma once

#include "ProcessResult.h"

#include <QString>

namespace kstest {

// The sqlite3 shell run on the contact table of `dir`, as another program would.
ProcessResult sqliteShell(const QString& dir, const QString& sql);
// FTS5's own check of the contact table's search index: it holds exactly the folded text of every
// record, none twice.
bool searchIndexIntact(const QString& dir);

} // namespace kstest
