#pragma once

#include <QString>
#include <stdexcept>

namespace ks {

// A line device that can't be used. `deviceMissing` when the chosen position is not in the device
// list (the settings are out of date); otherwise the message says what is wrong and what to do.
class DialError : public std::runtime_error {
public:
    DialError(const QString& message, bool deviceMissing)
        : std::runtime_error(message.toStdString()), m_message(message), m_deviceMissing(deviceMissing) {}
    QString message() const { return m_message; }
    bool deviceMissing() const { return m_deviceMissing; }

private:
    QString m_message;
    bool m_deviceMissing;
};

} // namespace ks
