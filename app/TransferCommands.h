#pragma once

#include <QWidget>
#include <memory>

namespace ks {

class ExportCommands;
class ImportCommand;
class ImportWizardController;
class MainWindow;
class ImportJob;
class TextFormatsWriter;
class ExportDialogController;
class ImportErrorFileDialog;

// The never-shown host of the non-visual import and export components: the export dialog, the
// import wizard, the backup writer and the restore reader. Created once at start-up, it lives as
// long as the main window (its parent) and gives the main window's import, export, backup and
// restore commands their handlers.
class TransferCommands : public QWidget {
    Q_OBJECT
public:
    explicit TransferCommands(MainWindow& main);
    ~TransferCommands() override;

    ExportDialogController& exportDialog() const { return *m_exportDialog; }
    ExportCommands& exportCommands() const { return *m_export; }
    ImportWizardController& importWizard() const { return *m_importWizard; }
    ImportCommand& importCommand() const { return *m_import; }
    TextFormatsWriter& backupWriter() const { return *m_asciiBackup; }
    ImportJob& restoreReader() const { return *m_asciiRestore; }
    // The "Auto Load/Save Last Export Settings" switch: at start-up and on every click.
    void applyAutoExport(bool on);

    void backup();
    void restore();
    void toggleImportErrorsToFile();

private:
    void runExport(int tag); // every export menu item; the tag is the scope

    MainWindow& m_main;
    // The dialog component has no widget parent: its window opens over the main window.
    std::unique_ptr<ExportDialogController> m_exportDialog;
    std::unique_ptr<ExportCommands> m_export;
    std::unique_ptr<ImportWizardController> m_importWizard;
    std::unique_ptr<ImportCommand> m_import;
    std::unique_ptr<TextFormatsWriter> m_asciiBackup;
    std::unique_ptr<ImportJob> m_asciiRestore;
    ImportErrorFileDialog* m_errorFileDialog = nullptr; // a child window, made on first use
};

} // namespace ks
