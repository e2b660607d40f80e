/*
 * Wires the main window's import, export, backup and restore commands to their components. The
 * constructor makes the components, configures the export dialog and wraps it in ExportCommands,
 * then sets up the import command and the restore reader. Only after that does it install the
 * command handlers, which call into what was just made. Callbacks capture the main window by
 * reference; the window is this object's QObject parent, so it outlives them.
 */
#include "app/TransferCommands.h"

#include "app/CommandSet.h"
#include "app/MainWindow.h"
#include "common/Prompt.h"
#include "contacts/backup/ContactBackup.h"
#include "export/commands/ExportCommands.h"
#include "export/dialog/ExportDialog.h" // the dialog keeps a guarded pointer to its window
#include "export/dialog/ExportDialogController.h"
#include "export/engine/CsvWriter.h"
#include "import/commands/ImportCommand.h"
#include "import/commands/ImportErrorFileDialog.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportJob.h"
#include "import/wizard/ImportProgressDialog.h"
#include "import/wizard/ImportWizardController.h"
#include "store/ContactStore.h"
#include "store/UndoSnapshot.h"
#include "store/engine/Cursor.h"

namespace ks {

TransferCommands::TransferCommands(MainWindow& main)
    : QObject(&main), m_main(main), m_exportDialog(std::make_unique<ExportDialogController>()),
      m_importWizard(std::make_unique<ImportWizardController>()),
      m_backupWriter(std::make_unique<CsvWriter>()), m_restoreReader(std::make_unique<ImportJob>()) {
    setObjectName(QStringLiteral("Form5"));
    m_exportDialog->setObjectName(QStringLiteral("VExportDialog1"));
    m_backupWriter->setObjectName(QStringLiteral("AsciiBackup"));
    // The dialog is configured with the contacts before ExportCommands is built around it.
    ExportCommands::configureDialog(*m_exportDialog, main.data().contacts());
    m_exportCommands = std::make_unique<ExportCommands>(main.data(), main, main.jobFrame(), *m_exportDialog);
    m_exportCommands->setRestoreView([&main] { main.restoreView(); });
    m_exportCommands->setReport([&main](const QString& text) { main.showStatus(text); });
    configureImport();
    configureRestore();
    setCommandHandlers();
    connect(&main, &MainWindow::autoExportToggled, this, &TransferCommands::applyAutoExport);
}

TransferCommands::~TransferCommands() = default;

void TransferCommands::configureImport() {
    MainWindow& main = m_main;
    ImportCommand::Host host;
    // The import command reaches the window only through these callbacks. Settings are read at
    // each call, so a changed setting applies to the next import.
    host.autoImport = [&main] { return main.autoImport(); };
    host.saveErrorsToFile = [&main] { return main.saveImportErrorsToFile(); };
    host.report = [&main](const QString& text) { main.showStatus(text); };
    host.refresh = [&main] {
        main.updateDetailPane();
        main.copyCategoryList();
        main.selectAllCategories();
        main.selectOnlyCurrentRow();
    };
    m_importCommand = std::make_unique<ImportCommand>(main.data(), *m_importWizard, std::move(host));
    m_importCommand->configureWizard();
}

void TransferCommands::configureRestore() {
    ContactBackup::configureRestore(*m_restoreReader, *m_main.data().contacts(), ContactBackup::fileName());
    m_restoreReader->setProgressFactory(ImportProgressDialog::factory());
    // Each line that can't be stored is shown, and the restore goes on with the next.
    m_restoreReader->onErrorEvent = [](ImportJob&, const ImportError& error, bool& abort) {
        Prompt::current().message(error.message(), Prompt::Buttons::Ok, Prompt::Icon::Error);
        abort = false;
    };
}

void TransferCommands::setCommandHandlers() {
    CommandSet& commands = m_main.commands();
    commands.setHandler(Command::ExportAll, [this] { m_exportCommands->run(ExportScope::All); });
    commands.setHandler(Command::ExportCategory, [this] { m_exportCommands->run(ExportScope::Category); });
    commands.setHandler(Command::ExportSelected, [this] { m_exportCommands->run(ExportScope::Selected); });
    commands.setHandler(Command::Import, [this] { m_importCommand->run(); });
    commands.setHandler(Command::ImportErrorsToFile, [this] { toggleImportErrorsToFile(); });
    commands.setHandler(Command::Backup, [this] { backup(); });
    commands.setHandler(Command::Restore, [this] { restore(); });
}

void TransferCommands::applyAutoExport(bool on) {
    m_exportCommands->applyAutoExport(on);
}

void TransferCommands::backup() {
    // If the view can't be saved, nothing is backed up and the view is not restored.
    if (!m_main.saveView())
        return;
    // The view comes back whatever happens to the backup.
    struct Restore {
        MainWindow& main;
        ~Restore() { main.restoreView(); }
    } restore{m_main};
    Cursor& scan = *m_main.data().scanCursor();
    // The returned count is the number shown to the user, for example "Backup Complete: 120
    // contacts processed."
    const int count = ContactBackup::backup(*m_backupWriter, scan, ContactBackup::fileName());
    Prompt::current().message(QStringLiteral("Backup Complete: %1 contacts processed.").arg(count));
}

void TransferCommands::restore() {
    const QString question =
        QStringLiteral("Restore all Records from your last Backup? \n\nThis will append to, and if "
                       "needed, update any existing records before attempting restoration.\n");
    // Any answer but Yes returns before anything changes.
    if (Prompt::current().message(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::Answer::Yes)
        return;
    // The undo snapshot is kept before the restore writes anything, so undo has the state from
    // before the restore.
    UndoSnapshot(m_main.data().connection()).keep(QStringLiteral("Restore from backup"));
    m_main.selectAllCategories();
    // The source file name is set again on each run, before execute reads it.
    m_restoreReader->settings().sourceFileName = ContactBackup::fileName();
    m_restoreReader->execute();
    m_main.showStatus(QStringLiteral("Restore from backup: ") +
                      ImportCommand::summary(m_restoreReader->counters(), m_restoreReader->result()));
    m_main.selectOnlyCurrentRow();
}

void TransferCommands::toggleImportErrorsToFile() {
    // The dialog is made on first use with the main window as its parent, so Qt deletes it with
    // that window; later calls reuse it.
    if (!m_errorFileDialog)
        m_errorFileDialog = new ImportErrorFileDialog(&m_main);
    // The dialog starts from the current setting and returns the chosen one, which is stored
    // whether or not it changed.
    const bool on = m_errorFileDialog->ask(m_main.saveImportErrorsToFile());
    m_main.setSaveImportErrorsToFile(on);
}

} // namespace ks
