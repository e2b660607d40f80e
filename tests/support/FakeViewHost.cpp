/*
 * Applies a category to the cursor as a filter and keeps a selection as row ids. The cursor is the
 * caller's, so filtering here changes what every user of that cursor sees.
 */
#include "FakeViewHost.h"

#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

namespace kstest {

FakeViewHost::FakeViewHost(ks::Cursor& cursor) : cur(cursor), category(ks::Contact::AllCategories) {}

void FakeViewHost::setCategoryText(const QString& text) {
    category = text;
    // The row id is taken before filtering so the same record can be found again in the new view.
    const ks::RowId keep = cur.currentRowId();
    if (text == ks::Contact::AllCategories) {
        cur.setFiltered(false);
    } else {
        // Only a real category clears the selection; switching to all categories keeps it.
        selection.clear();
        cur.setFilter(ks::Filter::equals(ks::Contact::Category, text));
        cur.setFiltered(true);
    }
    if (!cur.gotoRowId(keep))
        cur.first();
}

void FakeViewHost::selectAllCategories() {
    setCategoryText(ks::Contact::AllCategories);
}

void FakeViewHost::selectRowId(ks::RowId id) {
    if (id != 0 && !selection.contains(id))
        selection << id;
}

void FakeViewHost::selectCurrentRow() {
    // With an empty view 0 is passed, which selectRowId ignores.
    selectRowId(cur.recordCount() > 0 ? cur.currentRowId() : 0);
}

QStringList FakeViewHost::selectedNames() const {
    QStringList out;
    for (ks::RowId id : selection)
        out << cur.table()->readRecord(id).value(0).toString();
    return out;
}

QStringList FakeViewHost::viewNames() const {
    QStringList out;
    const int last = cur.fieldIndex(ks::Contact::LastName);
    for (int i = 0; i < cur.recordCount(); ++i)
        out << cur.valueAt(i, last).toString();
    return out;
}

} // namespace kstest
