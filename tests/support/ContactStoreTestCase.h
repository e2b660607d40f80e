#pragma once

#include "store/engine/RowId.h"

#include <QObject>
#include <QTemporaryDir>
#include <memory>

namespace ks {
class ContactStore;
class Cursor;
class ScriptedPrompt;
} // namespace ks

namespace kstest {

// Base of the tests that work on the contact store the way the program's windows do: each test
// function gets a store opened over a fresh temporary directory and a scripted prompt for what it
// shows (openStore() in init(), closeStore() in cleanup()).
class ContactStoreTestCase : public QObject {
    Q_OBJECT

protected:
    ContactStoreTestCase();
    ~ContactStoreTestCase() override;

    void openStore();
    void closeStore();
    QString storeDir() const { return m_dir->path(); }
    ks::Cursor& cur();
    // The row of the first record with this last name; 0 when there is none.
    ks::RowId idOf(const QString& lastName);
    // A field of the first record with this last name as stored, "<none>" when there is no such record.
    QString stored(const QString& lastName, const QString& field);

    ks::ContactStore* g = nullptr;
    ks::ScriptedPrompt* prompt = nullptr;

private:
    std::unique_ptr<QTemporaryDir> m_dir;
    std::unique_ptr<ks::ContactStore> m_store;
};

} // namespace kstest
