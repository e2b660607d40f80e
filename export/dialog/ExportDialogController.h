#pragma once

#include "export/dialog/ExportDialogSettings.h"
#include "export/engine/ExportCellParams.h"
#include "export/engine/ExportValueFormats.h"
#include "export/engine/GuardedDataset.h"

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <functional>

namespace ks {

class Dataset;
class ExportWriter;
class ExportDialog;

// The export dialog as the program configures it: settings kept between showings, and execute(),
// which builds a fresh window, optionally loads the options file, shows the window modally and
// optionally saves the options again when it closes.
class ExportDialogController : public QObject {
    Q_OBJECT
public:
    explicit ExportDialogController(QObject* parent = nullptr); // a QWidget parent also parents the window
    ~ExportDialogController() override;

    Dataset* dataset() const { return m_dataset.get(); }
    void setDataset(Dataset* dataset) { m_dataset.reset(dataset); } // cleared when a cursor goes

    ExportDialogSettings& settings() { return m_settings; }
    const ExportDialogSettings& settings() const { return m_settings; }
    ExportValueFormats& defaultFormats() { return m_defaultFormats; }
    const ExportValueFormats& defaultFormats() const { return m_defaultFormats; }
    void setDefaultFormats(const ExportValueFormats& f) { m_defaultFormats.assign(f); }

    // Owner events, forwarded from the running writer when set.
    std::function<void(ExportWriter& writer)> onBeginExport;
    std::function<void(ExportWriter& writer)> onEndExport;
    std::function<void(ExportWriter& writer, int recNo)> onRecordExported;
    // The look of each data cell of the HTML writer and of the RTF and Word writers.
    CellParamsEvent onGetHtmlCellParams;
    CellParamsEvent onGetRtfCellParams;
    // After an export that finished: how many records, into which file (empty when none).
    std::function<void(int records, const QString& fileName)> onExported;
    // Called once per writer before the window shows, to fill its header or footer lines.
    std::function<void(ExportWriter& writer, QStringList& lines)> onGetExportHeader;
    std::function<void(ExportWriter& writer, QStringList& lines)> onGetExportFooter;

    // Shows the dialog modally; does nothing without a dataset. Export errors are shown inside the
    // window; an options file that can't be written is reported through the prompt service.
    void execute();
    // The window while execute() runs, else null.
    ExportDialog* window() const { return m_window; }

private:
    void fillHeadersAndFooters(ExportDialog& window) const;

    GuardedDataset m_dataset;
    ExportDialogSettings m_settings;
    ExportValueFormats m_defaultFormats;
    QPointer<ExportDialog> m_window;
};

} // namespace ks
