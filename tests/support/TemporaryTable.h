#pragma once

#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"

#include <QTemporaryDir>
#include <memory>

namespace kstest {

// One table file in a temporary directory, created from its fields and indexes and open in a
// cursor of its own. The directory goes with the object.
class TemporaryTable {
public:
    TemporaryTable(const QString& fileName, const QList<ks::FieldDef>& fields,
                   const QList<ks::IndexDef>& indexes);

    ks::Connection& connection() { return *m_connection; }
    ks::Cursor& cursor() { return *m_cursor; }
    QString dir() const { return m_dir.path(); }
    QString path(const QString& name) const { return m_dir.filePath(name); }
    // Writes a file into the temporary directory and gives its path.
    QString writeFile(const QString& name, const QByteArray& bytes) const;

private:
    QTemporaryDir m_dir;
    std::unique_ptr<ks::Connection> m_connection;
    std::unique_ptr<ks::Cursor> m_cursor;
};

} // namespace kstest
