#pragma once

#include <QString>

namespace ks {

// The "Telephony Settings" of the settings file. The program reads them once at start-up and
// keeps them for the run; the telephony settings dialog replaces them.
struct DialSettings {
    bool useModem = false;
    int tapiDevice = 0; // position in the device list; -1 when none is chosen
    int dialAttempts = 1;
    int retryWait = 60; // seconds
    // Extra modem commands, only ever written by hand ("Modem Init"); the dialog leaves them alone.
    QString modemInit;

    // The values in the file, each with its default when missing. No range check: a hand-written
    // value is used as it stands until the dialog stores a new one.
    static DialSettings load(const QString& iniPath);
    // Writes the dialog's four keys, in their order. False when the file can't be written.
    bool save(const QString& iniPath) const;

    // The dialog's number boxes: trimmed, empty counts as "1" (attempts) or "0" (seconds); 0
    // attempts become 1.
    static int attemptsFromText(const QString& text);
    static int retryWaitFromText(const QString& text);
};

} // namespace ks
