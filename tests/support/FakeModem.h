#pragma once

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>

class QSocketNotifier;

namespace kstest {

// A Hayes modem on a pseudo-terminal, answering from a script: the program under test opens
// portPath() like any serial port. Each command (up to its CR) gets the next answer scripted for
// the first prefix it starts with, the last answer repeating; unscripted commands get "OK" and an
// empty answer is silence.
class FakeModem : public QObject {
    Q_OBJECT
public:
    FakeModem();
    ~FakeModem() override;

    bool isOpen() const { return m_master >= 0; }
    QString portPath() const { return m_path; }

    void answer(const QByteArray& prefix, const QList<QByteArray>& answers);
    // Answers echo the command first, as a modem does before ATE0.
    void setEcho(bool on) { m_echo = on; }

    // The commands received so far, without their CR.
    const QList<QByteArray>& commands() const { return m_commands; }
    const QByteArray& received() const { return m_received; }

signals:
    void commandReceived(const QByteArray& command);

private:
    void onReadable();
    void reply(const QByteArray& command);

    int m_master = -1;
    int m_slave = -1;
    QString m_path;
    std::unique_ptr<QSocketNotifier> m_notifier;
    QList<QPair<QByteArray, QList<QByteArray>>> m_script;
    QHash<QByteArray, int> m_used;
    QList<QByteArray> m_commands;
    QByteArray m_received;
    QByteArray m_line;
    bool m_echo = false;
};

} // namespace kstest
