#include "duplicates/ui/DuplicatesCommand.h"

#include "common/Prompt.h"
#include "contacts/ContactHost.h"
#include "duplicates/engine/ContactMerge.h"
#include "duplicates/engine/DuplicateFinder.h"
#include "duplicates/ui/DuplicatesDialog.h"
#include "store/ContactStore.h"
#include "store/ViewHost.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"

namespace ks {

DuplicatesCommand::DuplicatesCommand(ContactStore& data, ViewHost& view, ContactHost& host)
    : m_data(data), m_view(view), m_host(host) {}

void DuplicatesCommand::run(QWidget* parent) {
    Table& table = *m_data.contacts()->table();
    QVector<DuplicateGroup> groups;
    try {
        groups = DuplicateFinder(table).find();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    if (groups.isEmpty()) {
        Prompt::current().info(QStringLiteral("No duplicate contacts were found."));
        return;
    }
    DuplicatesDialog dialog(table, groups, parent);
    dialog.onMerge = [this](ContactMerge& m) { return merge(m); };
    dialog.exec();
}

bool DuplicatesCommand::merge(ContactMerge& merge) {
    try {
        merge.apply(m_data.connection());
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return false;
    }
    try {
        // The merged-away contacts may have held the last use of a category.
        m_data.buildCategoryList();
        m_host.copyCategoryList();
        m_view.selectCurrentRow();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    return true;
}

} // namespace ks
