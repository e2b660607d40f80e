#pragma once

#include "store/engine/Filter.h"

#include <QList>
#include <QPair>
#include <QStringList>

namespace ks {
class Connection;
class ContactStore;
} // namespace ks

namespace kstest {

// One contact for a fixture table: the fields a test cares about, the rest empty.
struct Person {
    Person(QString l, QString f = {}, QString p = {}, QString cat = {}, QString fl = QStringLiteral("N"),
           QString ci = {}, QString em = {}, QString w = {})
        : last(std::move(l)), first(std::move(f)), phone(std::move(p)), category(std::move(cat)),
          flag(std::move(fl)), city(std::move(ci)), email(std::move(em)), web(std::move(w)) {}
    QString last, first, phone, category, flag, city, email, web;
};

// Appends these people to the contact table in `dir`, creating the table when there is none.
void addPeople(const QString& dir, const QList<Person>& people);

// Adds a record through the store's scan cursor, so the main cursor stays where the test put it.
void addContact(ks::ContactStore& store, const QList<QPair<QString, QString>>& values);
// Moves the store's main cursor to the record with this last name.
bool gotoName(ks::ContactStore& store, const QString& lastName);

// The last names of the contact table in its key order, through a cursor of their own; only the
// records the filter passes when one is given.
QStringList lastNamesInKeyOrder(ks::Connection& connection, const ks::Filter& filter = ks::Filter());

} // namespace kstest
