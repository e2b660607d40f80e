// The quick-filter text of a view: every word must occur in one of the table's text fields.
#include "store/engine/Filter.h"
#include "store/engine/Table.h"

namespace ks {

void Table::textConditions(const Filter& filter, int firstBind, QStringList& conds,
                           QVariantList& binds) const {
    if (!filter.hasText())
        return;
    QList<int> textFields;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::String || m_fields.at(i).type == FieldType::Memo)
            textFields << i;
    if (textFields.isEmpty()) {
        conds << QStringLiteral("0"); // no field can hold a word
        return;
    }
    const QString columns = columnList(textFields);
    int bind = firstBind;
    for (const QString& word : filter.words()) {
        conds << QStringLiteral("ks_match(?%1, 0, %2) >= 0").arg(bind++).arg(columns);
        binds << word;
    }
}

} // namespace ks
