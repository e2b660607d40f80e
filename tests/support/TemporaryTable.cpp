/*
 * Creates a table in a fresh temporary directory and opens a cursor on it. m_dir is declared
 * first, so it is destroyed after the cursor and connection that use its files.
 */
#include "TemporaryTable.h"

#include "TestFiles.h"

namespace kstest {

TemporaryTable::TemporaryTable(const QString& fileName, const QList<ks::FieldDef>& fields,
                               const QList<ks::IndexDef>& indexes) {
    // Without a directory nothing later can work, so the test run stops here.
    if (!m_dir.isValid())
        qFatal("no temporary directory: %s", qPrintable(m_dir.errorString()));
    m_connection = std::make_unique<ks::Connection>(m_dir.path());
    m_connection->createTable(fileName, fields, indexes);
    m_cursor = std::make_unique<ks::Cursor>(*m_connection, fileName);
    m_cursor->open();
}

QString TemporaryTable::writeFile(const QString& name, const QByteArray& bytes) const {
    const QString file = path(name);
    kstest::writeFile(file, bytes);
    return file;
}

} // namespace kstest
