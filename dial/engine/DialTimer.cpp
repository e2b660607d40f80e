#include "dial/engine/DialTimer.h"

#include <QTimer>

namespace ks {

namespace {

class EventLoopTimer : public DialTimer {
public:
    EventLoopTimer() {
        m_timer.setSingleShot(true);
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [this] {
            auto done = std::move(m_done);
            m_done = nullptr;
            if (done)
                done();
        });
    }
    void start(int ms, std::function<void()> done) override {
        m_done = std::move(done);
        m_timer.start(ms);
    }
    void stop() override {
        m_timer.stop();
        m_done = nullptr;
    }
    bool isActive() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_done;
};

} // namespace

DialTimerFactory systemDialTimers() {
    return [] { return std::make_unique<EventLoopTimer>(); };
}

} // namespace ks
