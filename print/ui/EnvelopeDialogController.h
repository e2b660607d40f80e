#pragma once

#include "print/listings/EnvelopePapers.h"
#include "print/listings/EnvelopeReport.h"
#include "print/listings/EnvelopeSettings.h"

#include <QFont>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QStringList>
#include <optional>

class QPainter;

namespace ks {

class Clock;
class ContactStore;
class Cursor;
class EnvelopePrinterList;
class JobFrame;
class ViewHost;

// The envelope dialog's state and rules, without widgets: the stored settings, the printer and
// paper lists, the job's record set, the placement of both blocks with the fit test and its undo,
// the nudge loop and the envelope shown.
class EnvelopeDialogController : public QObject {
    Q_OBJECT
public:
    using Target = EnvelopePlacement::RefreshTarget;
    using Nudge = EnvelopePlacement::NudgeButton;
    // "What to Print".
    enum class Scope { Selected = 0, Category = 1, All = 2 };

    EnvelopeDialogController(ContactStore& data, ViewHost& view, JobFrame& frame,
                             const EnvelopePrinterList& printers, QObject* parent = nullptr);
    ~EnvelopeDialogController() override;

    // The search dialog's envelopes keep the job filter the search marks set.
    void setSearchMatches(bool on) { m_searchMatches = on; }
    bool searchMatches() const { return m_searchMatches; }
    // Dialog pixels per inch: the unit of the offsets and of placement.
    void setPixelsPerInch(int ppi) { m_ppi = ppi > 0 ? ppi : EnvelopePlacement::StandardPpi; }
    int pixelsPerInch() const { return m_ppi; }
    // The waits between nudge steps go through this clock (Clock::current() unless set).
    void setClock(Clock* clock) { m_clock = clock; }
    // Time between two steps of a held arrow.
    static constexpr int NudgeRepeatMs = 50;

    // Loads the layout and the stored settings, applies the what-to-print choice and places both
    // blocks for the first envelope. False after showing why the envelopes cannot be laid out.
    bool open();
    // Saves the settings (the last ones that fitted).
    void close();

    QStringList printerNames() const { return m_printerNames; }
    int printerIndex() const { return m_current.printer; }
    QString printerName() const;
    void choosePrinter(int index);

    QStringList paperNames() const;
    int paperIndex() const { return m_current.envelope; }
    void choosePaper(int index);
    // The height and width boxes are editable only for a custom paper; text that is not a number
    // counts as 0.
    bool customPaper() const { return m_applied.custom; }
    QString heightText() const { return m_current.heightText; }
    QString widthText() const { return m_current.widthText; }
    void setHeightText(const QString& text);
    void setWidthText(const QString& text);
    // The envelope as laid out: width (the long side) by height, in inches.
    QSizeF envelopeInches() const { return QSizeF(m_applied.widthIn, m_applied.heightIn); }
    // The chosen paper's size for a printer or PDF page, portrait.
    QPageSize pageSize() const;

    QString returnAddress() const { return m_current.returnAddress.join(QLatin1Char('\n')); }
    void setReturnAddress(const QString& text);
    QFont recipientFont() const { return m_current.recipientFont.font; }
    QFont returnFont() const { return m_current.returnFont.font; }
    // The colours the font files keep beside the fonts.
    QColor recipientColor() const { return m_current.recipientFont.color; }
    QColor returnColor() const { return m_current.returnFont.color; }
    void setRecipientFont(const QFont& font);
    void setReturnFont(const QFont& font);

    Scope scope() const { return Scope(m_current.whatToPrint); }
    void setScope(Scope scope);

    // The envelope shown, from 0, and how many the job prints.
    int page() const { return m_page; }
    int pageCount() const;
    QString pageLabel() const; // "3 of 12"
    void firstPage();
    void priorPage();
    void nextPage();
    void lastPage();

    QPoint recipientOffset() const { return m_offsets.recipient; }
    QPoint returnOffset() const { return m_offsets.returnAddress; }
    QRect recipientRect() const { return m_report.recipientRect(); }
    QRect returnRect() const { return m_report.returnRect(); }

    // Mouse down on an arrow: steps until releaseNudge() (a reset button stops after one step);
    // a press while a nudge runs is ignored.
    void pressNudge(Nudge button);
    void releaseNudge() { m_held = false; }
    bool nudging() const { return m_nudging; }

    // Places the target's blocks again, in full or keeping their sizes. A block that does not fit
    // is reported, the offsets go back to 0 and the stored settings (the last that fitted) come
    // back; false then.
    bool refresh(Target target, bool quick);

    // False when not even the stored settings fit the job: nothing can be printed.
    bool fits() const { return m_fits; }

    // Paints the envelope shown, `scale` times its size in dialog pixels.
    void paintPreview(QPainter& painter, double scale) const;
    // The envelope report as placed now, over the job's records (the cursor under the job filter).
    const EnvelopeReport& report() const { return m_report; }
    Cursor& records() const;

signals:
    // The preview, the page label or a setting shown changed.
    void changed();
    // A refresh started or ended (the dialog shows "Please Wait" when one lasts).
    void busyChanged(bool busy);
    // One nudge step was taken (repetitions counted from 0).
    void nudged(int repetition);

private:
    void useSettings(const EnvelopeSettings& settings);
    void saveSettings();
    void fillPapers();
    void applyEnvelopeSize();
    void applyScope();
    void waitBetweenSteps();
    void setBusy(bool busy);
    void goToPage(int page);

    ContactStore& m_data;
    ViewHost& m_view;
    JobFrame& m_frame;
    const EnvelopePrinterList& m_printers;
    Clock* m_clock = nullptr;
    int m_ppi = EnvelopePlacement::StandardPpi;
    bool m_searchMatches = false;

    QStringList m_printerNames;
    QVector<EnvelopePaper> m_papers;
    EnvelopeSettings m_current;
    std::optional<EnvelopeSettings> m_saved; // what the files hold, as this dialog last wrote them
    AppliedEnvelopeSize m_applied;
    EnvelopeReport m_report;
    EnvelopePlacement::EnvelopeOffsets m_offsets;

    int m_page = 0;
    bool m_nudging = false;
    bool m_held = false;
    bool m_busy = false;
    bool m_fits = false;
    bool m_saveErrorShown = false;
};

} // namespace ks
