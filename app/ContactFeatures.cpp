#include "app/ContactFeatures.h"

#include "app/CommandSet.h"
#include "app/ContactGrid.h"
#include "app/MainWindow.h"
#include "contacts/ContactCommands.h"
#include "contacts/ContactEditDialog.h"
#include "duplicates/ui/DuplicatesCommand.h"
#include "search/SearchCommand.h"
#include "search/SearchDialog.h"

namespace ks {

namespace {
// The grid's columns in the order shown, as the match list wants them.
QList<MatchColumn> matchColumns(const ContactGrid& grid) {
    QList<MatchColumn> out;
    for (const GridColumn& c : grid.columns())
        out << MatchColumn{c.field, c.displayTitle()};
    return out;
}
} // namespace

ContactFeatures::ContactFeatures(MainWindow& main) : QObject(&main), m_main(main) {
    setObjectName(QStringLiteral("ContactFeatures"));
    m_editDialog = std::make_unique<ContactEditDialog>(main.data(), &main);
    m_commands = std::make_unique<ContactCommands>(main.data(), main, main, main.jobFrame(), *m_editDialog);

    CommandSet& set = main.commands();
    ContactCommands* c = m_commands.get();
    // The grid's double click runs EditEntry as well.
    set.setHandler(Command::AddEntry, [c] { c->addContact(); });
    set.setHandler(Command::EditEntry, [c] { c->editContact(); });
    set.setHandler(Command::RemoveEntries, [c] { c->removeSelected(); });
    set.setHandler(Command::ReIndex, [c] { c->reindex(); });
    set.setHandler(Command::SelectAll, [c] { c->selectAll(); });
    set.setHandler(Command::SelectNone, [c] { c->selectNone(); });
    set.setHandler(Command::goToCategory, [c] { c->goToCategory(); });
    set.setHandler(Command::AllCategories, [c] { c->showAllCategories(); });
    set.setHandler(Command::UndoLastChange, [c] { c->undoLastChange(); });
    auto duplicates = std::make_shared<DuplicatesCommand>(main.data(), main, main);
    set.setHandler(Command::FindDuplicates, [duplicates, &main] { duplicates->run(&main); });
}

ContactFeatures::~ContactFeatures() = default;

void ContactFeatures::createSearchDialog() {
    if (m_searchDialog)
        return;
    m_searchDialog = std::make_unique<SearchDialog>(m_main.data(), m_main, m_main, m_main, m_main.jobFrame(),
                                                    matchColumns(m_main.grid()), &m_main);
    m_search = std::make_unique<SearchCommand>(m_main.data(), m_main, m_main, m_main, m_main.jobFrame(),
                                               *m_searchDialog);
    m_main.commands().setHandler(Command::Search, [this] {
        // Titles and values of the match list both follow the grid as it is now, so a column the
        // user dragged elsewhere never shows one field's values under another's title.
        m_searchDialog->setGridColumns(matchColumns(m_main.grid()));
        m_search->run();
    });
}

} // namespace ks
