/*
 * Carries out the main window's contact commands on ContactStore's contacts cursor, the grid
 * through ViewHost and ContactHost, and the saved view through JobFrame. Engine errors inside the
 * commands' try blocks end as a message through the current Prompt. Edit and add follow one order:
 * remember the row key, widen to all categories, put the cursor into edit or append, run the modal
 * dialog, then copy the category list, locate the key again and select only the current row.
 * Remove keeps an UndoSnapshot first, which undoLastChange restores.
 */
#include "contacts/ContactCommands.h"

#include "common/Prompt.h"
#include "contacts/ContactEditDialog.h"
#include "contacts/ContactHost.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/UndoSnapshot.h"
#include "store/ViewHost.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QLocale>

namespace ks {

ContactCommands::ContactCommands(ContactStore& data, ViewHost& view, ContactHost& host, JobFrame& frame,
                                 ContactEditDialog& editDialog)
    : m_data(data), m_view(view), m_host(host), m_frame(frame), m_editDialog(editDialog) {}

Cursor& ContactCommands::cursor() const {
    return *m_data.contacts();
}

// E.g. count 3 gives "Delete the 3 selected record(s)?".
QString ContactCommands::removeQuestion(int count) {
    return QStringLiteral("Delete the %1 selected record(s)?").arg(count);
}

void ContactCommands::showEditDialog() {
    m_editDialog.exec();
    // After "&Exit" following a save the record is open again with nothing changed; the grid
    // wants the cursor browsing.
    Cursor& c = cursor();
    if (c.isOpen() && c.state() != Cursor::State::Browse && !c.modified())
        c.cancel();
}

// Returns the cursor to the row key remembered before the dialog; if locate throws, the cursor
// goes to the first record instead.
void ContactCommands::locateEditedRowKey() {
    try {
        cursor().locate(Contact::rowKeyFieldNames(), m_data.editedRowKey().values());
    } catch (const EngineError&) {
        cursor().first();
    }
}

void ContactCommands::editContact() {
    try {
        // A false result from saveView ends the command before the cursor is touched.
        if (!m_frame.saveView())
            return;
        // The key is taken while the cursor is still on the chosen record, before the category
        // filter is widened.
        m_data.setEditedRowKey(m_data.currentRowKey());
        m_view.selectAllCategories();
        cursor().edit();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    showEditDialog();
    try {
        // Saves in the dialog rebuild the store's category list; this copies it to the window.
        m_host.copyCategoryList();
        locateEditedRowKey();
        selectOnlyCurrentRow();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

// What the user sees highlighted is what a following Remove would take: after a command moves
// the current record, an older selection elsewhere in the grid must not linger.
void ContactCommands::selectOnlyCurrentRow() {
    const QVector<RowId> old = m_view.selectedRowIds();
    if (!old.isEmpty())
        m_host.setRowsSelected(old, false);
    // With a closed or empty cursor, nothing is selected afterwards.
    if (cursor().isOpen() && cursor().recordCount() > 0)
        m_view.selectCurrentRow();
}

void ContactCommands::addContact() {
    bool hadView = false;
    try {
        // hadView decides where the edited row key comes from and whether the saved view is put
        // back after the dialog.
        hadView = m_frame.saveView();
        if (hadView) {
            m_data.setEditedRowKey(m_data.currentRowKey());
            m_view.selectAllCategories();
        } else if (cursor().filtered()) {
            // An empty category: a new entry of another category would drop out of the view as
            // soon as it is saved, and could not be edited further.
            m_view.selectAllCategories();
        }
        cursor().append();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    showEditDialog();
    try {
        // Without a saved view, the key is taken from whatever record is current after the dialog.
        if (!hadView)
            m_data.setEditedRowKey(m_data.currentRowKey());
        m_host.copyCategoryList();
        locateEditedRowKey();
        if (hadView)
            m_frame.restoreView();
        selectOnlyCurrentRow();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

void ContactCommands::removeSelected() {
    try {
        Cursor& c = cursor();
        // With records but no grid selection, the current record becomes the selection, so a plain
        // Remove acts on it.
        if (c.recordCount() > 0 && m_view.selectedRowIds().isEmpty())
            m_view.selectCurrentRow();
        const QVector<RowId> ids = m_view.selectedRowIds();
        if (Prompt::current().message(removeQuestion(int(ids.size())), Prompt::Buttons::YesNo,
                                      Prompt::Icon::Question) != Prompt::Answer::Yes)
            return;
        // The snapshot is kept after the user agrees and before any row goes, so undoLastChange
        // can bring the rows back.
        UndoSnapshot(m_data.connection()).keep(QStringLiteral("Remove %1 contact(s)").arg(ids.size()));
        deleteSelectedEntries(ids);
        m_data.buildCategoryList();
        m_host.copyCategoryList();
        // A view left empty falls back to all categories.
        if (c.recordCount() == 0)
            m_view.selectAllCategories();
        selectOnlyCurrentRow();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

// The selected records go in one transaction; a row that is already gone is passed over.
void ContactCommands::deleteSelectedEntries(const QVector<RowId>& ids) {
    Cursor& c = cursor();
    // The unique index is set before the early return, so the cursor ends on it even for an empty
    // list.
    c.setIndexName(Contact::UniqueIndex);
    if (ids.isEmpty())
        return;
    c.table()->deleteRows(ids);
    // The deleted ids are also cleared from the host's selection.
    m_host.setRowsSelected(ids, false);
}

QVector<RowId> ContactCommands::viewRowIds() const {
    const Cursor& c = cursor();
    const int n = c.recordCount();
    QVector<RowId> ids;
    ids.reserve(n);
    for (int i = 0; i < n; ++i)
        ids << c.rowIdAt(i);
    return ids;
}

void ContactCommands::setViewSelected(bool selected) {
    try {
        Cursor& c = cursor();
        if (!c.isOpen())
            return;
        const QVector<RowId> ids = viewRowIds();
        if (!ids.isEmpty())
            m_host.setRowsSelected(ids, selected);
        c.last();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

void ContactCommands::selectAll() {
    setViewSelected(true);
}

void ContactCommands::selectNone() {
    setViewSelected(false);
}

void ContactCommands::goToCategory() {
    try {
        Cursor& c = cursor();
        if (c.recordCount() == 0)
            return;
        const QString category = c.text(Contact::Category);
        // A category of only spaces counts as none and leaves the view unchanged.
        if (category.trimmed().isEmpty())
            return;
        m_view.setCategoryText(category);
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

void ContactCommands::showAllCategories() {
    try {
        m_view.selectAllCategories();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

void ContactCommands::reindex() {
    Cursor& main = *m_data.contacts();
    Cursor& scan = *m_data.scanCursor();
    // Compacting may renumber records, so the grid selection is carried over by row key.
    QVector<RowId> oldSelection;
    QVector<RowKey> selectedKeys;
    // currentKey stays default-constructed when the cursor was closed or had no records.
    RowKey currentKey;
    QString error;
    try {
        oldSelection = m_view.selectedRowIds();
        if (main.isOpen() && main.recordCount() > 0)
            currentKey = m_data.currentRowKey();
        if (main.isOpen()) {
            auto table = main.table();
            const int last = table->fieldIndex(Contact::LastName);
            const int first = table->fieldIndex(Contact::FirstName);
            const int phone = table->fieldIndex(Contact::HomePhone);
            // Each selected row's key is read by field index; a row that reads back empty is
            // skipped.
            for (RowId id : std::as_const(oldSelection)) {
                const QVector<QVariant> rec = table->readRecord(id);
                if (!rec.isEmpty())
                    selectedKeys << RowKey{rec.at(last).toString(), rec.at(first).toString(),
                                           rec.at(phone).toString()};
            }
        }
        main.close();
        scan.close();
        m_data.connection().table(Contact::TableFile)->reindex();
    } catch (const EngineError& e) {
        // The first error is kept and reported only after the reopening below, which runs in
        // either case.
        error = e.message();
    }
    // Whatever happened, the table is opened again: nothing is lost when another program holds it.
    try {
        main.open();
        scan.open();
        if (!oldSelection.isEmpty())
            m_host.setRowsSelected(oldSelection, false);
        QVector<RowId> reselect;
        for (const RowKey& k : std::as_const(selectedKeys)) {
            const QVector<RowId> ids = main.table()->findRows(Contact::rowKeyFieldNames(), k.values(),
                                                              main.filtered() ? main.filter() : Filter());
            if (!ids.isEmpty())
                reselect << ids.first();
        }
        if (!reselect.isEmpty())
            m_host.setRowsSelected(reselect, true);
        // Back on the record the user was on. Moving the cursor once both cursors are open again
        // also refreshes the name panel and detail pane, which the reopening alone does not.
        if (main.recordCount() > 0) {
            const QVector<RowId> ids = main.table()->findRows(
                Contact::rowKeyFieldNames(), currentKey.values(), main.filtered() ? main.filter() : Filter());
            // If the record cannot be found or reached, the cursor falls back to the first record.
            if (ids.isEmpty() || !main.gotoRowId(ids.first()))
                main.first();
        }
    } catch (const EngineError& e) {
        // An error from the rebuild outranks one from reopening, so the user sees the first cause.
        if (error.isEmpty())
            error = e.message();
    }
    // Exactly one message ends the command: the error or the confirmation.
    if (!error.isEmpty())
        Prompt::current().error(error);
    else
        Prompt::current().info(QStringLiteral("Data Reindexed."));
}

void ContactCommands::undoLastChange() {
    UndoSnapshot undo(m_data.connection());
    // Without an available snapshot, the user is told so and nothing changes.
    if (!undo.available()) {
        Prompt::current().info(QStringLiteral("There is no change to undo."));
        return;
    }
    const QString question =
        QStringLiteral("Undo \"%1\" (%2)?\n\nEvery contact goes back to how it was before that change; "
                       "changes made since then are lost.")
            .arg(undo.change(), QLocale().toString(undo.taken(), QLocale::ShortFormat));
    if (Prompt::current().message(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::Answer::Yes)
        return;
    try {
        // Once the table is restored, the category list, filter and grid order are all rebuilt
        // from it.
        undo.restore();
        m_data.buildCategoryList();
        m_host.copyCategoryList();
        m_view.selectAllCategories();
        // The order index came back with the copy: build the grid's order again.
        m_view.reapplySortOrder();
        if (cursor().recordCount() > 0)
            cursor().first();
        selectOnlyCurrentRow();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

} // namespace ks
