#pragma once

#include "store/ViewHost.h"

#include <QStringList>

namespace ks {
class Cursor;
}

namespace kstest {

// The main window's side of the job frame, reduced to a category applied to the cursor and a
// selection held as row ids.
class FakeViewHost : public ks::ViewHost {
public:
    explicit FakeViewHost(ks::Cursor& cursor);

    QString categoryText() const override { return category; }
    // Filters the cursor on the category (a category clears the selection) and stays on the
    // current record when the new view holds it, else goes to the first.
    void setCategoryText(const QString& text) override;
    void selectAllCategories() override;
    // The search text is kept, not applied: the category that follows applies it in the program.
    QString quickFilterText() const override { return searchText; }
    void setQuickFilterText(const QString& text) override { searchText = text; }
    QVector<ks::RowId> selectedRowIds() const override { return selection; }
    void selectRowId(ks::RowId id) override;
    void selectCurrentRow() override;
    void reapplySortOrder() override {}
    void focusSortColumn() override {}

    // Last names of the selected rows, in selection order.
    QStringList selectedNames() const;
    // Last names of the view, in view order.
    QStringList viewNames() const;

    ks::Cursor& cur;
    QString category;
    QString searchText;
    QVector<ks::RowId> selection;
};

} // namespace kstest
