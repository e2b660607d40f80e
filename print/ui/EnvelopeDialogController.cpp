/*
 * Holds the envelope dialog's state apart from its widgets. open() loads the layout and the stored
 * settings. Each setter then changes m_current, rebuilds the size and look through
 * applyEnvelopeSize(), and calls refresh(). refresh() places the blocks in m_report; when a block
 * does not fit, it reloads the stored settings and clears the offsets. After every refresh the
 * settings are saved if they differ from the last write. applyScope() filters the cursor to the
 * job's record set, m_page picks which record the preview shows, and pressNudge() keeps stepping
 * while processing events until releaseNudge() clears m_held.
 */
#include "print/ui/EnvelopeDialogController.h"

#include "common/Clock.h"
#include "common/Prompt.h"
#include "print/ui/EnvelopePrinterList.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/ViewHost.h"
#include "store/engine/Cursor.h"

#include <QCoreApplication>
#include <QPainter>

namespace ks {

EnvelopeDialogController::EnvelopeDialogController(ContactStore& data, ViewHost& view, JobFrame& frame,
                                                   const EnvelopePrinterList& printers, QObject* parent)
    : QObject(parent), m_data(data), m_view(view), m_frame(frame), m_printers(printers) {}

EnvelopeDialogController::~EnvelopeDialogController() = default;

Cursor& EnvelopeDialogController::records() const {
    return *m_data.contacts();
}

bool EnvelopeDialogController::open() {
    // Resets the per-session state so that a reopened dialog starts clean. Clearing m_saved makes
    // the first refresh write the settings once, even when they did not change.
    m_offsets = {};
    m_nudging = false;
    m_held = false;
    m_page = 0;
    m_saveErrorShown = false;
    m_saved.reset();
    QString error;
    if (!m_report.loadLayout(&error)) {
        Prompt::current().error(error);
        return false;
    }
    // The names must be filled before useSettings(), which checks the stored printer index against
    // them.
    m_printerNames = m_printers.printerNames();
    useSettings(EnvelopeSettings::load());
    applyScope();
    refresh(Target::Both, false);
    return true;
}

void EnvelopeDialogController::close() {
    m_held = false;
    saveSettings();
}

// Puts settings into effect: printer, its papers, the stored paper, sizes, fonts, return address.
void EnvelopeDialogController::useSettings(const EnvelopeSettings& settings) {
    m_current = settings;
    // A stored printer outside the list (a printer removed since) falls back to the first one.
    if (m_current.printer < 0 || m_current.printer >= m_printerNames.size())
        m_current.printer = 0;
    fillPapers();
    // Validated against the paper list just filled for the chosen printer, not against the list
    // the index was stored for.
    m_current.envelope = EnvelopePapers::validIndex(m_papers, settings.envelope);
    // Values outside 0..2, the Scope range, fall back to Selected.
    if (m_current.whatToPrint < 0 || m_current.whatToPrint > 2)
        m_current.whatToPrint = 0;
    applyEnvelopeSize();
}

QString EnvelopeDialogController::printerName() const {
    // QStringList::value() gives an empty string for an index out of range, for example index 0
    // when no printer names are known.
    return m_printerNames.value(m_current.printer);
}

void EnvelopeDialogController::fillPapers() {
    const QString name = printerName();
    // The PDF printer gets the built-in envelope list. A real printer gets its own page sizes,
    // passed through EnvelopePapers::merged.
    m_papers = EnvelopePrinterList::isPdfPrinter(name)
                   ? EnvelopePapers::builtIn()
                   : EnvelopePapers::merged(EnvelopePapers::fromPageSizes(m_printers.papers(name)));
}

QStringList EnvelopeDialogController::paperNames() const {
    QStringList names;
    names.reserve(m_papers.size());
    for (const EnvelopePaper& paper : m_papers)
        names << paper.name;
    return names;
}

QPageSize EnvelopeDialogController::pageSize() const {
    const EnvelopePaper paper = m_papers.value(m_current.envelope);
    // A custom size is built portrait, with the short side as width. For example, 9.5 by 4.125
    // inches becomes a page 4.125 inches wide and 9.5 inches tall.
    if (!m_applied.custom && paper.id != QPageSize::Custom)
        return QPageSize(paper.id);
    return QPageSize(QSizeF(m_applied.heightIn, m_applied.widthIn), QPageSize::Inch, paper.name,
                     QPageSize::ExactMatch);
}

void EnvelopeDialogController::applyEnvelopeSize() {
    m_applied =
        EnvelopePapers::apply(m_papers.value(m_current.envelope), m_current.widthText, m_current.heightText);
    // For a named paper the boxes show that paper's own size and any typed text is replaced. For a
    // custom paper the typed text stays.
    if (!m_applied.custom) {
        m_current.widthText = m_applied.widthText;
        m_current.heightText = m_applied.heightText;
    }
    // The look is built from m_current as well, so each setter that changes fonts or the return
    // address goes through here.
    m_report.setLook(envelopeLook(m_current, m_applied, m_ppi));
}

void EnvelopeDialogController::choosePrinter(int index) {
    if (index < 0 || index >= m_printerNames.size())
        return;
    // The paper's name is taken before the list is rebuilt, so the same paper can be found by name
    // on the new printer's list.
    const QString paperName = m_papers.value(m_current.envelope).name;
    m_current.printer = index;
    fillPapers();
    m_current.envelope = EnvelopePapers::indexOfName(m_papers, paperName);
    applyEnvelopeSize();
    refresh(Target::Both, false);
}

void EnvelopeDialogController::choosePaper(int index) {
    if (index < 0 || index >= m_papers.size())
        return;
    // Offsets were set for the old size, so they start again from 0.
    m_offsets = {};
    m_current.envelope = index;
    applyEnvelopeSize();
    refresh(Target::Both, false);
}

void EnvelopeDialogController::setHeightText(const QString& text) {
    m_current.heightText = text;
    applyEnvelopeSize();
    refresh(Target::Both, false);
}

void EnvelopeDialogController::setWidthText(const QString& text) {
    m_current.widthText = text;
    applyEnvelopeSize();
    refresh(Target::Both, false);
}

void EnvelopeDialogController::setReturnAddress(const QString& text) {
    QString lines = text;
    // Turns CRLF into LF so that pasted lines do not keep a trailing '\r'. Empty text gives no
    // lines, not one empty line.
    lines.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    m_current.returnAddress = lines.isEmpty() ? QStringList() : lines.split(QLatin1Char('\n'));
    applyEnvelopeSize();
    refresh(Target::ReturnAddress, false);
}

void EnvelopeDialogController::setRecipientFont(const QFont& font) {
    m_current.recipientFont.font = font;
    applyEnvelopeSize();
    refresh(Target::Recipient, false);
}

void EnvelopeDialogController::setReturnFont(const QFont& font) {
    m_current.returnFont.font = font;
    applyEnvelopeSize();
    refresh(Target::ReturnAddress, false);
}

void EnvelopeDialogController::setScope(Scope scope) {
    m_current.whatToPrint = int(scope);
    applyScope();
    refresh(Target::Both, false);
}

// The job's record set: the filter of the chosen entry (or the search's), from its first record,
// and the widest line and tallest block over it.
void EnvelopeDialogController::applyScope() {
    Cursor& cursor = records();
    // While search matches are on, the filter the search set is left in place.
    if (!m_searchMatches) {
        switch (scope()) {
        case Scope::Selected:
            m_frame.setJobFilter(Filter::equals(Contact::RealPrint, true));
            break;
        case Scope::Category:
            m_frame.setJobFilter(m_frame.viewFilter());
            break;
        case Scope::All:
            m_frame.setJobFilter(Filter());
            break;
        }
    }
    // The record set changed, so the cursor and the page go back to the first record. The widths
    // and heights are measured again over the new set.
    cursor.first();
    m_page = 0;
    m_report.setMeasuredJob(EnvelopeMeasure::measureJob(cursor, m_current.recipientFont.font, m_ppi));
}

bool EnvelopeDialogController::refresh(Target target, bool quick) {
    setBusy(true);
    m_report.setOffsets(m_offsets);
    // With quick set, the blocks keep their sizes and are only moved.
    const bool fitted = m_report.place(target, quick);
    if (!fitted) {
        Prompt::current().message(EnvelopePlacement::NoFitMessage, Prompt::Buttons::Ok,
                                  Prompt::Icon::Warning);
        // Undo the change: the stored settings are the last ones that fitted.
        m_offsets = {};
        // useSettings() restores the printer, paper, size and look as well as the fonts and text.
        useSettings(EnvelopeSettings::load());
        m_report.setOffsets(m_offsets);
        // Stored settings that do not fit either (the job grew since) leave nothing to print.
        m_fits = m_report.place(Target::Both, false);
    } else {
        m_fits = true;
    }
    // Read back because placement may have pulled a block back inside an edge.
    m_offsets = m_report.offsets(); // corrected at an edge
    // After an undo, m_current equals what was loaded, so this save is usually skipped.
    saveSettings();
    setBusy(false);
    emit changed();
    return fitted;
}

void EnvelopeDialogController::saveSettings() {
    // Nudges and page turns refresh often and change nothing that is stored.
    if (m_saved && *m_saved == m_current)
        return;
    QString error;
    if (m_current.save(&error)) {
        m_saved = m_current;
        return;
    }
    if (m_saveErrorShown)
        return;
    m_saveErrorShown = true; // once a session: every refresh saves
    Prompt::current().error(error);
}

void EnvelopeDialogController::setBusy(bool busy) {
    if (busy == m_busy)
        return;
    m_busy = busy;
    emit busyChanged(busy);
}

int EnvelopeDialogController::pageCount() const {
    return records().recordCount();
}

QString EnvelopeDialogController::pageLabel() const {
    const int count = pageCount();
    // Gives "0 of 0" with no records, not "1 of 0".
    return QStringLiteral("%1 of %2").arg(count == 0 ? 0 : m_page + 1).arg(count);
}

void EnvelopeDialogController::goToPage(int page) {
    // Clamps to the record range. With 12 records, page 15 becomes 11 and page -1 becomes 0; with
    // none, the bound is qMax(0, -1) = 0.
    m_page = qBound(0, page, qMax(0, pageCount() - 1));
    refresh(Target::Both, true);
}

void EnvelopeDialogController::firstPage() {
    goToPage(0);
}

void EnvelopeDialogController::priorPage() {
    goToPage(m_page - 1);
}

void EnvelopeDialogController::nextPage() {
    goToPage(m_page + 1);
}

void EnvelopeDialogController::lastPage() {
    goToPage(pageCount() - 1);
}

void EnvelopeDialogController::pressNudge(Nudge button) {
    // The event processing in waitBetweenSteps() can deliver another press; that press returns
    // here without starting a second loop.
    if (m_nudging)
        return;
    m_nudging = true;
    m_held = true;
    // Runs until m_held is cleared, either by releaseNudge() during event processing or at once
    // after a reset button.
    for (int repetition = 0; m_held; ++repetition) {
        EnvelopePlacement::applyNudge(m_offsets, button, repetition);
        if (EnvelopePlacement::isResetButton(button))
            m_held = false;
        refresh(EnvelopePlacement::nudgeTarget(button), true);
        emit nudged(repetition);
        if (m_held)
            waitBetweenSteps();
    }
    m_nudging = false;
}

// Lets the window paint and see the mouse-up while the arrow is held.
void EnvelopeDialogController::waitBetweenSteps() {
    // Falls back to Clock::current() when no clock was set.
    Clock& clock = m_clock ? *m_clock : Clock::current();
    const QDateTime until = clock.now().addMSecs(NudgeRepeatMs);
    // Events are processed once before waiting, so the step just taken is painted. The loop then
    // waits in 5 ms slices until 50 ms have passed or the button is released; a release at 20 ms
    // ends the wait early.
    QCoreApplication::processEvents();
    while (m_held && clock.now() < until) {
        clock.sleepMs(5);
        QCoreApplication::processEvents();
    }
}

void EnvelopeDialogController::paintPreview(QPainter& painter, double scale) const {
    const int count = pageCount();
    // qMin keeps the shown record inside the range if the job shrank after m_page was set.
    const QStringList lines =
        count == 0 ? QStringList() : EnvelopeRecords::recipientLinesAt(records(), qMin(m_page, count - 1));
    // The report paints at the device's resolution; the preview shows dialog pixels, scaled.
    const double deviceDpi = painter.device() ? painter.device()->logicalDpiX() : m_ppi;
    painter.save();
    painter.scale(scale * m_ppi / deviceDpi, scale * m_ppi / deviceDpi);
    m_report.paintEnvelope(painter, lines);
    painter.restore();
}

} // namespace ks
