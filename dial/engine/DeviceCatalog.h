#pragma once

#include "dial/engine/DialTimer.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace ks {

class LineDevice;

// One line device the dialer can use.
struct DeviceInfo {
    enum class Kind { SerialModem, TelLink };
    QString name; // what the device list shows
    Kind kind = Kind::SerialModem;
    QString port; // serial port name or path; empty for the tel: device
};

// The installed line devices, in a fixed order: serial ports by port name, then the ports named
// in KESTRUM_MODEM_PORTS (virtual serial ports, pseudo-terminals), then the desktop's phone
// handler when there is one. The settings store a position in this list, so the order must not
// depend on the moment a device was plugged in.
class DeviceCatalog {
public:
    using Lister = std::function<QList<DeviceInfo>()>;

    static QList<DeviceInfo> installedDevices();
    // True when the desktop has a program registered for tel: links.
    static bool desktopHandlesTelLinks();
    // The device object for an entry of the list.
    static std::unique_ptr<LineDevice> create(const DeviceInfo& info, const DialTimerFactory& timers,
                                              const QString& modemInit);
};

} // namespace ks
