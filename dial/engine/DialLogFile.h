#pragma once

#include <QString>

namespace ks {

// A log the user can read beside the program: each line gets the time from Clock and ends in
// CR LF. Lines are appended as they happen, so a log survives a crash up to its last line.
class DialLogFile {
public:
    explicit DialLogFile(const QString& path) : m_path(path) {}
    QString path() const { return m_path; }
    // False when the file can't be written; dialing goes on without it.
    bool append(const QString& line) const;

private:
    QString m_path;
};

// The fixed names in the program directory.
namespace DialFiles {
QString historyPath(); // one line per call: time, device, number, outcome
QString tracePath();   // the dialogue with the modem
} // namespace DialFiles

} // namespace ks
