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

// Finds the groups of the contact table: each contact's name, e-mail address and phone numbers
// become keys, and contacts meeting on any key join one group. A million contacts hold too many
// keys to keep as text, so a first pass counts 64-bit hashes of them, and a second reads again
// only the contacts whose hash a handful of others share, where the keys themselves are compared.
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

    // The hash of a key; replaceable so that tests can make different keys collide.
    using KeyHash = quint64 (*)(QStringView key, quint64 seed);
    void setKeyHash(KeyHash hash) { m_hash = hash; }

private:
    Table& m_table;
    KeyHash m_hash;
};

} // namespace ks
