#pragma once

#include "store/engine/RowId.h"

#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVector>

namespace ks {

class Connection;
class Table;

// Several contacts made into one: for each field the value of one of them, the notes of all of
// them joined. The first contact is kept with the chosen values, the others are removed. The
// change can be undone (Data > Undo Last Change).
class ContactMerge {
public:
    static constexpr int kJoined = -1; // a choice: every contact's notes, one after the other

    // Reads the contacts' records. Throws EngineError.
    ContactMerge(Table& contacts, const QVector<RowId>& rows);

    const QVector<RowId>& rows() const { return m_rows; }
    int contactCount() const { return int(m_rows.size()); }
    const QStringList& fieldNames() const { return m_fieldNames; } // all a user sees, in table order
    QString value(int contact, int field) const;
    // Whether the contacts hold different values (blank ones left aside: nothing is lost there).
    bool differs(int field) const;
    bool canJoin(int field) const; // the notes

    // Which contact's value the merged contact takes. At first, the first contact's that is not
    // blank, and the joined notes.
    int choice(int field) const { return m_choices.at(field); }
    void choose(int field, int contact);
    QString mergedValue(int field) const;

    // Keeps the undo copy, then writes the merged contact and removes the others in one
    // transaction. Throws EngineError (a duplicate key among the other contacts, a contact removed
    // meanwhile, the disk): the table is then as it was.
    void apply(Connection& connection);
    static QString changeName() { return QStringLiteral("Merge Duplicates"); }

private:
    Table& m_table;
    QVector<RowId> m_rows;
    QStringList m_fieldNames;
    QList<int> m_tableFields;             // table index of each of m_fieldNames
    QVector<QVector<QVariant>> m_records; // as read, one per contact
    QVector<int> m_choices;
};

} // namespace ks
