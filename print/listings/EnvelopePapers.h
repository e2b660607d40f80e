#pragma once

#include <QPageSize>
#include <QSizeF>
#include <QString>
#include <QVector>

namespace ks {

// One entry of a printer's paper list: its name and portrait size in millimetres (as
// QPrinterInfo::supportedPageSizes() gives them), and the page size id when known.
struct EnvelopePaper {
    QString name;
    QSizeF sizeMm; // portrait: width <= height; empty for a custom entry
    QPageSize::PageSizeId id = QPageSize::Custom;
    bool operator==(const EnvelopePaper&) const = default;
};

// The envelope size as the dialog applies it to the report.
struct AppliedEnvelopeSize {
    bool custom = false;     // the height and width boxes are enabled
    double widthIn = 0;      // landscape: the long side
    double heightIn = 0;     // the short side
    double bandHeightIn = 0; // the detail band: one envelope a page
    QString widthText;       // what the boxes show
    QString heightText;
};

namespace EnvelopePapers {

inline const QString PdfPrinterName = QStringLiteral("Print to PDF file");
inline const QString CustomName = QStringLiteral("Custom");

// The built-in envelope sizes (#10, #9, Monarch, DL, C4, C5, C6, B5) and "Custom": what the PDF
// file printer offers, #10 first.
QVector<EnvelopePaper> builtIn();
QVector<EnvelopePaper> fromPageSizes(const QList<QPageSize>& sizes);
// A printer's own list with the built-in envelope sizes it lacks appended (matched by size), and
// "Custom" when it has no custom entry.
QVector<EnvelopePaper> merged(const QVector<EnvelopePaper>& printerPapers);
// A paper is custom when its name, in upper case, contains "CUSTOM".
bool isCustom(const QString& name);
// Position of `name` in `papers`; 0 when absent (the first paper).
int indexOfName(const QVector<EnvelopePaper>& papers, const QString& name);
// The paper at a stored position; the first when the position is out of range.
int validIndex(const QVector<EnvelopePaper>& papers, int stored);

// Applying the envelope size: a custom paper takes the boxes' texts (letters count as 0) and its
// band is 0.01 in lower than the envelope; any other paper shows its own landscape size.
AppliedEnvelopeSize apply(const EnvelopePaper& paper, const QString& widthText, const QString& heightText);

} // namespace EnvelopePapers

} // namespace ks
