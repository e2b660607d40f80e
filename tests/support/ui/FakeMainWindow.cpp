/*
 * A fake main window with a real JobFrame built over the store, using this object as its view
 * host. A category change relocates by the store's current row key rather than by row id. In a
 * category, it also selects the record it lands on.
 */
#include "FakeMainWindow.h"

#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/engine/Cursor.h"

namespace kstest {

FakeMainWindow::FakeMainWindow(ks::ContactStore& data)
    : FakeViewHost(*data.contacts()), g(data), m_jobFrame(std::make_unique<ks::JobFrame>(data, *this)) {}

FakeMainWindow::~FakeMainWindow() = default;

void FakeMainWindow::setCategoryText(const QString& text) {
    category = text;
    // The key is taken from the store before the filter changes.
    const ks::RowKey key = g.currentRowKey();
    const QStringList fields{ks::Contact::LastName, ks::Contact::FirstName, ks::Contact::HomePhone};
    const QVariantList values{key.lastName, key.firstName, key.homePhone};
    if (text == ks::Contact::AllCategories) {
        cur.setFiltered(false);
        // All categories keeps the selection, and a failed locate does not fall back to the first
        // record.
        cur.locate(fields, values);
        return;
    }
    selection.clear();
    cur.setFiltered(false);
    cur.setFilter(ks::Filter::equals(ks::Contact::Category, text));
    cur.setFiltered(true);
    if (!cur.locate(fields, values))
        cur.first();
    // The landed record becomes the only selected row, since the selection was cleared above; with
    // an empty view nothing is selected.
    selectCurrentRow();
}

void FakeMainWindow::copyCategoryList() {
    // A snapshot of the store's list at call time, not updated afterwards.
    categoryBox = g.categoryList();
}

void FakeMainWindow::setRowsSelected(const QVector<ks::RowId>& ids, bool selected) {
    for (ks::RowId id : ids) {
        if (selected)
            selectRowId(id);
        else
            selection.removeAll(id);
    }
}

} // namespace kstest
