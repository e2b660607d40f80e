#pragma once

#include <functional>
#include <memory>

namespace ks {

// A single-shot timer for the dialer's waits (device answers, the wait between attempts), so that
// tests drive time themselves instead of sleeping.
class DialTimer {
public:
    virtual ~DialTimer() = default;
    // Calls `done` once after `ms` milliseconds; starting again replaces the pending call.
    virtual void start(int ms, std::function<void()> done) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;
};

using DialTimerFactory = std::function<std::unique_ptr<DialTimer>()>;

// Timers on the event loop.
DialTimerFactory systemDialTimers();

// For tests: nothing fires until fire() is called.
class ManualDialTimer : public DialTimer {
public:
    void start(int ms, std::function<void()> done) override {
        m_interval = ms;
        m_done = std::move(done);
    }
    void stop() override { m_done = nullptr; }
    bool isActive() const override { return m_done != nullptr; }
    int interval() const { return m_interval; }
    // Runs the pending call as if its time had come.
    bool fire() {
        if (!m_done)
            return false;
        auto done = std::move(m_done);
        m_done = nullptr;
        done();
        return true;
    }

private:
    std::function<void()> m_done;
    int m_interval = 0;
};

} // namespace ks
