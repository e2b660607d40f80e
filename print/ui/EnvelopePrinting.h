#pragma once

#include <QPageLayout>
#include <QPageSize>
#include <QPointF>
#include <QString>
#include <functional>

class QPagedPaintDevice;
class QPainter;
class QPrinter;
class QWidget;

namespace ks {

class EnvelopeDialogController;
struct ReportDocument;

// Sends pages to the chosen printer: the system's print dialog for a real printer, a file name for
// the PDF file printer. Envelope pages are moved by the printer's calibration offsets.
class EnvelopePrinting {
public:
    // "&Print" of the envelope dialog: every envelope of the job. False when nothing was printed
    // (cancelled, or after showing why).
    static bool printEnvelopes(const EnvelopeDialogController& envelopes, QWidget* parent);
    // The pages of a laid-out document, as they are (the calibration page).
    static bool printDocument(const ReportDocument& document, const QString& printerName,
                              const QString& title, QWidget* parent);

    // How a real printer is confirmed; the system's print dialog unless replaced (tests).
    using PrinterChooser = std::function<bool(QPrinter&, QWidget*)>;
    static void setPrinterChooser(PrinterChooser chooser);

private:
    using PagePainter = std::function<bool(QPainter&, QPagedPaintDevice&)>;
    static bool output(const QString& printerName, const QString& title, const QPageSize& size,
                       QPageLayout::Orientation orientation, const PagePainter& paint, QWidget* parent);
    static bool writePdf(const QString& fileName, const QString& title, const QPageSize& size,
                         QPageLayout::Orientation orientation, const PagePainter& paint);
};

} // namespace ks
