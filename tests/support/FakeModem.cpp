/*
 * Emulates a modem over a pseudo-terminal. The constructor opens a raw pty pair and watches the
 * master end. onReadable splits incoming bytes into CR-terminated commands, and reply picks the
 * scripted answer and writes it back on the master. Commands, received bytes and per-prefix answer
 * counts accumulate for the object's life.
 */
#include "support/FakeModem.h"

#include <QSocketNotifier>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

namespace kstest {

FakeModem::FakeModem() {
    termios raw{};
    // Raw mode keeps the line discipline from echoing or translating the CR that the parser looks
    // for.
    cfmakeraw(&raw);
    char name[256] = {};
    if (openpty(&m_master, &m_slave, name, &raw, nullptr) != 0) {
        // On failure both descriptors are -1, so isOpen() is false and no notifier is created.
        m_master = m_slave = -1;
        return;
    }
    // The slave end stays open here too, so the master never sees a hang-up when the program
    // closes the port between attempts.
    m_path = QString::fromLocal8Bit(name);
    m_notifier = std::make_unique<QSocketNotifier>(m_master, QSocketNotifier::Read);
    connect(m_notifier.get(), &QSocketNotifier::activated, this, &FakeModem::onReadable);
}

FakeModem::~FakeModem() {
    m_notifier.reset();
    if (m_master >= 0)
        ::close(m_master);
    if (m_slave >= 0)
        ::close(m_slave);
}

void FakeModem::answer(const QByteArray& prefix, const QList<QByteArray>& answers) {
    m_script.append({prefix, answers});
}

void FakeModem::onReadable() {
    char buffer[256];
    const ssize_t n = ::read(m_master, buffer, sizeof buffer);
    if (n <= 0)
        return;
    // received() keeps every byte as read, including CRs and unfinished lines.
    m_received.append(buffer, n);
    for (ssize_t i = 0; i < n; ++i) {
        // Bytes before a CR build m_line across reads, so a command split over two reads is
        // joined. Only CR ends a command.
        if (buffer[i] != '\r') {
            m_line += buffer[i];
            continue;
        }
        const QByteArray command = m_line;
        m_line.clear();
        m_commands << command;
        reply(command);
        emit commandReceived(command);
    }
}

void FakeModem::reply(const QByteArray& command) {
    QByteArray answer = "OK";
    for (const auto& [prefix, answers] : m_script) {
        if (!command.startsWith(prefix) || answers.isEmpty())
            continue;
        const int used = m_used.value(prefix);
        // For example, with answers {"BUSY", "CONNECT"}, the first match gives BUSY and the second
        // and every later one give CONNECT, since the index stops at the last answer.
        answer = answers.at(qMin(used, int(answers.size()) - 1));
        m_used[prefix] = used + 1;
        // Only the first matching prefix in script order answers, so an earlier, shorter prefix
        // shadows a later one.
        break;
    }
    QByteArray out;
    if (m_echo)
        out += command + '\r';
    if (!answer.isEmpty())
        out += "\r\n" + answer + "\r\n";
    if (!out.isEmpty() && ::write(m_master, out.constData(), size_t(out.size())) < 0)
        qWarning("FakeModem: could not answer");
}

} // namespace kstest
