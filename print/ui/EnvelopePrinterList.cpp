#include "print/ui/EnvelopePrinterList.h"

#include <QPrinterInfo>

namespace ks {

QString EnvelopePrinterList::pdfPrinterName() {
    return QStringLiteral("Print to PDF file");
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
