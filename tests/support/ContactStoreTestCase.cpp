/*
 * Gives each test one contact store over a fresh temporary directory, with a scripted prompt
 * installed before the store exists. g and cur() then reach the store and its main cursor. idOf
 * and stored look records up by last name in the cursor's underlying table.
 */
#include "ContactStoreTestCase.h"

#include "common/ScriptedPrompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

namespace kstest {

ContactStoreTestCase::ContactStoreTestCase() = default;

ContactStoreTestCase::~ContactStoreTestCase() = default;

void ContactStoreTestCase::openStore() {
    prompt = ks::ScriptedPrompt::installNew();
    m_dir = std::make_unique<QTemporaryDir>();
    m_store = std::make_unique<ks::ContactStore>(m_dir->path());
    m_store->openTables();
    g = m_store.get();
}

// Teardown runs in the reverse order of openStore. g is cleared before the store goes, the store
// goes before the directory holding its files, and the prompt is uninstalled last.
void ContactStoreTestCase::closeStore() {
    g = nullptr;
    m_store.reset();
    m_dir.reset();
    ks::Prompt::install(nullptr);
    prompt = nullptr;
}

ks::Cursor& ContactStoreTestCase::cur() {
    return *g->contacts();
}

ks::RowId ContactStoreTestCase::idOf(const QString& lastName) {
    // When findRows finds nothing, value(0) yields a default-constructed RowId, which stored()
    // tests against 0.
    return cur().table()->findRows({ks::Contact::LastName}, {lastName}, ks::Filter()).value(0);
}

QString ContactStoreTestCase::stored(const QString& lastName, const QString& field) {
    const ks::RowId id = idOf(lastName);
    if (id == 0)
        return QStringLiteral("<none>");
    auto table = cur().table();
    return table->readRecord(id).value(table->fieldIndex(field)).toString();
}

} // namespace kstest
