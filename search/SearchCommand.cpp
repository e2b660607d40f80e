/*
 * Runs the search dialog between a save and a restore of the main window's view. When the dialog
 * ended with searchGoTo set, it passes every row id the contacts cursor now holds to
 * setRowsSelected. An engine error while saving stops the command before the dialog opens; a later
 * one is shown and ends the run.
 */
#include "search/SearchCommand.h"

#include "common/Prompt.h"
#include "contacts/ContactHost.h"
#include "search/SearchDialog.h"
#include "search/SearchHost.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/ViewHost.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"

namespace ks {

SearchCommand::SearchCommand(ContactStore& data, ViewHost& view, ContactHost& host, SearchHost& search,
                             JobFrame& frame, SearchDialog& dialog)
    : m_data(data), m_view(view), m_host(host), m_search(search), m_frame(frame), m_dialog(dialog) {}

void SearchCommand::run() {
    try {
        if (!m_frame.saveView())
            return;
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    // exec blocks until the dialog closes; goToMatch inside it saves the view that restoreView
    // then puts back.
    m_dialog.exec();
    try {
        m_frame.restoreView();
        if (m_search.searchGoTo()) {
            const Cursor& c = *m_data.contacts();
            QVector<RowId> view;
            view.reserve(c.recordCount());
            for (int i = 0; i < c.recordCount(); ++i)
                view << c.rowIdAt(i);
            if (!view.isEmpty())
                m_host.setRowsSelected(view, false);
        }
        m_view.selectCurrentRow();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

} // namespace ks
