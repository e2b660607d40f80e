#include "duplicates/engine/ContactMerge.h"

#include "store/ContactSchema.h"
#include "store/UndoSnapshot.h"
#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"

namespace ks {

ContactMerge::ContactMerge(Table& contacts, const QVector<RowId>& rows) : m_table(contacts), m_rows(rows) {
    const QHash<RowId, QVector<QVariant>> records = m_table.readRecords(rows);
    for (RowId id : rows) {
        if (!records.contains(id))
            throw EngineError(EngineCode::NoCurrentRecord,
                              QStringLiteral("A contact of the group has been removed."));
        m_records << records.value(id);
    }
    m_fieldNames = Contact::scanFieldNames();
    for (const QString& name : std::as_const(m_fieldNames))
        m_tableFields << m_table.fieldIndex(name);
    for (int f = 0; f < m_fieldNames.size(); ++f) {
        int chosen = 0;
        while (chosen + 1 < contactCount() && value(chosen, f).trimmed().isEmpty())
            ++chosen;
        m_choices << (canJoin(f) && differs(f) ? kJoined : chosen);
    }
}

QString ContactMerge::value(int contact, int field) const {
    return m_records.at(contact).at(m_tableFields.at(field)).toString();
}

bool ContactMerge::differs(int field) const {
    QString seen;
    for (int c = 0; c < contactCount(); ++c) {
        const QString v = value(c, field).trimmed();
        if (v.isEmpty())
            continue;
        if (!seen.isEmpty() && v != seen)
            return true;
        seen = v;
    }
    return false;
}

bool ContactMerge::canJoin(int field) const {
    return m_fieldNames.at(field) == Contact::Notes;
}

void ContactMerge::choose(int field, int contact) {
    if (contact == kJoined ? canJoin(field) : (contact >= 0 && contact < contactCount()))
        m_choices[field] = contact;
}

QString ContactMerge::mergedValue(int field) const {
    const int chosen = m_choices.at(field);
    if (chosen != kJoined)
        return value(chosen, field);
    // Each different note once, in the order of the contacts.
    QStringList notes;
    for (int c = 0; c < contactCount(); ++c) {
        const QString v = value(c, field).trimmed();
        if (!v.isEmpty() && !notes.contains(v))
            notes << v;
    }
    return notes.join(QStringLiteral("\r\n"));
}

void ContactMerge::apply(Connection& connection) {
    const RowId kept = m_rows.first();
    const QVector<RowId> others = m_rows.mid(1);
    QVector<QVariant> before = m_table.readRecord(kept);
    if (before.isEmpty() || m_table.readRecords(others).size() != others.size())
        throw EngineError(EngineCode::NoCurrentRecord,
                          QStringLiteral("A contact of the group has been removed."));
    QVector<QVariant> merged = before;
    for (int f = 0; f < m_fieldNames.size(); ++f)
        merged[m_tableFields.at(f)] = mergedValue(f);
    // Found before the undo copy replaces the one of the last change, which would then be lost for
    // a merge that never happens; the unique index still has the last word in the transaction.
    const QStringList& keyFields = Contact::rowKeyFieldNames();
    QVariantList key;
    for (const QString& k : keyFields)
        key << merged.at(m_table.fieldIndex(k));
    for (RowId id : m_table.findRows(keyFields, key, Filter()))
        if (!m_rows.contains(id))
            throw EngineError(EngineCode::DuplicateKey,
                              QStringLiteral("7057 Another contact has the same name and home phone as the "
                                             "merged contact would have. Choose other values."));
    UndoSnapshot(connection).keep(changeName());
    m_table.beginTransaction();
    try {
        // The others go first: the merged contact may take the name and phone of one of them.
        m_table.deleteRows(others);
        m_table.updateRecord(kept, merged, &before);
        m_table.commit();
    } catch (...) { // undone, and passed on
        m_table.rollback();
        throw;
    }
}

} // namespace ks
