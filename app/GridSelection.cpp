/*
 * Keeps the grid's selection as a list of record ids in selection order, with a set beside it for
 * lookup, and mirrors the view's row selection into them. onSelectionChanged follows every change
 * made by the user or the select methods. After a model reset, reapply maps the ids back to their
 * new rows and selects them again. selectRowId only records ids and defers showing them to
 * showPending, which runs at the outermost endBatch or from a queued call, so a long run of calls
 * costs one selection update. m_reapplying keeps reapply's own selection from being fed back into
 * the handler.
 */
#include "app/GridSelection.h"

#include "app/ContactGridModel.h"

#include <QItemSelectionModel>
#include <algorithm>

namespace ks {

GridSelection::GridSelection(ContactGridModel& model, QItemSelectionModel& selectionModel, QObject* parent)
    : QObject(parent), m_model(model), m_selection(selectionModel) {
    connect(&m_selection, &QItemSelectionModel::selectionChanged, this, &GridSelection::onSelectionChanged);
    // Connected after the selection model's own reset handling, so the selection is rebuilt on a
    // model that is already valid again.
    connect(&m_model, &QAbstractItemModel::modelReset, this, &GridSelection::reapply);
}

void GridSelection::add(RowId id) {
    // Id 0 is never recorded, and a repeated id keeps its first position in m_ids.
    if (id == 0 || m_set.contains(id))
        return;
    m_set.insert(id);
    m_ids.append(id);
}

void GridSelection::onSelectionChanged(const QItemSelection& selected, const QItemSelection& deselected) {
    // reapply only selects ids already held, so handling its signal would add nothing.
    if (m_reapplying)
        return;
    if (!deselected.isEmpty()) {
        QSet<RowId> gone;
        for (const QItemSelectionRange& r : deselected)
            for (int row = r.top(); row <= r.bottom(); ++row) {
                const RowId id = m_model.rowIdAt(row);
                // A row counts as selected while any of its cells is.
                if (id && !m_selection.isRowSelected(row))
                    gone.insert(id);
            }
        if (!gone.isEmpty()) {
            // m_ids and m_set are changed together so they always hold the same ids.
            m_ids.removeIf([&](RowId id) { return gone.contains(id); });
            m_set.subtract(gone);
        }
    }
    for (const QItemSelectionRange& r : selected)
        for (int row = r.top(); row <= r.bottom(); ++row)
            add(m_model.rowIdAt(row));
}

void GridSelection::reapply() {
    // A reset also shows any pending ids, so a queued showPending that arrives later finds nothing
    // to do.
    m_pending = false;
    QVector<int> rows;
    rows.reserve(m_ids.size());
    QVector<RowId> kept;
    kept.reserve(m_ids.size());
    for (RowId id : std::as_const(m_ids)) {
        const int row = m_model.rowOf(id);
        if (row >= 0) {
            rows << row;
            kept << id;
        }
    }
    // Ids that rowOf can't place are dropped for good, and the set is rebuilt to match the kept
    // list.
    if (kept.size() != m_ids.size()) {
        m_ids = kept;
        m_set = QSet<RowId>(kept.begin(), kept.end());
    }
    if (rows.isEmpty() || m_model.columnCount() == 0)
        return;
    std::sort(rows.begin(), rows.end());
    // Runs of adjacent rows become one range: selecting every row stays cheap.
    QItemSelection sel;
    const int lastCol = m_model.columnCount() - 1;
    int start = rows.first();
    int prev = start;
    // Example: rows 2, 3, 4, 7 select 2..4 when 7 breaks the run, then 7..7 when i equals the
    // size; the loop runs one step past the end to close the last run.
    for (int i = 1; i <= rows.size(); ++i) {
        if (i < rows.size() && rows.at(i) == prev + 1) {
            prev = rows.at(i);
            continue;
        }
        sel.select(m_model.index(start, 0), m_model.index(prev, lastCol));
        if (i < rows.size())
            start = prev = rows.at(i);
    }
    m_reapplying = true;
    // Select adds to whatever the selection model still holds rather than replacing it.
    m_selection.select(sel, QItemSelectionModel::Select);
    m_reapplying = false;
}

void GridSelection::selectRow(int row) {
    if (row < 0 || row >= m_model.rowCount() || m_model.columnCount() == 0)
        return;
    // The ids are not touched here; the selection model's signal reaches onSelectionChanged, which
    // records the row.
    m_selection.select(m_model.index(row, 0), QItemSelectionModel::Select | QItemSelectionModel::Rows);
}

void GridSelection::selectRowId(RowId id) {
    if (m_model.rowOf(id) < 0 || m_set.contains(id))
        return;
    // Selecting rows one by one costs the selection model a copy of the whole selection each
    // time; the ids are recorded now and shown in one pass.
    add(id);
    if (m_pending)
        return;
    m_pending = true;
    // Inside a batch no call is queued, and the outermost endBatch shows the ids. Outside a batch,
    // the queued showPending runs when the event loop next does.
    if (m_batch == 0)
        QMetaObject::invokeMethod(this, &GridSelection::showPending, Qt::QueuedConnection);
}

void GridSelection::beginBatch() {
    ++m_batch;
}

void GridSelection::endBatch() {
    // Batches nest: only the call that brings the count back to 0 shows the ids, and an endBatch
    // without a matching beginBatch does nothing.
    if (m_batch > 0 && --m_batch == 0)
        showPending();
}

void GridSelection::showPending() {
    if (!m_pending)
        return;
    m_pending = false;
    reapply();
}

void GridSelection::deselectRow(int row) {
    if (row < 0 || row >= m_model.rowCount() || m_model.columnCount() == 0)
        return;
    m_selection.select(m_model.index(row, 0), QItemSelectionModel::Deselect | QItemSelectionModel::Rows);
}

void GridSelection::selectAll() {
    const int rows = m_model.rowCount();
    if (rows == 0 || m_model.columnCount() == 0)
        return;
    m_selection.select(
        QItemSelection(m_model.index(0, 0), m_model.index(rows - 1, m_model.columnCount() - 1)),
        QItemSelectionModel::Select);
}

void GridSelection::clear() {
    m_pending = false;
    // clearSelection also reports the rows as deselected. The lists are emptied anyway, and with
    // m_pending false a queued showPending does nothing.
    m_selection.clearSelection();
    m_ids.clear();
    m_set.clear();
}

} // namespace ks
