#pragma once

#include <QtGlobal>
#include <functional>

namespace ks {

// Told how far a long index build has got, in rows of the table: once as it starts (done 0), then
// at most about every 100 ms, and once as it ends (done == total). It may repaint windows, but must
// not touch the table.
using IndexBuildProgress = std::function<void(qint64 done, qint64 total)>;

} // namespace ks
