#pragma once

#include <QObject>
#include <memory>

namespace ks {

class MainWindow;
class PrintCommands;
class SearchDialog;

// Gives the print menu's envelopes, listings and labels, and the search dialog's "&Envelope(s)" and
// "&Addresses", their handlers.
// Owned by the main window.
class PrintFeatures : public QObject {
    Q_OBJECT
public:
    PrintFeatures(MainWindow& main, SearchDialog* search);
    ~PrintFeatures() override;
    PrintCommands& commands() const { return *m_commands; }

private:
    std::unique_ptr<PrintCommands> m_commands;
};

} // namespace ks
