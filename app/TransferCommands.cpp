#include "app/TransferCommands.h"

#include "app/CommandSet.h"
#include "app/MainWindow.h"
#include "common/Prompt.h"
#include "export/commands/ExportCommands.h"
#include "export/dialog/ExportDialogController.h"
#include "export/dialog/ExportDialog.h" // the dialog keeps a guarded pointer to its window
#include "export/engine/TextFormatsWriter.h"
#include "import/wizard/ImportProgressDialog.h"
#include "import/commands/ContactBackup.h"
#include "import/commands/ImportCommand.h"
#include "import/commands/ImportErrorFileDialog.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportJob.h"
#include "import/wizard/ImportWizardController.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"

namespace ks {

TransferCommands::TransferCommands(MainWindow& main)
    : QWidget(&main, Qt::Window), m_main(main), m_exportDialog(std::make_unique<ExportDialogController>()),
      m_importWizard(std::make_unique<ImportWizardController>()), m_asciiBackup(std::make_unique<TextFormatsWriter>()),
      m_asciiRestore(std::make_unique<ImportJob>()) {
    setObjectName(QStringLiteral("Form5"));
    m_exportDialog->setObjectName(QStringLiteral("VExportDialog1"));
    m_asciiBackup->setObjectName(QStringLiteral("AsciiBackup"));
    ExportCommands::configureDialog(*m_exportDialog, main.data().contacts());
    m_export = std::make_unique<ExportCommands>(main.data(), main, main.jobFrame(), *m_exportDialog);
    m_export->setRestoreView([&main] { main.restoreView(); });

    ImportCommand::Host host;
    host.autoImport = [&main] { return main.autoImport(); };
    host.saveErrorsToFile = [&main] { return main.saveImportErrorsToFile(); };
    host.refresh = [&main] {
        main.updateDetailPane();
        main.copyCategoryList();
        main.selectAllCategories();
        main.selectCurrentRow();
    };
    m_import = std::make_unique<ImportCommand>(main.data(), *m_importWizard, std::move(host));
    m_import->configureWizard();

    ContactBackup::configureRestore(*m_asciiRestore, *main.data().contacts(), ContactBackup::fileName());
    m_asciiRestore->setProgressFactory(ImportProgressDialog::factory());
    // Each line that can't be stored is shown, and the restore goes on with the next.
    m_asciiRestore->onErrorEvent = [](ImportJob&, const ImportError& error, bool& abort) {
        Prompt::current().message(error.message(), Prompt::Buttons::Ok, Prompt::Icon::Error);
        abort = false;
    };

    CommandSet& commands = main.commands();
    commands.setHandler(Command::ExportAll, [this] { runExport(int(ExportScope::All)); });
    commands.setHandler(Command::ExportCategory, [this] { runExport(int(ExportScope::Category)); });
    commands.setHandler(Command::ExportSelected, [this] { runExport(int(ExportScope::Selected)); });
    commands.setHandler(Command::Import, [this] { m_import->run(); });
    commands.setHandler(Command::ImportErrorsToFile, [this] { toggleImportErrorsToFile(); });
    commands.setHandler(Command::Backup, [this] { backup(); });
    commands.setHandler(Command::Restore, [this] { restore(); });
    connect(&main, &MainWindow::autoExportToggled, this, &TransferCommands::applyAutoExport);
}

TransferCommands::~TransferCommands() = default;

void TransferCommands::applyAutoExport(bool on) {
    m_export->applyAutoExport(on);
}

void TransferCommands::runExport(int tag) {
    m_export->run(ExportScope(tag));
}

void TransferCommands::backup() {
    if (!m_main.saveView())
        return;
    // The view comes back whatever happens to the backup.
    struct Restore {
        MainWindow& main;
        ~Restore() { main.restoreView(); }
    } restore{m_main};
    Cursor& aux = *m_main.data().scanCursor();
    const int count = ContactBackup::backup(*m_asciiBackup, aux, ContactBackup::fileName());
    Prompt::current().message(QStringLiteral("Backup Complete: %1 contacts processed.").arg(count));
}

void TransferCommands::restore() {
    const QString question =
        QStringLiteral("Restore all Records from your last Backup? \n\nThis will append to, and if "
                       "needed, update any existing records before attempting restoration.\n");
    if (Prompt::current().message(question, Prompt::Buttons::YesNo, Prompt::Icon::Question) !=
        Prompt::Answer::Yes)
        return;
    m_main.selectAllCategories();
    m_asciiRestore->settings().sourceFileName = ContactBackup::fileName();
    m_asciiRestore->execute();
    m_main.selectCurrentRow();
}

void TransferCommands::toggleImportErrorsToFile() {
    if (!m_errorFileDialog)
        m_errorFileDialog = new ImportErrorFileDialog(&m_main);
    const bool on = m_errorFileDialog->ask(m_main.saveImportErrorsToFile());
    m_main.setSaveImportErrorsToFile(on);
}

} // namespace ks
