#include "export/commands/ExportCommands.h"

#include "common/Paths.h"
#include "export/dialog/ExportDialog.h" // the dialog keeps a guarded pointer to its window
#include "export/dialog/ExportDialogController.h"
#include "export/engine/ExportValueFormats.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/ViewHost.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"

#include <QDir>
#include <QLocale>

namespace ks {

namespace {
const QString kTitle = QStringLiteral("Kestrum Data Export");
const QString kAutoConfigFile = QStringLiteral("KESTRUMExportAutoConfig.cfg");
} // namespace

ExportCommands::ExportCommands(ContactStore& data, ViewHost& view, JobFrame& frame,
                               ExportDialogController& dialog)
    : m_data(data), m_view(view), m_frame(frame), m_dialog(dialog) {}

void ExportCommands::configureDialog(ExportDialogController& dialog, Dataset* dataset) {
    dialog.setDataset(dataset);
    ExportDialogSettings& s = dialog.settings();
    s.title = kTitle;
    s.exportTitle = kTitle;
    s.startExportCaption = QStringLiteral("&Start Export");
    s.closeCaption = QStringLiteral("Close");
    s.cancelCaption = QStringLiteral("Cancel");
    // Every kind but the spreadsheet.
    s.allowedExports = allExportKinds();
    s.allowedExports.erase(ExportKindNumber::Excel);
    // No folder and no extension: the window adds the chosen kind's extension.
    s.fileName = QStringLiteral("KestrumExport");
    dialog.setDefaultFormats(ExportValueFormats::program());
    s.saveOptions = ExportOptionsGroup::ExportKind | ExportOptionsGroup::FileName |
                    ExportOptionsGroup::OpenAfterExport | ExportOptionsGroup::Formats |
                    ExportOptionsGroup::Fields | ExportOptionsGroup::WriterOptions;
    s.autoLoadOptions = true;
    s.autoSaveOptions = true;
}

QString ExportCommands::autoConfigFileName() {
    return QDir(programDirectory()).filePath(kAutoConfigFile);
}

QString ExportCommands::summary(int records, const QString& fileName) {
    const QString count = QStringLiteral("Exported %1 %2")
                              .arg(QLocale().toString(records),
                                   records == 1 ? QStringLiteral("contact") : QStringLiteral("contacts"));
    if (fileName.isEmpty())
        return count;
    QString shown = QDir::cleanPath(fileName);
    const QString home = QDir::homePath();
    if (shown.startsWith(home + QLatin1Char('/')))
        shown = QStringLiteral("~") + shown.mid(home.size());
    return count + QStringLiteral(" to ") + QDir::toNativeSeparators(shown);
}

void ExportCommands::applyAutoExport(bool on) {
    m_dialog.settings().autoLoadOptions = on;
    m_dialog.settings().autoSaveOptions = on;
}

void ExportCommands::restoreView() {
    if (m_restoreView)
        m_restoreView();
    else
        m_frame.restoreView();
}

void ExportCommands::run(ExportScope scope) {
    if (!m_frame.saveView())
        return;
    Cursor& cursor = *m_data.contacts();
    bool filterSaved = false;
    try {
        if (m_view.selectedRowIds().isEmpty())
            m_view.selectCurrentRow();
        // The export leaves the cursor on its last record; the grid goes back to this one.
        const RowId current = cursor.currentRowId();
        m_frame.saveJobFilter();
        filterSaved = true;
        switch (scope) {
        case ExportScope::All:
            m_frame.setJobFilter(Filter());
            break;
        case ExportScope::Category:
            break; // the main window's filter (category and search text) stays in force
        case ExportScope::Selected:
            m_frame.markSelection();
            m_frame.setJobFilter(Filter::equals(Contact::RealPrint, true));
            break;
        }
        m_dialog.settings().saveFileName = autoConfigFileName();
        m_dialog.onExported = [this](int records, const QString& fileName) {
            if (m_report)
                m_report(summary(records, fileName));
        };
        m_dialog.execute();
        filterSaved = false;
        m_frame.restoreJobFilter();
        cursor.gotoRowId(current);
        m_view.selectCurrentRow();
    } catch (...) {
        // The grid is put back before the error is shown; a second failure must not hide the first.
        try {
            if (filterSaved)
                m_frame.restoreJobFilter();
            restoreView();
        } catch (...) {
        }
        throw;
    }
    restoreView();
}

} // namespace ks
