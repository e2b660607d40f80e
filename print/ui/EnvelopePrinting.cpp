/*
 * Turns a page-painting function into output on either a real printer or a PDF file. The two entry
 * points, envelopes and documents, each build a painter callback that starts a new page before
 * each page after the first. They hand that callback to output(), which either asks for a PDF file
 * name or shows the print chooser. The chooser is a replaceable function kept in a static.
 * writePdf() writes through a save file so that a failed job leaves no partial file.
 */
#include "print/ui/EnvelopePrinting.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "print/engine/ReportPainter.h"
#include "print/listings/PrinterOffsets.h"
#include "print/ui/EnvelopeDialogController.h"
#include "print/ui/EnvelopePrinterList.h"
#include "print/ui/ReportPreviewDialog.h"
#include "store/engine/Cursor.h"

#include <QDir>
#include <QPainter>
#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>
#include <QSaveFile>

namespace ks {

namespace {

EnvelopePrinting::PrinterChooser& chooser() {
    // Kept in a function-local static, so setPrinterChooser() replaces it for every later print.
    // Page ranges are turned off because every page is always printed.
    static EnvelopePrinting::PrinterChooser c = [](QPrinter& printer, QWidget* parent) {
        QPrintDialog dialog(&printer, parent);
        dialog.setOption(QAbstractPrintDialog::PrintPageRange, false);
        return dialog.exec() == QDialog::Accepted;
    };
    return c;
}

void setUpPage(QPagedPaintDevice& device, const QPageSize& size, QPageLayout::Orientation orientation) {
    // Zero margins, together with setFullPage(true), put page coordinates at the paper's edge.
    device.setPageLayout(QPageLayout(size, orientation, QMarginsF(0, 0, 0, 0)));
}

} // namespace

void EnvelopePrinting::setPrinterChooser(PrinterChooser c) {
    chooser() = std::move(c);
}

bool EnvelopePrinting::printEnvelopes(const EnvelopeDialogController& envelopes, QWidget* parent) {
    Cursor& records = envelopes.records();
    const int count = records.recordCount();
    // The fit is checked before the count, so a job that fits nothing shows the no-fit warning
    // even when it is empty.
    if (!envelopes.fits()) {
        Prompt::current().message(EnvelopePlacement::NoFitMessage, Prompt::Buttons::Ok,
                                  Prompt::Icon::Warning);
        return false;
    }
    if (count == 0) {
        Prompt::current().info(QStringLiteral("There are no envelopes to print."));
        return false;
    }
    const EnvelopeReport& report = envelopes.report();
    // One correction for the chosen printer, added to every envelope.
    const QPointF correction = PrinterOffsets::correction(envelopes.printerName());
    const PagePainter paint = [&](QPainter& painter, QPagedPaintDevice& device) {
        for (int row = 0; row < count; ++row) {
            // A failed new page stops the job, and output() then reports failure.
            if (row > 0 && !device.newPage())
                return false;
            report.paintEnvelope(painter, EnvelopeRecords::recipientLinesAt(records, row), correction);
        }
        return true;
    };
    // The page size is portrait, so the landscape orientation lays the envelope's long side
    // across.
    return output(envelopes.printerName(), QStringLiteral("Envelopes"), envelopes.pageSize(),
                  QPageLayout::Landscape, paint, parent);
}

bool EnvelopePrinting::printDocument(const ReportDocument& document, const QString& printerName,
                                     const QString& title, QWidget* parent) {
    if (document.pageCount() == 0)
        return false;
    const PagePainter paint = [&](QPainter& painter, QPagedPaintDevice& device) {
        ReportPainter pages(document);
        for (int p = 0; p < document.pageCount(); ++p) {
            if (p > 0 && !device.newPage())
                return false;
            pages.paint(painter, p);
        }
        return true;
    };
    // document.pageSize is read as millimetres.
    return output(printerName, title, QPageSize(document.pageSize, QPageSize::Millimeter),
                  QPageLayout::Portrait, paint, parent);
}

bool EnvelopePrinting::output(const QString& printerName, const QString& title, const QPageSize& size,
                              QPageLayout::Orientation orientation, const PagePainter& paint,
                              QWidget* parent) {
    if (EnvelopePrinterList::isPdfPrinter(printerName)) {
        // Suggests the title plus ".pdf" in the program directory. A cancelled dialog gives an
        // empty name and returns false with no message.
        const QString name = Prompt::current().saveFileName(
            QStringLiteral("Save as PDF"), QDir(programDirectory()).filePath(title + QStringLiteral(".pdf")),
            QStringLiteral("PDF files (*.pdf)|*.pdf"), QStringLiteral("pdf"));
        return !name.isEmpty() && writePdf(name, title, size, orientation, paint);
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(printerName);
    printer.setDocName(title);
    printer.setFullPage(true);
    setUpPage(printer, size, orientation);
    if (!chooser()(printer, parent))
        return false;
    QPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        ok = paint(painter, printer);
        // end() runs even when painting failed, and both results are combined.
        ok = painter.end() && ok;
    }
    return ReportPreviewDialog::checkPrinted(printer, ok);
}

// The whole file or none: written under a temporary name and renamed at the end.
bool EnvelopePrinting::writePdf(const QString& fileName, const QString& title, const QPageSize& size,
                                QPageLayout::Orientation orientation, const PagePainter& paint) {
    QSaveFile file(fileName);
    bool ok = file.open(QIODevice::WriteOnly);
    if (ok) {
        QPdfWriter writer(&file);
        writer.setTitle(title);
        writer.setCreator(QStringLiteral("Kestrum"));
        // Sets the painter's units at 600 per inch for every page.
        writer.setResolution(600);
        setUpPage(writer, size, orientation);
        QPainter painter;
        ok = painter.begin(&writer);
        if (ok) {
            ok = paint(painter, writer);
            ok = painter.end() && ok;
        }
        // Commits only when all painting succeeded. QSaveFile discards the temporary file when it
        // is destroyed uncommitted.
        ok = ok && file.commit();
    }
    if (!ok) {
        Prompt::current().error(QStringLiteral("The file \"%1\" could not be written: %2")
                                    .arg(QDir::toNativeSeparators(fileName), file.errorString()));
        return false;
    }
    return true;
}

} // namespace ks
