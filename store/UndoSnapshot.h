#pragma once

#include <QDateTime>
#include <QString>

namespace ks {

class Connection;

// One level of undo for bulk changes (an import, a restore, removing many contacts, moving search
// matches): before the change, a copy of the whole contact table is kept in the program directory
// with the change's name; undoing puts the table back as the copy has it. The copy stays until the
// next bulk change replaces it or the undo uses it up, so it survives a restart.
class UndoSnapshot {
public:
    explicit UndoSnapshot(Connection& connection);

    // Keeps the table as it is now, named after the change about to run. Throws EngineError; the
    // caller then runs no change, so nothing is ever done that can't be undone.
    void keep(const QString& change);
    bool available() const;
    QString change() const;  // what the kept copy comes before, e.g. "Import"
    QDateTime taken() const; // when it was kept
    // The table becomes the kept copy; the copy is used up. Throws EngineError (the table is then
    // as it was, the copy kept).
    void restore();
    void discard();

    static QString fileName() { return QStringLiteral("KestrumUndo.ADT"); }
    static QString infoFileName() { return QStringLiteral("KestrumUndo.ini"); }

private:
    QString path() const;
    QString infoPath() const;

    Connection& m_connection;
};

} // namespace ks
