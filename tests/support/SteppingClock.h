#pragma once

#include "common/Clock.h"

namespace kstest {

// A clock that moves on by a fixed step each time it is read: every check of "has enough time
// passed" in a long job sees time go by, without the test sleeping.
class SteppingClock : public ks::Clock {
public:
    explicit SteppingClock(int stepMs) : m_stepMs(stepMs) {}
    QDateTime now() const override { return m_now = m_now.addMSecs(m_stepMs); }
    void sleepMs(int ms) override { m_now = m_now.addMSecs(ms); }

private:
    int m_stepMs;
    mutable QDateTime m_now{QDate(2024, 3, 1), QTime(9, 0)};
};

} // namespace kstest
