/*
 * Saves and puts back the main window's view around a job, and sets marks and filters on the
 * store's main cursor. saveView records the cursor's order, the host's category and search text,
 * the current row id and the selection as row-key texts. restoreView applies these back in a fixed
 * order, finds the selected rows again through the table, and clears the saved state. The job
 * filter is saved, set and restored on the same cursor.
 */
#include "store/JobFrame.h"

#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

#include <QSet>

namespace ks {

namespace {
// The table columns of the row key fields, in key order.
QList<int> rowKeyColumns(const Table& table) {
    QList<int> columns;
    for (const QString& field : Contact::rowKeyFieldNames())
        columns << table.fieldIndex(field);
    return columns;
}
} // namespace

JobFrame::JobFrame(ContactStore& data, ViewHost& host)
    : m_data(data), m_host(host), m_cursor(*data.contacts()) {}

bool JobFrame::saveView() {
    // An empty or closed view saves nothing and leaves any earlier saved view in place.
    if (!m_cursor.isOpen() || m_cursor.recordCount() < 1)
        return false;
    m_indexName = m_cursor.indexName();
    m_indexFieldNames = m_cursor.indexFieldNames();
    m_categoryText = m_host.categoryText();
    m_quickFilterText = m_host.quickFilterText();
    m_current = m_cursor.currentRowId();
    m_selectedKeys.clear();
    auto table = m_cursor.table();
    // Only keys read back with three parts are kept; any other row is left out of the selection
    // that restoreView rebuilds.
    const QList<int> fields = rowKeyColumns(*table);
    // One read for the whole selection, kept in selection order.
    for (const QStringList& key : table->readTexts(m_host.selectedRowIds(), fields))
        if (key.size() == 3)
            m_selectedKeys << key;
    m_saved = true;
    return true;
}

void JobFrame::restoreView() {
    if (!m_saved)
        return;
    // The saved order is either a named index or a field list, whichever the cursor was using.
    if (!m_indexName.isEmpty())
        m_cursor.setIndexName(m_indexName);
    else
        m_cursor.setIndexFieldNames(m_indexFieldNames);
    // Back on the user's record first, so that applying the category finds that record again and
    // not wherever the job left the table (which would select a row the user never chose).
    m_cursor.gotoRowId(m_current);
    // The search text goes in first without being applied; setCategoryText then applies the
    // category and the search text together.
    m_host.setQuickFilterText(m_quickFilterText);
    m_host.setCategoryText(m_categoryText);
    m_host.reapplySortOrder();
    auto table = m_cursor.table();
    const Filter viewFilter = m_cursor.filtered() ? m_cursor.filter() : Filter();
    const QList<int> fields = rowKeyColumns(*table);
    // The whole view is mapped when the selection is more than an eighth of it. For example, 200
    // keys in 1,000 records gives 1,600 > 1,000 and one keyMap pass, while 100 keys gives 800 and
    // a lookup per key. Both ways use the view's filter, so rows outside the view are not
    // selected.
    if (qint64(m_selectedKeys.size()) * 8 > m_cursor.recordCount()) {
        // Most of the view is selected: match the keys against the whole view in one pass.
        const QHash<QString, RowId> view = table->keyMap(fields, viewFilter);
        for (const QStringList& key : std::as_const(m_selectedKeys)) {
            // The key parts are joined with U+001F, so a key is found only if keyMap builds its
            // map keys the same way.
            const auto it = view.constFind(key.join(QChar(0x1f)));
            if (it != view.constEnd())
                m_host.selectRowId(it.value());
        }
    } else {
        // Ids of 0 are skipped and select nothing.
        for (RowId id : table->lookupKeys(fields, m_selectedKeys, viewFilter))
            if (id != 0)
                m_host.selectRowId(id);
    }
    m_selectedKeys.clear();
    m_cursor.gotoRowId(m_current);
    m_host.focusSortColumn();
    // Cleared so that a second restoreView without a new saveView does nothing.
    m_saved = false;
}

void JobFrame::markSelection() {
    // With nothing selected, the current row is selected first, so that row is the one marked.
    if (m_host.selectedRowIds().isEmpty())
        m_host.selectCurrentRow();
    const QVector<RowId> selected = m_host.selectedRowIds();
    m_cursor.table()->markRows(Contact::RealPrint, QSet<RowId>(selected.begin(), selected.end()), true,
                               false);
}

int JobFrame::markSearchMatches(const MatchList& matches) {
    m_host.selectAllCategories();
    auto table = m_cursor.table();
    QSet<RowId> marked;
    for (int row = 0; row < matches.matchCount(); ++row) {
        QString last, firstName, phone;
        // Value columns start at the third. A title containing LAST NAME is tested before FIRST
        // NAME, and PHONE must be the whole trimmed title.
        for (int col = 2; col < matches.columnCount(); ++col) {
            const QString title = matches.columnTitle(col).toUpper();
            if (title.contains(QLatin1String("LAST NAME")))
                last = matches.cell(row, col);
            else if (title.contains(QLatin1String("FIRST NAME")))
                firstName = matches.cell(row, col);
            else if (title.trimmed() == QLatin1String("PHONE"))
                phone = matches.cell(row, col);
        }
        // A row whose three values are all blank names no record.
        if ((last + firstName + phone).trimmed().isEmpty())
            continue;
        const QVector<RowId> ids =
            table->findRows(Contact::rowKeyFieldNames(), {last, firstName, phone}, Filter());
        // Only the first id is taken, searched over the whole table without a filter. The set
        // holds each record once, so two matches naming one record count as one.
        if (!ids.isEmpty())
            marked.insert(ids.first());
    }
    table->markRows(Contact::RealPrint, marked, true, false);
    m_cursor.setIndexName(Contact::UniqueIndex);
    return marked.size();
}

Filter JobFrame::viewFilter() const {
    return viewFilterFor(m_host.categoryText(), m_host.quickFilterText());
}

Filter JobFrame::viewFilterFor(const QString& category, const QString& text) {
    const Filter byCategory =
        category == Contact::AllCategories ? Filter() : Filter::equals(Contact::Category, category);
    return byCategory.withText(text); // blanks alone give no text part
}

void JobFrame::saveJobFilter() {
    m_jobFilter = m_cursor.filter();
    m_jobFiltered = m_cursor.filtered();
}

// Filtering is switched off before the filter changes, so setFilter only stores it and
// setFiltered(true) rebuilds the view under the new one.
void JobFrame::setJobFilter(const Filter& filter) {
    if (filter.isEmpty()) {
        m_cursor.setFiltered(false);
        return;
    }
    m_cursor.setFiltered(false);
    m_cursor.setFilter(filter);
    m_cursor.setFiltered(true);
}

void JobFrame::restoreJobFilter() {
    // This follows the same order as setJobFilter; when filtering was off before the job, the old
    // filter is stored but stays off.
    m_cursor.setFiltered(false);
    m_cursor.setFilter(m_jobFilter);
    m_cursor.setFiltered(m_jobFiltered);
}

} // namespace ks
