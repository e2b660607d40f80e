#pragma once

#include <QByteArray>
#include <QString>

namespace kstest {

// A file of tests/fixtures, e.g. fixturePath("import/Contacts.csv"). KESTRUM_FIXTURES (set by
// CTest) wins over the source tree's folder, so a copied tree can be tested too.
QString fixturePath(const QString& relative);

// The file's bytes; empty when it can't be read.
QByteArray readFile(const QString& path);
// Writes the bytes, replacing the file; a file that can't be written ends the test run.
void writeFile(const QString& path, const QByteArray& bytes);

// Compares with a reviewed reference file of tests/fixtures/export. A missing or different
// reference fails; the actual bytes go next to the test executable (name.actual) for review,
// never into the fixtures.
bool matchesReference(const QByteArray& actual, const QString& name, QString* why);

} // namespace kstest
