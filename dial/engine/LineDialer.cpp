#include "dial/engine/LineDialer.h"

#include "dial/engine/DialError.h"
#include "dial/engine/DialLogFile.h"
#include "dial/engine/LineDevice.h"

namespace ks {

namespace {

QString outcomeName(CallResult result) {
    switch (result) {
    case CallResult::Dialing:
    case CallResult::Proceeding:
        return QStringLiteral("Dialed");
    case CallResult::Busy:
        return QStringLiteral("Busy");
    case CallResult::NoDialtone:
        return QStringLiteral("No dial tone");
    case CallResult::NoCarrier:
        return QStringLiteral("No carrier");
    case CallResult::NoAnswer:
        return QStringLiteral("No answer");
    case CallResult::Error:
        return QStringLiteral("Modem error");
    case CallResult::Timeout:
        return QStringLiteral("No answer from the device");
    case CallResult::Unavailable:
        return QStringLiteral("Device unavailable");
    }
    return QString();
}

} // namespace

LineDialer::LineDialer(DeviceCatalog::Lister lister, DialTimerFactory timers, QObject* parent)
    : QObject(parent), m_lister(std::move(lister)), m_timers(std::move(timers)), m_waitTimer(m_timers()) {}

LineDialer::~LineDialer() {
    if (m_active)
        cancelCall();
}

QStringList LineDialer::deviceList() {
    QStringList names;
    for (const DeviceInfo& info : m_lister())
        names << info.name;
    return names;
}

void LineDialer::selectDevice(int position) {
    const QList<DeviceInfo> devices = m_lister();
    if (position < 0 || position >= devices.size())
        throw DialError(QStringLiteral("There is no line device number %1.").arg(position), true);
    if (m_active)
        cancelCall();
    std::unique_ptr<LineDevice> device = DeviceCatalog::create(devices.at(position), m_timers, m_modemInit);
    const QString problem = device->accessProblem();
    if (!problem.isEmpty())
        throw DialError(problem, false);
    m_device = std::move(device);
    m_deviceName = devices.at(position).name;
    connect(m_device.get(), &LineDevice::progress, this, &LineDialer::onDeviceProgress);
}

void LineDialer::dial(const QString& number) {
    if (!m_device)
        throw DialError(QStringLiteral("No line device is selected."), true);
    if (m_active)
        cancelCall();
    m_number = number;
    m_attempt = 0;
    m_active = true;
    m_firstSent = false;
    m_dialed = false;
    m_lastDetail.clear();
    startAttempt();
}

void LineDialer::startAttempt() {
    ++m_attempt;
    m_lastResult = CallResult::Dialing;
    m_device->startCall(m_number);
}

void LineDialer::cancelCall() {
    m_waitTimer->stop();
    if (m_device)
        m_device->hangUp();
    if (m_active)
        endCall(m_dialed ? QStringLiteral("Dialed") : QStringLiteral("Cancelled"));
}

void LineDialer::onDeviceProgress(CallResult result, const QString& detail) {
    if (!m_active)
        return;
    m_lastResult = result;
    m_lastDetail = detail;
    switch (result) {
    case CallResult::Dialing:
        report(LineStatus::CallState, LineStatus::Dialing, false);
        return;
    case CallResult::Proceeding:
        m_dialed = true;
        report(LineStatus::CallState, LineStatus::Proceeding, false);
        return;
    default:
        afterFailedAttempt(result, detail);
    }
}

void LineDialer::afterFailedAttempt(CallResult result, const QString& detail) {
    m_device->hangUp();
    // A device that can't be opened will not open after a wait either.
    const bool retry = result != CallResult::Unavailable && m_attempt < m_maxAttempts;
    const int state = result == CallResult::Busy ? LineStatus::Busy : LineStatus::Disconnected;
    if (!retry) {
        endCall(outcomeName(result) + (detail.isEmpty() ? QString() : QStringLiteral(": ") + detail));
        report(LineStatus::CallState, state, true);
        return;
    }
    report(LineStatus::CallState, state, false);
    m_waitLeft = qMax(0, m_retryWait);
    waitTick();
}

void LineDialer::waitTick() {
    if (!m_active)
        return;
    if (m_waitLeft <= 0) {
        // From the event loop, so that a wait of 0 seconds doesn't dial inside the status handler.
        m_waitTimer->start(0, [this] { startAttempt(); });
        return;
    }
    report(LineStatus::DialerStatus, LineStatus::RetryWait, false);
    --m_waitLeft;
    m_waitTimer->start(1000, [this] { waitTick(); });
}

void LineDialer::report(int message, int param1, bool last) {
    StatusEvent event;
    event.message = message;
    event.param1 = param1;
    event.param2 = m_attempt;
    event.device = m_deviceName;
    event.last = last;
    // A call starts when the device starts dialing; a device that never got that far reports
    // only a last status, and the caller knows the call could not be made.
    if (!m_firstSent && message == LineStatus::CallState && param1 == LineStatus::Dialing)
        event.first = m_firstSent = true;
    emit statusEvent(event);
}

void LineDialer::endCall(const QString& outcome) {
    m_active = false;
    m_waitTimer->stop();
    DialLogFile(DialFiles::historyPath())
        .append(QStringLiteral("%1\t%2\t%3").arg(m_deviceName, m_number, outcome));
}

QString LineDialer::statusText(int message, int param1) const {
    if (message == LineStatus::DialerStatus && param1 == LineStatus::RetryWait)
        return QStringLiteral("Waiting %1 s before dialing again").arg(m_waitLeft);
    if (message != LineStatus::CallState)
        return QStringLiteral("Line status %1 (%2)").arg(message).arg(param1);
    switch (param1) {
    case LineStatus::Dialing:
        return QStringLiteral("Dialing %1").arg(m_number);
    case LineStatus::Proceeding:
        return QStringLiteral("Number dialed: pick up the handset");
    case LineStatus::Busy:
        return QStringLiteral("The line is busy");
    case LineStatus::Disconnected:
        return failureText();
    case LineStatus::Idle:
        return QStringLiteral("The call has ended");
    default:
        return QStringLiteral("Call state 0x%1").arg(param1, 0, 16);
    }
}

QString LineDialer::failureText() const {
    switch (m_lastResult) {
    case CallResult::NoDialtone:
        return QStringLiteral("No dial tone: is the phone line plugged into the modem?");
    case CallResult::NoCarrier:
        return QStringLiteral("No carrier: the call did not go through");
    case CallResult::NoAnswer:
        return QStringLiteral("No answer");
    case CallResult::Error:
        return m_lastDetail.isEmpty() ? QStringLiteral("The modem reported an error")
                                      : QStringLiteral("The modem reported an error: ") + m_lastDetail;
    case CallResult::Timeout:
        return QStringLiteral("The modem did not answer; is it switched on and connected?");
    case CallResult::Unavailable:
        return m_lastDetail.isEmpty() ? QStringLiteral("The line device is not available") : m_lastDetail;
    default:
        return QStringLiteral("The call was not completed");
    }
}

} // namespace ks
