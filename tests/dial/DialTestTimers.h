#pragma once

#include "dial/engine/DialTimer.h"

#include <QList>

namespace kstest {

// Timers a test fires by hand; a dialer's own wait timer is the first one made, the device's the
// last.
struct DialTestTimers {
    QList<ks::ManualDialTimer*> timers;
    ks::DialTimerFactory factory() {
        return [this] {
            auto timer = std::make_unique<ks::ManualDialTimer>();
            timers << timer.get();
            return timer;
        };
    }
    ks::ManualDialTimer& wait() { return *timers.first(); }
    ks::ManualDialTimer& device() { return *timers.last(); }
};

} // namespace kstest
