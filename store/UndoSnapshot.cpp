/*
 * Keeps one copy of the contact table file, plus an ini file naming the change and when the copy
 * was taken, both in the connection's directory. available needs both files. restore replaces the
 * table from the copy and then deletes both files.
 */
#include "store/UndoSnapshot.h"

#include "common/IniFile.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QFile>
#include <QFileInfo>

namespace ks {

namespace {
const QString Section = QStringLiteral("Undo");
const QString ChangeKey = QStringLiteral("Change");
const QString TakenKey = QStringLiteral("Taken");
} // namespace

UndoSnapshot::UndoSnapshot(Connection& connection) : m_connection(connection) {}

QString UndoSnapshot::path() const {
    return m_connection.filePath(fileName());
}

QString UndoSnapshot::infoPath() const {
    return m_connection.filePath(infoFileName());
}

void UndoSnapshot::keep(const QString& change) {
    // The old pair goes first: a new copy must never stand under the old change's name.
    discard();
    m_connection.table(Contact::TableFile)->copyTo(path());
    IniFile info(infoPath());
    info.writeString(Section, ChangeKey, change);
    info.writeString(Section, TakenKey, QDateTime::currentDateTime().toString(Qt::ISODate));
    // If the info can't be saved, the copy is deleted too, so no copy exists without its change
    // name; the old pair is already gone, so no undo remains.
    if (!info.save()) {
        QFile::remove(path());
        throw EngineError(EngineCode::ReadOnly,
                          QStringLiteral("The undo information could not be saved to %1.").arg(infoPath()));
    }
}

bool UndoSnapshot::available() const {
    return QFileInfo::exists(path()) && QFileInfo::exists(infoPath());
}

QString UndoSnapshot::change() const {
    return IniFile(infoPath()).readString(Section, ChangeKey);
}

QDateTime UndoSnapshot::taken() const {
    // A missing or unreadable Taken value gives an invalid QDateTime.
    return QDateTime::fromString(IniFile(infoPath()).readString(Section, TakenKey), Qt::ISODate);
}

void UndoSnapshot::restore() {
    if (!available())
        throw EngineError(EngineCode::FileNotFound, QStringLiteral("There is no change to undo."));
    // If replaceFrom throws, discard is not reached and the copy stays for another try.
    m_connection.table(Contact::TableFile)->replaceFrom(path());
    discard();
}

void UndoSnapshot::discard() {
    QFile::remove(infoPath());
    QFile::remove(path());
}

} // namespace ks
