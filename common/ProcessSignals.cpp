/*
 * Makes the process ignore SIGXFSZ, so oversized writes return an error.
 */
#include "common/ProcessSignals.h"

#include <csignal>

namespace ks {

void ignoreFileSizeSignal() {
    std::signal(SIGXFSZ, SIG_IGN);
}

} // namespace ks
