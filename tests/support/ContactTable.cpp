/*
 * Builds the temporary contact table and opens a second cursor on it, limited to the scan field
 * names, beside the main cursor.
 */
#include "ContactTable.h"

#include "store/ContactSchema.h"

namespace kstest {

ContactTable::ContactTable()
    : TemporaryTable(ks::Contact::TableFile, ks::Contact::fields(), ks::Contact::indexes()) {
    m_aux = std::make_unique<ks::Cursor>(connection(), ks::Contact::TableFile);
    m_aux->setFieldNames(ks::Contact::scanFieldNames());
    m_aux->open();
}

} // namespace kstest
