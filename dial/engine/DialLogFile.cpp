/*
 * Appends time-stamped lines to the dialing logs and names their two files in the program
 * directory.
 */
#include "dial/engine/DialLogFile.h"

#include "common/Clock.h"
#include "common/Paths.h"

#include <QFile>

namespace ks {

bool DialLogFile::append(const QString& line) const {
    QFile file(m_path);
    // The file is opened and closed for each line, so nothing is held open between lines.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Append))
        return false;
    const QString stamp = Clock::current().now().toString(QStringLiteral("yyyy-MM-dd hh:mm:ss"));
    const QByteArray bytes = (stamp + QLatin1Char('\t') + line + QStringLiteral("\r\n")).toUtf8();
    // True only when every byte was written and flushed.
    return file.write(bytes) == bytes.size() && file.flush();
}

namespace DialFiles {
QString historyPath() {
    return programFile(QStringLiteral("APDTAPI.HIS"));
}
QString tracePath() {
    return programFile(QStringLiteral("APD.LOG"));
}
} // namespace DialFiles

} // namespace ks
