#pragma once

#include "store/engine/RowId.h"

#include <QString>
#include <QVector>

namespace ks {

// What the job frame needs of the main window: its category and search boxes, its grid selection and
// its sort.
class ViewHost {
public:
    virtual ~ViewHost() = default;

    virtual QString categoryText() const = 0;
    // Puts the text into the category box and applies it (applyCategory).
    virtual void setCategoryText(const QString& text) = 0;
    virtual void selectAllCategories() = 0;

    // The search box's text, which narrows the view within the category. Setting it puts the text
    // into the box without applying it: the setCategoryText that follows applies both. Hosts
    // without a search box keep none.
    virtual QString quickFilterText() const { return QString(); }
    virtual void setQuickFilterText(const QString&) {}

    // The grid selection as row ids of the main cursor, in the order the rows were selected.
    virtual QVector<RowId> selectedRowIds() const = 0;
    virtual void selectRowId(RowId id) = 0; // adds one row to the selection
    virtual void selectCurrentRow() = 0;

    // Bold title and focus on the sort column, then the sort order built again (direction kept).
    virtual void reapplySortOrder() = 0;
    virtual void focusSortColumn() = 0;
};

} // namespace ks
