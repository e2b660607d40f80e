#pragma once

namespace ks {

// A write past `ulimit -f` would kill the process with SIGXFSZ, silently and with half a file
// behind; ignored, the write fails with EFBIG and the writer reports it like a full disk.
void ignoreFileSizeSignal();

} // namespace ks
