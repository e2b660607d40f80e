#pragma once

#include "store/engine/RowId.h"

#include <QString>
#include <QVector>

namespace ks {

class ContactHost;
class Cursor;
class JobFrame;
class ContactEditDialog;
class ContactStore;
class ViewHost;

// The main window's commands on entries: add, edit, remove, grid selection, categories and
// re-indexing. The window only calls these; engine errors end here as a message.
class ContactCommands {
public:
    ContactCommands(ContactStore& data, ViewHost& view, ContactHost& host, JobFrame& frame,
                    ContactEditDialog& editDialog);

    void addContact();
    void editContact();
    void removeSelected();
    void selectAll();
    void selectNone();
    void goToCategory();
    void showAllCategories();
    void reindex();
    // Puts the table back as it was before the last bulk change, after asking.
    void undoLastChange();

    static QString removeQuestion(int count);

private:
    Cursor& cursor() const;
    void showEditDialog();
    void locateEditedRowKey();
    void selectOnlyCurrentRow();
    void deleteSelectedEntries(const QVector<RowId>& ids);
    QVector<RowId> viewRowIds() const;
    void setViewSelected(bool selected);

    ContactStore& m_data;
    ViewHost& m_view;
    ContactHost& m_host;
    JobFrame& m_frame;
    ContactEditDialog& m_editDialog;
};

} // namespace ks
