#pragma once

#include <QByteArray>
#include <QIODevice>

namespace kstest {

// A write-only device that takes `room` bytes and then fails like a full disk, keeping what it took.
class FailingDevice : public QIODevice {
public:
    explicit FailingDevice(qint64 room) : m_room(room) {}

    const QByteArray& written() const { return m_written; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 len) override;

private:
    qint64 m_room;
    QByteArray m_written;
};

} // namespace kstest
