/*
 * Lists the line devices the machine offers, and builds the device object for a chosen entry: a
 * serial modem on a port, or the desktop's tel: handler when one is registered.
 */
#include "dial/engine/DeviceCatalog.h"

#include "dial/engine/SerialModemDevice.h"
#include "dial/engine/TelLinkDevice.h"

#include <QDir>
#include <QFile>
#include <QSerialPortInfo>
#include <QStandardPaths>
#include <algorithm>

namespace ks {

namespace {

const QByteArray telScheme = "x-scheme-handler/tel";

bool fileMentions(const QString& path, const QByteArray& what) {
    QFile file(path);
    // A missing or unreadable file counts as no mention, and the match is a plain substring
    // search, not a parse.
    return file.open(QIODevice::ReadOnly) && file.readAll().contains(what);
}

} // namespace

QList<DeviceInfo> DeviceCatalog::installedDevices() {
    QList<DeviceInfo> devices;
    QList<QSerialPortInfo> ports = QSerialPortInfo::availablePorts();
    // Sorted so that the list, and the position stored for it, does not follow the order in which
    // the system reports the ports.
    std::sort(ports.begin(), ports.end(),
              [](const QSerialPortInfo& a, const QSerialPortInfo& b) { return a.portName() < b.portName(); });
    for (const QSerialPortInfo& port : ports) {
        const QString description = port.description().trimmed();
        // A port with no description shows only its name.
        const QString name = description.isEmpty()
                                 ? port.portName()
                                 : QStringLiteral("%1 - %2").arg(port.portName(), description);
        devices.append({name, DeviceInfo::Kind::SerialModem, port.portName()});
    }
    const QString extra = qEnvironmentVariable("KESTRUM_MODEM_PORTS");
    // The list is colon-separated and empty parts are skipped: "/dev/pts/3::/tmp/m" adds two
    // entries, each named by its path.
    for (const QString& path : extra.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        devices.append({path, DeviceInfo::Kind::SerialModem, path});
    if (desktopHandlesTelLinks())
        devices.append({TelLinkDevice::deviceName(), DeviceInfo::Kind::TelLink, QString()});
    return devices;
}

bool DeviceCatalog::desktopHandlesTelLinks() {
    // The desktop's choices (mimeapps.list) and the installed programs' own claims (the mime cache
    // and the user's .desktop files, which the cache may not list yet).
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::GenericConfigLocation))
        if (fileMentions(dir + QStringLiteral("/mimeapps.list"), telScheme + '='))
            return true;
    for (const QString& dir : QStandardPaths::standardLocations(QStandardPaths::ApplicationsLocation)) {
        if (fileMentions(dir + QStringLiteral("/mimeinfo.cache"), telScheme + '='))
            return true;
        if (fileMentions(dir + QStringLiteral("/mimeapps.list"), telScheme + '='))
            return true;
    }
    // Only the user's own applications directory is scanned for .desktop files. There the type is
    // matched as an entry of a MimeType list, which ends in ';' rather than '='.
    const QString userApps = QStandardPaths::writableLocation(QStandardPaths::ApplicationsLocation);
    const QStringList desktopFiles = QDir(userApps).entryList({QStringLiteral("*.desktop")}, QDir::Files);
    return std::any_of(desktopFiles.begin(), desktopFiles.end(), [&](const QString& file) {
        return fileMentions(userApps + QLatin1Char('/') + file, telScheme + ';');
    });
}

std::unique_ptr<LineDevice> DeviceCatalog::create(const DeviceInfo& info, const DialTimerFactory& timers,
                                                  const QString& modemInit) {
    if (info.kind == DeviceInfo::Kind::TelLink)
        return std::make_unique<TelLinkDevice>();
    // Every kind other than TelLink gets a serial modem on the entry's port.
    return std::make_unique<SerialModemDevice>(info.port, timers, modemInit);
}

} // namespace ks
