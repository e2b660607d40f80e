#pragma once

#include <QString>
#include <functional>

namespace ks {

class Dataset;
class JobFrame;
class ExportDialogController;
class ContactStore;
class ViewHost;

// Which records an export command covers; the numbers are the export menu items' tags.
enum class ExportScope { All = 0, Category = 1, Selected = 2 };

// The main window's three export commands: each runs the export dialog inside the job frame, so
// the grid comes back with the same category, order, current record and selection.
class ExportCommands {
public:
    ExportCommands(ContactStore& data, ViewHost& view, JobFrame& frame, ExportDialogController& dialog);

    // The export dialog as the program ships it: titles, kinds, file name, formats, saved groups.
    static void configureDialog(ExportDialogController& dialog, Dataset* dataset);
    // Where the last export settings are kept between runs.
    static QString autoConfigFileName();

    // One handler for every export menu item. An empty view does nothing, without a message.
    // Engine errors leave as exceptions after the filter and the view are put back.
    void run(ExportScope scope);
    // The "Auto Load/Save Last Export Settings" check mark, applied to the dialog.
    void applyAutoExport(bool on);

    // The main window's restoreView, which shows the restored selection in one pass; the job
    // frame's own when not set.
    void setRestoreView(std::function<void()> restoreView) { m_restoreView = std::move(restoreView); }
    // Where the outcome of a finished export goes (the main window's status bar).
    void setReport(std::function<void(const QString&)> report) { m_report = std::move(report); }
    // "Exported 312 contacts to ~/Documents/contacts.csv"
    static QString summary(int records, const QString& fileName);

private:
    void restoreView();

    ContactStore& m_data;
    ViewHost& m_view;
    JobFrame& m_frame;
    ExportDialogController& m_dialog;
    std::function<void()> m_restoreView;
    std::function<void(const QString&)> m_report;
};

} // namespace ks
