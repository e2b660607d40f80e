/*
 * Runs an external program synchronously and captures its exit status and both output streams as
 * UTF-8, with an optional file-size limit. verifyToolError checks a captured run against the
 * tool's error convention.
 */
#include "ProcessResult.h"

#include <QProcess>
#include <QtTest>

#include <sys/resource.h>

namespace kstest {

ProcessResult ProcessResult::run(const QString& program, const QStringList& args, const QString& workingDir,
                                 qint64 fileSizeLimit) {
    QProcess p;
    p.setWorkingDirectory(workingDir);
    if (fileSizeLimit > 0)
        p.setChildProcessModifier([fileSizeLimit] {
            const rlimit limit{rlim_t(fileSizeLimit), rlim_t(fileSizeLimit)};
            setrlimit(RLIMIT_FSIZE, &limit);
        });
    p.start(program, args);
    // A run that has not finished within 60 seconds returns the default result: status -1 and
    // empty outputs.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void ProcessResult::verifyToolError(int expectedStatus, const QString& message) const {
    QCOMPARE(status, expectedStatus);
    QCOMPARE(out, QString());
    QVERIFY2(err.startsWith(QLatin1String("kestrum-tool: ")) && err.contains(message), qPrintable(err));
}

} // namespace kstest
