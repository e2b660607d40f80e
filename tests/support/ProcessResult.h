#pragma once

#include <QString>
#include <QStringList>

namespace kstest {

// How a program run as a separate process ended: its exit status (-1 when it crashed or did not
// end within a minute) and what it printed.
struct ProcessResult {
    int status = -1;
    QString out;
    QString err;

    // With `fileSizeLimit` the process may write no file past that many bytes (as under `ulimit -f`).
    static ProcessResult run(const QString& program, const QStringList& args, const QString& workingDir,
                             qint64 fileSizeLimit = 0);

    // Checks a refused command of kestrum-tool: this exit status, nothing on standard output and
    // one error "kestrum-tool: ..." holding `message` on standard error.
    void verifyToolError(int expectedStatus, const QString& message) const;
};

} // namespace kstest
