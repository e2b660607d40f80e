#include "TestFiles.h"

#include <QFile>

namespace kstest {

QString fixturePath(const QString& relative) {
    QString dir = qEnvironmentVariable("KESTRUM_FIXTURES");
    if (dir.isEmpty())
        dir = QStringLiteral(KESTRUM_FIXTURES_DIR);
    return dir + QLatin1Char('/') + relative;
}

QByteArray readFile(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

} // namespace kstest
