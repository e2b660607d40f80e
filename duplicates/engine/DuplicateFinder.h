#pragma once

#include "store/engine/RowId.h"

#include <QString>
#include <QStringView>
#include <QVector>

namespace ks {

class Table;

// Contacts that are probably one person or business entered more than once.
struct DuplicateGroup {
    QVector<RowId> rows; // two or more, in table order
    // What ties them: a contact may share its name with one and its address with another.
    bool sameName = false;
    bool sameEMail = false;
    bool samePhone = false;
};

// Finds the groups of the contact table in one pass: each contact's name, e-mail address and
// phone numbers become keys in hash tables, and contacts meeting on any key join one group.
class DuplicateFinder {
public:
    explicit DuplicateFinder(Table& contacts);

    // Groups by the name of their first contact, in the table's text order. Throws EngineError.
    QVector<DuplicateGroup> find();

    // The keys two contacts must share; empty when the value says nothing about the person.
    // Names ignore case, accents, blanks and punctuation; addresses ignore case; phone numbers
    // keep only their digits and need enough of them to be a number.
    static QString nameKey(QStringView lastName, QStringView firstName);
    static QString emailKey(QStringView address);
    static QString phoneKey(QStringView number);

private:
    Table& m_table;
};

} // namespace ks
