#include "dial/engine/SerialModemDevice.h"

#include <QFileInfo>
#include <QSerialPort>
#include <unistd.h>

namespace ks {

namespace {

struct ResultCode {
    const char* text;
    CallResult result;
};

// Verbose result codes (V1). "CONNECT" means the far end answered as a data call; for a voice
// session it is as good as a dialed number.
constexpr ResultCode resultCodes[] = {
    {"OK", CallResult::Proceeding},
    {"CONNECT", CallResult::Proceeding},
    {"BUSY", CallResult::Busy},
    {"NO DIALTONE", CallResult::NoDialtone},
    {"NO DIAL TONE", CallResult::NoDialtone},
    {"NO CARRIER", CallResult::NoCarrier},
    {"NO ANSWER", CallResult::NoAnswer},
    {"ERROR", CallResult::Error},
};

// The number goes to the modem as stored, less what a modem can't take: a line break or other
// control character (from an imported field) would end the command early and start another one.
QByteArray dialString(const QString& number) {
    QByteArray out;
    for (const QChar c : number)
        if (c.unicode() >= 0x20 && c.unicode() < 0x7f)
            out += static_cast<char>(c.unicode());
    return out;
}

} // namespace

SerialModemDevice::SerialModemDevice(const QString& port, DialTimerFactory timers, const QString& extraInit,
                                     QObject* parent)
    : LineDevice(parent), m_port(port), m_extraInit(extraInit.trimmed()), m_timer(timers()),
      m_trace(DialFiles::tracePath()) {}

SerialModemDevice::~SerialModemDevice() {
    release();
}

QString SerialModemDevice::devicePath() const {
    return m_port.startsWith(QLatin1Char('/')) ? m_port : QStringLiteral("/dev/") + m_port;
}

QString SerialModemDevice::accessProblem() const {
    const QString path = devicePath();
    if (!QFileInfo::exists(path))
        return QStringLiteral("The serial port %1 is not there any more. Plug the modem in, or choose "
                              "another device in Phone / Setup Dialing.")
            .arg(path);
    if (::access(QFile::encodeName(path).constData(), R_OK | W_OK) != 0)
        return QStringLiteral("You may not use the serial port %1.\r"
                              "Add yourself to the group that owns it (usually \"dialout\"), for example "
                              "with: sudo adduser $USER dialout\r"
                              "then log out and in again.")
            .arg(path);
    return QString();
}

void SerialModemDevice::startCall(const QString& number) {
    m_number = number;
    if (m_step == Step::HangUp) {
        // The modem is still letting go of the last call; its answer must not be taken for the
        // answer to the next reset.
        m_callAfterHangUp = true;
        return;
    }
    release();
    m_serial = std::make_unique<QSerialPort>();
    m_serial->setPortName(devicePath());
    m_serial->setBaudRate(QSerialPort::Baud9600);
    connect(m_serial.get(), &QSerialPort::readyRead, this, &SerialModemDevice::onReadyRead);
    m_trace.append(QStringLiteral("%1 open").arg(m_port));
    if (!m_serial->open(QIODevice::ReadWrite)) {
        finish(CallResult::Unavailable, openFailureText());
        return;
    }
    m_serial->clear(); // whatever an earlier program left unread
    send("ATZ", Step::Reset, CommandTimeoutMs);
}

QString SerialModemDevice::openFailureText() const {
    const QString problem = accessProblem();
    if (!problem.isEmpty())
        return problem;
    return QStringLiteral("The serial port %1 could not be opened: %2")
        .arg(devicePath(), m_serial->errorString());
}

void SerialModemDevice::hangUp() {
    m_callAfterHangUp = false;
    if (!m_serial || !m_serial->isOpen() || m_step == Step::HangUp) {
        if (m_step != Step::HangUp)
            release();
        return;
    }
    // The handset keeps the line; the modem lets go of it. The port closes on its answer.
    send("ATH0", Step::HangUp, CommandTimeoutMs);
}

void SerialModemDevice::hangUpDone() {
    const bool callNext = m_callAfterHangUp;
    m_callAfterHangUp = false;
    release();
    if (callNext)
        startCall(m_number);
}

void SerialModemDevice::release() {
    m_timer->stop();
    m_step = Step::Idle;
    m_pending.clear();
    if (m_serial) {
        m_serial->disconnect(this);
        if (m_serial->isOpen()) {
            m_serial->flush(); // a last ATH0 still reaches the modem
            m_serial->close();
            m_trace.append(QStringLiteral("%1 closed").arg(m_port));
        }
        m_serial.reset();
    }
}

void SerialModemDevice::send(const QByteArray& command, Step step, int timeoutMs) {
    m_step = step;
    m_trace.append(QStringLiteral("%1 > %2").arg(m_port, QString::fromLatin1(command)));
    m_serial->write(command + '\r');
    m_timer->start(timeoutMs, [this] { onTimeout(); });
}

void SerialModemDevice::onReadyRead() {
    m_pending += m_serial->readAll();
    for (;;) {
        qsizetype end = -1;
        for (qsizetype i = 0; i < m_pending.size() && end < 0; ++i)
            if (m_pending.at(i) == '\r' || m_pending.at(i) == '\n')
                end = i;
        if (end < 0)
            return;
        const QByteArray line = m_pending.left(end).trimmed();
        m_pending.remove(0, end + 1);
        if (line.isEmpty())
            continue;
        m_trace.append(QStringLiteral("%1 < %2").arg(m_port, QString::fromLatin1(line)));
        // Echo of our own command (before E0 takes effect) and unsolicited rings are not answers.
        if (line.startsWith("AT") || line == "RING")
            continue;
        onResultCode(line);
        if (!m_serial)
            return;
    }
}

void SerialModemDevice::onResultCode(const QByteArray& line) {
    CallResult result = CallResult::Error;
    bool known = false;
    for (const ResultCode& code : resultCodes) {
        if (line == code.text || (line.startsWith(code.text) && qstrcmp(code.text, "CONNECT") == 0)) {
            result = code.result;
            known = true;
            break;
        }
    }
    if (!known)
        return; // an information line; the result code follows
    const bool ok = result == CallResult::Proceeding;
    switch (m_step) {
    case Step::HangUp:
        hangUpDone();
        return;
    case Step::Reset:
    case Step::Init:
        if (!ok) {
            finish(CallResult::Error, QStringLiteral("The modem answered %1 to %2.")
                                          .arg(QString::fromLatin1(line),
                                               m_step == Step::Reset ? QStringLiteral("ATZ")
                                                                     : QStringLiteral("its initialisation")));
            return;
        }
        if (m_step == Step::Reset) {
            m_extraSent = false;
            send("ATE0V1X4", Step::Init, CommandTimeoutMs);
            return;
        }
        if (!m_extraInit.isEmpty() && !m_extraSent) {
            // The user's own initialisation comes after ours, so it can override it.
            m_extraSent = true;
            send(m_extraInit.toLatin1(), Step::Init, CommandTimeoutMs);
            return;
        }
        emit progress(CallResult::Dialing, QString());
        send("ATDT" + dialString(m_number) + ';', Step::Dial, DialTimeoutMs);
        return;
    case Step::Dial:
        m_timer->stop();
        m_step = Step::Idle;
        emit progress(result, ok ? QString() : QString::fromLatin1(line));
        return;
    case Step::Idle:
        return;
    }
}

void SerialModemDevice::onTimeout() {
    if (m_step == Step::HangUp) {
        hangUpDone();
        return;
    }
    finish(CallResult::Timeout, QString());
}

void SerialModemDevice::finish(CallResult result, const QString& detail) {
    m_timer->stop();
    m_step = Step::Idle;
    emit progress(result, detail);
}

} // namespace ks
