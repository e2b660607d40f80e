#pragma once

#include "dial/engine/DialLogFile.h"
#include "dial/engine/DialTimer.h"
#include "dial/engine/LineDevice.h"

#include <QByteArray>
#include <memory>

class QSerialPort;

namespace ks {

// A Hayes-compatible modem on a serial port. One attempt: reset, initialise, dial with a trailing
// ";" so the modem stays in command mode and the handset carries the voice call, then read the
// result code. Every byte of the dialogue goes to the trace.
class SerialModemDevice : public LineDevice {
    Q_OBJECT
public:
    // `port` is a port name ("ttyUSB0") or a device path ("/dev/pts/3").
    SerialModemDevice(const QString& port, DialTimerFactory timers, const QString& extraInit = QString(),
                      QObject* parent = nullptr);
    ~SerialModemDevice() override;

    static constexpr int CommandTimeoutMs = 5000; // reset and initialisation
    static constexpr int DialTimeoutMs = 60000;   // dial tone, the digits, busy detection

    QString devicePath() const;
    QString accessProblem() const override;
    void startCall(const QString& number) override;
    void hangUp() override;

private:
    enum class Step { Idle, Reset, Init, Dial, HangUp };
    void send(const QByteArray& command, Step step, int timeoutMs);
    void onReadyRead();
    void onResultCode(const QByteArray& line);
    void onTimeout();
    void finish(CallResult result, const QString& detail);
    void hangUpDone();
    void release();
    QString openFailureText() const;

    QString m_port;
    QString m_extraInit;
    QString m_number;
    std::unique_ptr<QSerialPort> m_serial;
    std::unique_ptr<DialTimer> m_timer;
    DialLogFile m_trace;
    QByteArray m_pending;
    Step m_step = Step::Idle;
    bool m_extraSent = false;
    bool m_callAfterHangUp = false;
};

} // namespace ks
