#pragma once

#include "TemporaryTable.h"

namespace kstest {

// The contact table in a temporary directory, without the rest of the program's files: the main
// cursor on all fields and the scan cursor on the fields a user sees, as the contact store has them.
class ContactTable : public TemporaryTable {
public:
    ContactTable();
    ks::Cursor& aux() { return *m_aux; }

private:
    std::unique_ptr<ks::Cursor> m_aux;
};

} // namespace kstest
