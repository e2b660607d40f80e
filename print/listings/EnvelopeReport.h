#pragma once

#include "print/engine/ReportLayout.h"
#include "print/engine/ReportPage.h"
#include "print/listings/EnvelopeFont.h"
#include "print/listings/EnvelopeMeasure.h"
#include "print/listings/EnvelopePlacement.h"
#include "print/listings/PrintJob.h"

#include <QImage>
#include <QStringList>

class QPainter;

namespace ks {

class Cursor;
class Dataset;

// How every envelope of a job looks, apart from its recipient: envelope size, fonts, return address.
struct EnvelopeLook {
    EnvelopePlacement::EnvelopeSize size;
    EnvelopeFont recipientFont = EnvelopeFont::defaultFont();
    EnvelopeFont returnFont = EnvelopeFont::defaultFont();
    QStringList returnAddress;
};

// The envelope report: the layout of "Templates/Envelopes/Envelope.rtm" with its two memos, the
// recipient block "ppMemo1" and the return address block "ppMemo2", sized and placed by the
// placement rules in dialog pixels and turned into millimetres for the page, so preview, PDF and
// paper agree. One page per record, landscape, no margins.
class EnvelopeReport {
public:
    EnvelopeReport();

    static QString layoutFile();
    // False with the engine's message naming the file when it is missing or is no envelope layout.
    bool loadLayout(QString* error);
    void setLayout(const ReportLayout& layout);
    const ReportLayout& baseLayout() const { return m_base; }

    void setLook(const EnvelopeLook& look);
    const EnvelopeLook& look() const { return m_look; }
    void setMeasuredJob(const MeasuredJob& job) { m_job = job; }
    const MeasuredJob& measuredJob() const { return m_job; }
    void setOffsets(const EnvelopePlacement::EnvelopeOffsets& offsets) { m_offsets = offsets; }
    const EnvelopePlacement::EnvelopeOffsets& offsets() const { return m_offsets; }

    // Places the target's blocks: in full (sized from the measured job, the return address and
    // the fonts, with the fit test) or quickly (sizes kept). False when a block does not fit; its
    // size and offsets are then left as they were. Offsets past an edge are corrected.
    bool place(EnvelopePlacement::RefreshTarget target, bool quick);
    QRect recipientRect() const { return m_recipientRect; } // dialog pixels
    QRect returnRect() const { return m_returnRect; }

    // The layout as placed: paper, landscape, margins 0, band, the two memos in millimetres.
    ReportLayout layout() const;
    // One envelope, laid out without the rest of the job (the live preview).
    ReportDocument envelopePage(const QStringList& recipientLines) const;
    // Paints one envelope with its top left corner at the painter's origin, at the device's
    // resolution; `offsetMm` moves it (a printer's calibration).
    void paintEnvelope(QPainter& painter, const QStringList& recipientLines,
                       QPointF offsetMm = QPointF()) const;
    // The envelope as the preview shows it: `zoom` of its size on a screen of `screenPpi`.
    QImage previewImage(const QStringList& recipientLines, double zoom, int screenPpi) const;

    // Every record of the dataset (under its filter, in its order) as one envelope.
    PrintJob job(Dataset& records) const;

private:
    ReportLayout m_base;
    EnvelopeLook m_look;
    MeasuredJob m_job;
    EnvelopePlacement::EnvelopeOffsets m_offsets;
    QRect m_recipientRect;
    QRect m_returnRect;
};

struct EnvelopeSettings;
struct AppliedEnvelopeSize;

// The look the stored settings give, on an envelope of the applied size, in pixels of `ppi`.
EnvelopeLook envelopeLook(const EnvelopeSettings& settings, const AppliedEnvelopeSize& size, int ppi);

namespace EnvelopeRecords {
inline const QString RecipientMemo = QStringLiteral("ppMemo1");
inline const QString ReturnMemo = QStringLiteral("ppMemo2");
// The recipient lines of the record at `row` of the cursor's view, without moving it.
QStringList recipientLinesAt(const Cursor& cursor, int row);
// The recipient lines of the dataset's current record.
QStringList recipientLines(const Dataset& records);
} // namespace EnvelopeRecords

} // namespace ks
