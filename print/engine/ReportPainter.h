#pragma once

#include "print/engine/ReportPage.h"

#include <QHash>
#include <QImage>
#include <QPointF>

class QPainter;
class QPaintDevice;

namespace ks {

// Paints laid-out pages onto any device: a PDF writer, a printer, an image for the preview.
class ReportPainter {
public:
    explicit ReportPainter(const ReportDocument& document) : m_doc(document) {}
    // Page `index` (from 0) with its top left corner at the painter's origin, at the device's own
    // resolution.
    void paint(QPainter& painter, int index);
    // Moves every page by this many millimetres (a printer's calibration); the preview passes none.
    void setOffset(QPointF offsetMm) { m_offset = offsetMm; }

private:
    const QImage& picture(const QString& file);
    const ReportDocument& m_doc;
    QHash<QString, QImage> m_pictures;
    QPointF m_offset;
};

// Writes the pages to a PDF file, whole or not at all; false with the reason in `error`.
// `offsetMm` moves every page (the calibration of the printer the file is meant for).
bool writeReportPdf(const ReportDocument& document, const QString& fileName, const QString& title,
                    QString* error, QPointF offsetMm = QPointF());

} // namespace ks
