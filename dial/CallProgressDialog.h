#pragma once

#include "dial/engine/CallProgressLog.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QTimer;

namespace ks {

class LineDialer;
struct StatusEvent;

// "Call Progress": dials the number, shows the dialer's statuses and lets the user take the call
// ("&Talk") or end it ("&Hangup").
class CallProgressDialog : public QDialog {
    Q_OBJECT
public:
    explicit CallProgressDialog(LineDialer& dialer, QWidget* parent = nullptr);
    ~CallProgressDialog() override;

    // Opens modally and dials `number`; returns when the window closes.
    void run(const QString& number);
    // What "&Talk" opens while the progress window is hidden (the call log).
    void setTalkHandler(std::function<void()> handler) { m_onTalk = std::move(handler); }
    const CallProgressLog& log() const { return m_log; }

    void done(int result) override;
    // Escape hangs up: the window never leaves a call behind.
    void reject() override { hangUp(); }

private:
    void onStatus(const StatusEvent& event);
    void onTick();
    void talk();
    void hangUp();
    void showLog();

    LineDialer& m_dialer;
    CallProgressLog m_log;
    QLabel* m_attempt = nullptr;
    QLabel* m_device = nullptr;
    QLabel* m_dialing = nullptr;
    QListWidget* m_lines = nullptr;
    QTimer* m_timer = nullptr;
    std::function<void()> m_onTalk;
    QMetaObject::Connection m_statusConnection;
};

} // namespace ks
