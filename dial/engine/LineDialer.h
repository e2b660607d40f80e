#pragma once

#include "dial/engine/DeviceCatalog.h"
#include "dial/engine/DialTimer.h"
#include "dial/engine/LineStatus.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace ks {

class LineDevice;

// Dials a number on the chosen line device, again after a wait when the attempt fails, and reports
// every status change of the call through statusEvent: the first event of a call (when the device
// starts dialing) carries `first`, the last one `last`. A dialed number is the end of the dialer's
// work; the call then stays with the handset until cancelCall(). Each call leaves one line in the
// history file.
class LineDialer : public QObject {
    Q_OBJECT
public:
    explicit LineDialer(DeviceCatalog::Lister lister = &DeviceCatalog::installedDevices,
                        DialTimerFactory timers = systemDialTimers(), QObject* parent = nullptr);
    ~LineDialer() override;

    // The installed devices, looked up afresh (modems come and go).
    QStringList deviceList();
    int deviceCount() { return deviceList().size(); }
    // Chooses the device at `position` of the device list. Throws DialError: deviceMissing for a
    // position outside the list, otherwise when the device can't be used (no permission).
    void selectDevice(int position);
    QString selectedDevice() const { return m_deviceName; }

    void setMaxAttempts(int attempts) { m_maxAttempts = attempts; }
    int maxAttempts() const { return m_maxAttempts; }
    void setRetryWait(int seconds) { m_retryWait = seconds; }
    int retryWait() const { return m_retryWait; }
    // Commands a serial modem gets after its own initialisation.
    void setModemInit(const QString& commands) { m_modemInit = commands; }

    void dial(const QString& number);
    void cancelCall();
    int currentAttempt() const { return m_attempt; }
    bool callActive() const { return m_active; }

    // The readable line for a status, in the words of the call in progress.
    QString statusText(int message, int param1) const;

signals:
    void statusEvent(const ks::StatusEvent& event);

private:
    void startAttempt();
    void onDeviceProgress(CallResult result, const QString& detail);
    void afterFailedAttempt(CallResult result, const QString& detail);
    void waitTick();
    void report(int message, int param1, bool last);
    void endCall(const QString& outcome);
    QString failureText() const;

    DeviceCatalog::Lister m_lister;
    DialTimerFactory m_timers;
    std::unique_ptr<DialTimer> m_waitTimer;
    std::unique_ptr<LineDevice> m_device;
    QString m_deviceName;
    QString m_modemInit;
    int m_maxAttempts = 1;
    int m_retryWait = 60;

    QString m_number;
    int m_attempt = 0;
    int m_waitLeft = 0;
    bool m_active = false;
    bool m_firstSent = false;
    bool m_dialed = false;
    CallResult m_lastResult = CallResult::Dialing;
    QString m_lastDetail;
};

} // namespace ks
