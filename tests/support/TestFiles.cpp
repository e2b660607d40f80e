/*
 * File helpers for tests: locating fixtures, reading and writing whole files, and comparing output
 * with reference files in the fixtures' export folder.
 */
#include "TestFiles.h"

#include <QDir>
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
    // A short write fails the run just as a failed open does.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
}

bool matchesReference(const QByteArray& actual, const QString& name, QString* why) {
    const QString path = fixturePath(QStringLiteral("export/") + name);
    // The .actual file goes in the current working directory, named after the reference.
    QFile actualFile(QDir::current().filePath(name + QStringLiteral(".actual")));
    QFile ref(path);
    if (!ref.open(QIODevice::ReadOnly)) {
        // With no reference, the output is still saved so it can be reviewed.
        if (actualFile.open(QIODevice::WriteOnly))
            actualFile.write(actual);
        *why =
            QStringLiteral("missing reference file %1 (output left in %2)").arg(path, actualFile.fileName());
        return false;
    }
    const QByteArray expected = ref.readAll();
    if (expected == actual)
        return true;
    if (actualFile.open(QIODevice::WriteOnly))
        actualFile.write(actual);
    const QList<QByteArray> e = expected.split('\n'), a = actual.split('\n');
    for (int i = 0; i < qMax(e.size(), a.size()); ++i) {
        const QByteArray el = e.value(i), al = a.value(i);
        if (el != al) {
            *why = QStringLiteral("%1 differs at line %2:\n expected: %3\n actual:   %4\n(output in %5)")
                       .arg(name)
                       .arg(i + 1)
                       .arg(QString::fromUtf8(el.toPercentEncoding(" ;,\"$.:/-'()")),
                            QString::fromUtf8(al.toPercentEncoding(" ;,\"$.:/-'()")), actualFile.fileName());
            break;
        }
    }
    return false;
}

} // namespace kstest
