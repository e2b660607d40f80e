/*
 * Supplies the dialog's printers from Qt's printer info, with the PDF file printer always added
 * last. That printer reports no papers, so the caller uses the built-in envelope sizes instead.
 */
#include "print/ui/EnvelopePrinterList.h"

#include "print/listings/EnvelopePapers.h"

#include <QPrinterInfo>

namespace ks {

QString EnvelopePrinterList::pdfPrinterName() {
    return EnvelopePapers::PdfPrinterName;
}

QStringList SystemPrinterList::printerNames() const {
    QStringList names = QPrinterInfo::availablePrinterNames();
    names << pdfPrinterName();
    return names;
}

QList<QPageSize> SystemPrinterList::papers(const QString& printerName) const {
    if (isPdfPrinter(printerName))
        return {};
    return QPrinterInfo::printerInfo(printerName).supportedPageSizes();
}

} // namespace ks
