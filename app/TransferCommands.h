#pragma once

#include <QObject>
#include <memory>

namespace ks {

class ExportCommands;
class ImportCommand;
class ImportWizardController;
class MainWindow;
class ImportJob;
class CsvWriter;
class ExportDialogController;
class ImportErrorFileDialog;

// The owner of the non-visual import and export components: the export dialog, the import wizard,
// the backup writer and the restore reader. Created once at start-up, it lives as long as the main
// window (its parent) and gives the main window's import, export, backup and restore commands
// their handlers.
class TransferCommands : public QObject {
    Q_OBJECT
public:
    explicit TransferCommands(MainWindow& main);
    ~TransferCommands() override;

    ExportDialogController& exportDialog() const { return *m_exportDialog; }
    ExportCommands& exportCommands() const { return *m_exportCommands; }
    ImportWizardController& importWizard() const { return *m_importWizard; }
    ImportCommand& importCommand() const { return *m_importCommand; }
    CsvWriter& backupWriter() const { return *m_backupWriter; }
    ImportJob& restoreReader() const { return *m_restoreReader; }
    // The "Auto Load/Save Last Export Settings" switch: at start-up and on every click.
    void applyAutoExport(bool on);

    void backup();
    void restore();
    void toggleImportErrorsToFile();

private:
    void configureImport();
    void configureRestore();
    void setCommandHandlers();

    MainWindow& m_main;
    // The dialog component has no widget parent: its window opens over the main window.
    std::unique_ptr<ExportDialogController> m_exportDialog;
    std::unique_ptr<ExportCommands> m_exportCommands;
    std::unique_ptr<ImportWizardController> m_importWizard;
    std::unique_ptr<ImportCommand> m_importCommand;
    std::unique_ptr<CsvWriter> m_backupWriter;
    std::unique_ptr<ImportJob> m_restoreReader;
    ImportErrorFileDialog* m_errorFileDialog = nullptr; // a child window, made on first use
};

} // namespace ks
