#pragma once

#include "import/engine/ImportErrorReporter.h"
#include "import/engine/ImportTypes.h"

#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>

namespace ks {

class ImportWizardController;
class ContactStore;

// The main window's Import command: the program's import wizard, the remembered settings of
// the last import, the handlers that deal with contacts whose key already exists, and the error
// reporting on screen and in "ImportErrors.txt".
class ImportCommand {
public:
    // What the command needs of the main window.
    struct Host {
        std::function<bool()> autoImport;       // "Auto Load/Save Last Import Settings"
        std::function<bool()> saveErrorsToFile; // "Save Errors To File" of the error file dialog
        std::function<void()> clearCategoryFilter;
        // After an import: detail pane, category list copied, all categories, current row selected.
        std::function<void()> refresh;
        std::function<void(const QString&)> report; // the outcome, for the status bar
    };

    ImportCommand(ContactStore& data, ImportWizardController& wizard, Host host);

    // The wizard as the program ships it, with this command's handlers connected.
    void configureWizard();
    // Runs the wizard over the contact table and refreshes the main window afterwards.
    void run();

    static QString autoConfigFileName();
    static QString autoConfigName() { return QStringLiteral("Auto-Loaded Config"); }
    ImportErrorReporter& reporter() { return m_reporter; }
    // The question asked before a mode that removes contacts runs; empty for the other modes.
    static QString destructiveModeQuestion(ImportMode mode, qint64 contacts);
    // Other titles of the contact fields, by field name, for matching a file's title row.
    static QHash<QString, QStringList> contactFieldCaptions();
    // "Imported 1,204 contacts: 1,200 added, 4 errors"
    static QString summary(const ImportCounters& counters, ImportResult result);

private:
    bool confirmImport();
    void beforeExecute();
    void afterExecute();

    ContactStore& m_data;
    ImportWizardController& m_wizard;
    Host m_host;
    ImportErrorReporter m_reporter;
};

} // namespace ks
