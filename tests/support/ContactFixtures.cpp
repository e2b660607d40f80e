/*
 * Helpers that fill and read the contact table for tests. addPeople works through a connection and
 * cursor of its own on a directory. addContact and gotoName act on an open ContactStore:
 * addContact through its scan cursor, gotoName through its main cursor. lastNamesInKeyOrder reads
 * back through a separate cursor, so the store's cursors keep their places.
 */
#include "ContactFixtures.h"

#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"

using ks::Contact::TableFile;

namespace kstest {

void addPeople(const QString& dir, const QList<Person>& people) {
    ks::Connection conn(dir);
    // The table is created from the schema's fields and indexes only when it is missing, so
    // repeated calls on one directory add to the same table.
    if (!conn.tableExists(TableFile))
        conn.createTable(TableFile, ks::Contact::fields(), ks::Contact::indexes());
    ks::Cursor c(conn, TableFile);
    c.open();
    for (const Person& p : people) {
        c.append();
        c.setValue(ks::Contact::LastName, p.last);
        c.setValue(ks::Contact::FirstName, p.first);
        c.setValue(ks::Contact::HomePhone, p.phone);
        c.setValue(ks::Contact::Category, p.category);
        c.setValue(ks::Contact::BusinessFlag, p.flag);
        c.setValue(ks::Contact::City, p.city);
        c.setValue(ks::Contact::EMail, p.email);
        c.setValue(ks::Contact::User1, p.web);
        // Each person becomes one record: append starts it, the eight setValue calls fill it and
        // post writes it before the next person begins.
        c.post();
    }
}

void addContact(ks::ContactStore& store, const QList<QPair<QString, QString>>& values) {
    ks::Cursor& c = *store.scanCursor();
    c.append();
    for (const auto& v : values)
        c.setValue(v.first, v.second);
    c.post();
}

bool gotoName(ks::ContactStore& store, const QString& lastName) {
    return store.contacts()->locate({ks::Contact::LastName}, {lastName});
}

QStringList lastNamesInKeyOrder(ks::Connection& connection, const ks::Filter& filter) {
    ks::Cursor c(connection, TableFile);
    if (!filter.isEmpty()) {
        c.setFilter(filter);
        c.setFiltered(true);
    }
    c.open();
    // The unique index is chosen after open, so the first/next walk below follows that index's key
    // order rather than the natural order.
    c.setIndexName(ks::Contact::UniqueIndex);
    QStringList out;
    for (c.first(); !c.eof(); c.next())
        out << c.text(ks::Contact::LastName);
    return out;
}

} // namespace kstest
