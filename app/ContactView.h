#pragma once

#include <QString>

#include "store/ContactSchema.h"

namespace ks {

class ContactGrid;
class Cursor;
class ContactStore;
class Filter;

// What the grid shows of the contact table: the category filter, the search text, the sort column
// and direction. The main window's category box, search box and title clicks drive it.
class ContactView {
public:
    ContactView(ContactStore& data, ContactGrid& grid);

    // The category filter: a category narrows the view, clears the grid selection and selects the
    // current record's row (or the first row); "All Categories" lifts the filter and leaves the
    // selection alone. The current record is kept when it is still in the view.
    void applyCategory(const QString& text);
    bool categoryFiltered() const { return m_categoryFiltered; }

    // The search text narrows the view within the category. The current record stays when the
    // new view holds it, else the first row; rows no longer shown drop out of the selection.
    void applyQuickFilter(const QString& text);
    // The text without applying it: the next applyCategory applies both.
    void setQuickFilterText(const QString& text) { m_text = text; }
    const QString& quickFilterText() const { return m_text; }

    // The sort column by field name: its title turns bold. A name that no grid column shows falls
    // back to "Business or Last Name", then to the first column. Returns the column marked.
    int markSortColumn(const QString& field);
    int sortColumn() const;
    QString sortField() const;
    bool descending() const { return m_descending; }
    void setDescending(bool descending) { m_descending = descending; }

    // A click on a column title: the sort column reverses its direction, another column becomes
    // the sort column, ascending.
    void sortByColumn(int column);
    // Orders the main cursor by the field (upper-cased, ties by category) in the direction. The
    // Category column orders by the category index, ascending, and only with no category chosen.
    void applySortOrder(const QString& field, bool descending, bool categoryFiltered);
    // The current sort column, direction and filter flag again.
    void reapplySortOrder();

private:
    void setViewFilter(const Filter& filter);

    ContactStore& m_data;
    ContactGrid& m_grid;
    Cursor& m_cursor;
    bool m_descending = true;
    bool m_categoryFiltered = false;
    QString m_category = Contact::AllCategories;
    QString m_text;
};

} // namespace ks
