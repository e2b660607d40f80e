/*
 * Searches the whole contact table through the store's scan cursor, opened on first use, so the
 * main cursor's position and filter are untouched. find collects text matches in stored order,
 * then reorders them along the unique index; the counts and field list also come from the scan
 * cursor, and moveToCategory writes through its table.
 */
#include "search/ContactSearch.h"

#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"

#include <QHash>

namespace ks {

ContactSearch::ContactSearch(ContactStore& data) : m_data(data) {}

Cursor& ContactSearch::source() const {
    Cursor& scan = *m_data.scanCursor();
    if (!scan.isOpen())
        scan.open();
    return scan;
}

QVector<ContactSearch::Match> ContactSearch::find(const Request& request) const {
    if (request.text.isEmpty())
        return {};
    Cursor& scan = source();
    auto table = scan.table();
    QList<int> fields;
    // Requested names match case-insensitively, and each is turned into the table's field index.
    for (const QString& name : scan.fieldNames())
        if (request.allFields || request.fields.contains(name, Qt::CaseInsensitive))
            fields << table->fieldIndex(name);
    // Scanning in stored order and then taking the row key order from the index alone is about twice
    // as fast as scanning along the index, which visits the records out of order.
    const QVector<Match> found = table->searchText(fields, request.text, request.matchCase, QString());
    // Zero or one match needs no reordering.
    if (found.size() < 2)
        return found;
    QHash<RowId, int> fieldOf;
    fieldOf.reserve(found.size());
    for (const Match& m : found)
        fieldOf.insert(m.row, m.field);
    QVector<Match> ordered;
    ordered.reserve(found.size());
    // Walking every row id in unique-index order and keeping the ones found gives the matches in
    // key order.
    for (RowId id : table->selectRowIds(Filter(), Contact::UniqueIndex)) {
        const auto it = fieldOf.constFind(id);
        if (it != fieldOf.constEnd())
            ordered.append(Match{id, it.value()});
    }
    return ordered;
}

int ContactSearch::recordCount() const {
    Cursor& scan = source();
    // A filtered scan cursor would count only its filtered records, so the table's row count is
    // used instead.
    return scan.filtered() ? int(scan.table()->rowCount()) : scan.recordCount();
}

QStringList ContactSearch::fieldNames() const {
    return source().fieldNames();
}

void ContactSearch::moveToCategory(const QVector<RowId>& rows, const QString& category) {
    if (!rows.isEmpty())
        source().table()->setFieldForRows(Contact::Category, category, rows);
    // The category list is rebuilt even when no rows were changed.
    m_data.buildCategoryList();
}

} // namespace ks
