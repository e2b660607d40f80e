#pragma once

#include <QtGlobal>

namespace ks {

// A record's identity in its table file (the SQLite rowid): what cursors, views and selections keep.
using RowId = qint64;

} // namespace ks
