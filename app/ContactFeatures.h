#pragma once

#include <QObject>
#include <memory>

namespace ks {

class ContactCommands;
class SearchCommand;
class ContactEditDialog;
class MainWindow;
class SearchDialog;

// The entry commands and the search of the main window: owns the edit dialog, the search dialog and
// the command objects, and hands every place of these commands (toolbar, menus, grid pop-up, double
// click) its handler. Lives as long as the main window, which is its parent.
class ContactFeatures : public QObject {
    Q_OBJECT
public:
    explicit ContactFeatures(MainWindow& main);
    ~ContactFeatures() override;

    // The search dialog takes the grid's columns as they are when it is made, so it comes last,
    // after every window that may change them.
    void createSearchDialog();

    ContactEditDialog& editDialog() const { return *m_editDialog; }
    SearchDialog* searchDialog() const { return m_searchDialog.get(); }
    ContactCommands& commands() const { return *m_commands; }

private:
    MainWindow& m_main;
    std::unique_ptr<ContactEditDialog> m_editDialog;
    std::unique_ptr<ContactCommands> m_commands;
    std::unique_ptr<SearchDialog> m_searchDialog;
    std::unique_ptr<SearchCommand> m_search;
};

} // namespace ks
