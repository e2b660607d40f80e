#pragma once

#include "print/engine/ReportLayout.h"

#include <QFontMetricsF>
#include <QVector>
#include <memory>

namespace ks {

// Text widths and line heights in millimetres, as the text prints on paper (measured on a device of
// high resolution, so the screen's hinting doesn't change where auto-sized elements end).
class TextMeasure {
public:
    TextMeasure();
    ~TextMeasure();
    double width(const ReportFont& font, const QString& text);
    double lineHeight(const ReportFont& font);
    // Height of a memo's text: its lines, each broken further at word ends when `wrap` is set.
    double textHeight(const ReportFont& font, const QString& text, double widthMm, bool wrap);

private:
    const QFontMetricsF& metrics(const ReportFont& font);
    struct Entry;
    QVector<std::shared_ptr<Entry>> m_entries;
};

} // namespace ks
