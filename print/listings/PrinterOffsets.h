#pragma once

#include "print/listings/PrintJob.h"

#include <QPointF>
#include <QSizeF>
#include <QString>

namespace ks {

// How far a printer puts its pages off, per printer name, in millimetres (positive: right and
// down), kept in KESTRUM.INI. Envelope and label pages sent to that printer are moved back by it;
// the preview is not.
namespace PrinterOffsets {

inline const QString Section = QStringLiteral("Printer Offsets");

// The printer's measured offset; (0, 0) when none is kept or the value is unreadable.
QPointF read(const QString& printerName);
// Keeps the offset (0, 0 removes the entry); false with the reason in `error`.
bool write(const QString& printerName, QPointF offsetMm, QString* error);
// The translation to paint that printer's pages with: the offset reversed.
QPointF correction(const QString& printerName);

// Where the calibration page's cross is drawn, from the paper's top left corner.
inline constexpr double CrossFromLeftMm = 50;
inline constexpr double CrossFromTopMm = 50;
// The calibration page: a cross at (50 mm, 50 mm), millimetre rulers along the top and left
// edges, and a line saying what to measure. `paperMm` is the portrait paper size.
PrintJob calibrationJob(const QSizeF& paperMm, bool landscape);

} // namespace PrinterOffsets

} // namespace ks
