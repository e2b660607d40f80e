/*
 * Reads and writes the dialing settings in the ini file's Telephony Settings section, and turns
 * the dialog's text boxes into numbers.
 */
#include "dial/engine/DialSettings.h"

#include "common/IniFile.h"

namespace ks {

namespace {
const QString section = QStringLiteral("Telephony Settings");
const QString useModemKey = QStringLiteral("UseModem");
const QString deviceKey = QStringLiteral("TapiDevice");
const QString attemptsKey = QStringLiteral("Dial Attempts");
const QString retryWaitKey = QStringLiteral("Retry Wait");
const QString modemInitKey = QStringLiteral("Modem Init");
} // namespace

DialSettings DialSettings::load(const QString& iniPath) {
    const IniFile ini(iniPath);
    // Each missing key except Modem Init keeps the struct's default.
    DialSettings s;
    s.useModem = ini.readBool(section, useModemKey, s.useModem);
    s.tapiDevice = ini.readInteger(section, deviceKey, s.tapiDevice);
    s.dialAttempts = ini.readInteger(section, attemptsKey, s.dialAttempts);
    s.retryWait = ini.readInteger(section, retryWaitKey, s.retryWait);
    s.modemInit = ini.readString(section, modemInitKey);
    return s;
}

// Writes four keys; Modem Init is only ever read here.
bool DialSettings::save(const QString& iniPath) const {
    IniFile ini(iniPath);
    ini.writeBool(section, useModemKey, useModem);
    ini.writeInteger(section, deviceKey, tapiDevice);
    ini.writeInteger(section, attemptsKey, dialAttempts);
    ini.writeInteger(section, retryWaitKey, retryWait);
    return ini.save();
}

int DialSettings::attemptsFromText(const QString& text) {
    const QString t = text.trimmed();
    // Empty text and zero both give one attempt. toInt() also yields 0 for text that is not a
    // number, so "x" gives 1.
    const int attempts = (t.isEmpty() ? QStringLiteral("1") : t).toInt();
    return attempts == 0 ? 1 : attempts;
}

int DialSettings::retryWaitFromText(const QString& text) {
    const QString t = text.trimmed();
    // Empty or non-numeric text gives no wait.
    return (t.isEmpty() ? QStringLiteral("0") : t).toInt();
}

} // namespace ks
