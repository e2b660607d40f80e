/*
 * Runs the print menu's jobs: listings, label sheets, address cards for search matches and
 * envelopes. Grid-based jobs go through runInFrame, which saves the view and job filter,
 * optionally narrows to the marked records and reorders, runs the job, then puts everything back
 * through runThenUndo even when the job throws. Each finished PrintJob goes to preview, which uses
 * the previewer set by setPreviewer if there is one, else a modal ReportPreviewDialog. Setters
 * replace the previewer, the label dialog, the printer list and the view restore.
 */
#include "print/ui/PrintCommands.h"

#include "common/Prompt.h"
#include "print/listings/AddressCardListing.h"
#include "print/listings/LabelStyles.h"
#include "print/ui/CalibrationDialog.h"
#include "print/ui/EnvelopeDialog.h"
#include "print/ui/EnvelopeDialogController.h"
#include "print/ui/EnvelopePrinterList.h"
#include "print/ui/EnvelopePrinting.h"
#include "print/ui/LabelPrintDialog.h"
#include "print/ui/ReportPreviewDialog.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/ViewHost.h"
#include "store/engine/Cursor.h"

#include <QLocale>

namespace ks {

PrintCommands::PrintCommands(ContactStore& data, ViewHost& view, JobFrame& frame, QWidget* parent)
    : m_data(data), m_view(view), m_frame(frame), m_parent(parent) {}

void PrintCommands::preview(PrintJob job, bool calibrated) {
    // A previewer set by setPreviewer takes the job instead of the dialog; the calibration flag is
    // not passed on to it.
    if (m_previewer) {
        m_previewer(std::move(job));
        return;
    }
    ReportPreviewDialog dialog(std::move(job), m_parent);
    dialog.setPrinterCalibration(calibrated);
    dialog.exec();
}

void PrintCommands::runThenUndo(const std::function<void()>& job, const std::function<void()>& undo) {
    try {
        job();
    } catch (...) {
        // The grid is put back before the error is shown; a second failure must not hide the first.
        try {
            undo();
        } catch (...) {
        }
        // A bare throw rethrows the job's exception, not anything the undo threw.
        throw;
    }
    // On success the undo runs once here; on failure it runs only in the catch.
    undo();
}

void PrintCommands::runInFrame(bool markSelection, const QString& order, const std::function<void()>& job) {
    if (!m_frame.saveView())
        return; // an empty view prints nothing, without a message
    Cursor& cursor = *m_data.contacts();
    // Both the field-name order and the index name are saved; an empty field order makes the undo
    // go back to the index name instead.
    const QString previousOrder = cursor.indexFieldNames();
    const QString previousIndex = cursor.indexName();
    bool filterSaved = false;
    // Walking the records must not run the main window's detail pane for each one.
    cursor.disableControls();
    // Captures by reference, so filterSaved tells the undo how far the job got: the job filter is
    // restored only if saveJobFilter ran.
    const auto undo = [&] {
        cursor.enableControls();
        if (!order.isEmpty()) {
            if (previousOrder.isEmpty())
                cursor.setIndexName(previousIndex);
            else
                cursor.setIndexFieldNames(previousOrder);
        }
        if (filterSaved)
            m_frame.restoreJobFilter();
        // Cleared so a repeated undo would not restore the filter twice.
        filterSaved = false;
        // The main window's restoreView, when set, takes the place of the frame's own restore.
        if (m_restoreView)
            m_restoreView();
        else
            m_frame.restoreView();
    };
    runThenUndo(
        [&] {
            m_frame.saveJobFilter();
            filterSaved = true;
            // Selected-only jobs mark the selection and then filter the job to records whose
            // RealPrint field is true.
            if (markSelection) {
                m_frame.markSelection();
                m_frame.setJobFilter(Filter::equals(Contact::RealPrint, true));
            }
            if (!order.isEmpty())
                cursor.setIndexFieldNames(order);
            job();
        },
        undo);
    // Reached only when the job finished, since a throw leaves runThenUndo before this line;
    // marked-selection jobs skip it.
    if (!markSelection)
        m_view.selectCurrentRow();
}

void PrintCommands::printListing(Listing listing, bool selectedOnly) {
    ReportLayout layout;
    QString error;
    // A layout that fails to load is reported before runInFrame, so the view is never touched.
    if (!ListingReports::loadLayout(listing, layout, &error)) {
        Prompt::current().error(error);
        return;
    }
    runInFrame(selectedOnly, ListingReports::orderFields(listing), [&] {
        Cursor& cursor = *m_data.contacts();
        PrintJob job;
        // Addresses gets a fixed title; every other listing is titled by its layout name.
        job.title =
            listing == Listing::Addresses ? QStringLiteral("Addresses") : ListingReports::layoutName(listing);
        job.layout = layout;
        // Address cards read from a table source built from the cursor; other listings read the
        // cursor's dataset directly.
        if (listing == Listing::Addresses)
            job.source = AddressCardListing::tableSource(cursor);
        else
            job.source = std::make_unique<DatasetReportSource>(cursor);
        preview(std::move(job));
    });
}

void PrintCommands::printMatches(const MatchList& matches) {
    // No matches means no preview and no message.
    if (matches.matchCount() == 0)
        return;
    PrintJob job;
    job.title = QStringLiteral("Addresses");
    job.layout = AddressCardListing::layout();
    job.source = AddressCardListing::matchListSource(matches);
    preview(std::move(job));
}

bool PrintCommands::printLabelStyle(const QString& style) {
    PrintJob job;
    QString error;
    if (!LabelStyles::load(style, job.layout, &error)) {
        Prompt::current().error(error);
        return false;
    }
    job.title = style;
    job.source = LabelStyles::source(*m_data.contacts());
    // true: printed label sheets are shifted by the printer's calibration offsets.
    preview(std::move(job), true);
    return true;
}

void PrintCommands::printLabels() {
    // An empty order keeps the grid's own order, so the label dialog prints the records the grid
    // shows.
    runInFrame(false, QString(), [this] {
        if (m_labelDialog) {
            m_labelDialog();
            return;
        }
        LabelPrintDialog dialog(m_parent);
        dialog.setPrintHandler([this](const QString& style) { printLabelStyle(style); });
        // Capturing the dialog by reference holds because the handler is stored in that dialog and
        // cannot outlive it.
        dialog.setCalibrateHandler([this, &dialog] {
            // Label sheets are letter paper in the US and A4 elsewhere.
            const bool us = QLocale().measurementSystem() == QLocale::ImperialUSSystem;
            const QPageSize paper(us ? QPageSize::Letter : QPageSize::A4);
            // Unlike the envelope dialog's call, no printer name is passed and the flag is false.
            CalibrationDialog::calibrate(printerList(), QString(), paper, false, &dialog);
        });
        dialog.exec();
    });
}

const EnvelopePrinterList& PrintCommands::printerList() {
    // The system printer list is built on first use and then kept; setPrinterList can replace it
    // beforehand.
    if (!m_printers)
        m_printers = std::make_shared<SystemPrinterList>();
    return *m_printers;
}

void PrintCommands::runEnvelopeDialog(bool searchMatches) {
    // controller and dialog are locals, so the handlers that capture them by reference are valid
    // only while dialog.run runs.
    EnvelopeDialogController controller(m_data, m_view, m_frame, printerList());
    controller.setSearchMatches(searchMatches);
    EnvelopeDialog dialog(controller, m_parent);
    dialog.setPrintHandler([&] { EnvelopePrinting::printEnvelopes(controller, &dialog); });
    dialog.setCalibrateHandler([&](const QString& printer) {
        CalibrationDialog::calibrate(printerList(), printer, controller.pageSize(), true, &dialog);
    });
    // The hook sees the dialog with both handlers already set, before it runs.
    if (m_envelopeHook)
        m_envelopeHook(dialog);
    dialog.run();
}

void PrintCommands::printEnvelopes() {
    // Envelopes always mark the selection, so the job filter limits them to the marked records.
    runInFrame(true, QString(), [this] { runEnvelopeDialog(false); });
}

void PrintCommands::printSearchEnvelopes(const MatchList& matches) {
    Cursor& cursor = *m_data.contacts();
    // Walking the records must not run the main window's detail pane for each one.
    cursor.disableControls();
    // Unlike runInFrame, nothing of the previous view is saved: the undo clears both the job
    // filter and the cursor's filter.
    const auto undo = [&] {
        // The table is left without a filter, as "All Categories" shows it.
        m_frame.setJobFilter(Filter());
        cursor.setFilter(Filter());
        cursor.enableControls();
    };
    runThenUndo(
        [&] {
            // The matches are marked, then the same RealPrint filter narrows the table to them.
            m_frame.markSearchMatches(matches);
            m_frame.setJobFilter(Filter::equals(Contact::RealPrint, true));
            runEnvelopeDialog(true);
        },
        undo);
}

} // namespace ks
