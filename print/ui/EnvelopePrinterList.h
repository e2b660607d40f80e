#pragma once

#include <QList>
#include <QPageSize>
#include <QStringList>

namespace ks {

// The printers the envelope dialog offers and the papers each one takes. The system's list comes
// from CUPS; tests give a fixed one so that no printer needs to be installed.
class EnvelopePrinterList {
public:
    virtual ~EnvelopePrinterList() = default;
    virtual QStringList printerNames() const = 0;
    // The printer's own papers; empty for the built-in PDF printer, which offers the envelope sizes.
    virtual QList<QPageSize> papers(const QString& printerName) const = 0;

    // The built-in printer that writes a PDF file instead of printing.
    static QString pdfPrinterName();
    static bool isPdfPrinter(const QString& printerName) { return printerName == pdfPrinterName(); }
};

// The system's printers (CUPS), followed by the PDF file printer.
class SystemPrinterList : public EnvelopePrinterList {
public:
    QStringList printerNames() const override;
    QList<QPageSize> papers(const QString& printerName) const override;
};

} // namespace ks
