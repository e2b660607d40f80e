#pragma once

#include "print/listings/ListingReports.h"
#include "print/listings/PrintJob.h"

#include <functional>
#include <memory>

class QWidget;

namespace ks {

class ContactStore;
class EnvelopeDialog;
class EnvelopePrinterList;
class JobFrame;
class MatchList;
class ViewHost;

// The print menu's envelopes, listings and labels, each run inside the job frame: the grid comes back with
// the same category, order, current record and selection.
class PrintCommands {
public:
    PrintCommands(ContactStore& data, ViewHost& view, JobFrame& frame, QWidget* parent);

    // "&Addresses" (current view) or "Addresses for &Selected Records", and the three layouts.
    void printListing(Listing listing, bool selectedOnly = false);
    // "&Labels": the label dialog over the current view.
    void printLabels();
    // The search dialog's "&Addresses": cards for the matches, in the match list's order.
    void printMatches(const MatchList& matches);
    // The label dialog's "Print" for one style; false after showing why it can't.
    bool printLabelStyle(const QString& style);

    // "&Envelope(s)" and "&Print Envelope": the envelope dialog over the marked selection (or the
    // stored what-to-print choice), inside the job frame.
    void printEnvelopes();
    // The search dialog's "&Envelope(s)": the envelope dialog over the matches. Leaves the main
    // window on "All Categories" in the unique index's order.
    void printSearchEnvelopes(const MatchList& matches);
    // The printers the envelope and calibration dialogs offer: the system's unless replaced (tests).
    void setPrinterList(std::shared_ptr<const EnvelopePrinterList> printers) {
        m_printers = std::move(printers);
    }
    const EnvelopePrinterList& printerList();
    // Runs the envelope dialog (tests look at it before it shows).
    void setEnvelopeDialogHook(std::function<void(EnvelopeDialog&)> hook) {
        m_envelopeHook = std::move(hook);
    }

    // How a job is shown: the preview window unless replaced (tests).
    using Previewer = std::function<void(PrintJob)>;
    void setPreviewer(Previewer previewer) { m_previewer = std::move(previewer); }
    // The main window's restoreView, which shows the restored selection in one pass.
    void setRestoreView(std::function<void()> restoreView) { m_restoreView = std::move(restoreView); }
    // How "&Labels" shows its dialog: the label dialog unless replaced (tests).
    void setLabelDialog(std::function<void()> show) { m_labelDialog = std::move(show); }

private:
    void runInFrame(bool markSelection, const QString& order, const std::function<void()>& job);
    // `calibrated`: printed pages are moved by the printer's calibration offsets (label sheets).
    void preview(PrintJob job, bool calibrated = false);
    void runEnvelopeDialog(bool searchMatches);
    // Runs the job, then the undo, also when the job throws (the job's error is the one passed on).
    static void runThenUndo(const std::function<void()>& job, const std::function<void()>& undo);

    ContactStore& m_data;
    ViewHost& m_view;
    JobFrame& m_frame;
    QWidget* m_parent;
    Previewer m_previewer;
    std::function<void()> m_restoreView;
    std::function<void()> m_labelDialog;
    std::shared_ptr<const EnvelopePrinterList> m_printers;
    std::function<void(EnvelopeDialog&)> m_envelopeHook;
};

} // namespace ks
