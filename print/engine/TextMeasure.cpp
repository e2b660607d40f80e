/*
 * Measures text in millimetres against one 1200 dpi monochrome image, so results don't follow the
 * screen's resolution. Metrics are cached per report font, and every result converts dots to mm by
 * 25.4 / 1200.
 */
#include "print/engine/TextMeasure.h"

#include "print/engine/ReportPage.h"

#include <QImage>

namespace ks {

namespace {
constexpr double kDotsPerInch = 1200;

QPaintDevice& measuringDevice() {
    // Only the image's resolution matters to the metrics. It is built once, on first use.
    static QImage device = [] {
        QImage image(1, 1, QImage::Format_Mono);
        image.setDotsPerMeterX(qRound(kDotsPerInch / 0.0254));
        image.setDotsPerMeterY(qRound(kDotsPerInch / 0.0254));
        return image;
    }();
    return device;
}
} // namespace

struct TextMeasure::Entry {
    ReportFont font;
    QFontMetricsF metrics;
};

TextMeasure::TextMeasure() = default;
TextMeasure::~TextMeasure() = default;

const QFontMetricsF& TextMeasure::metrics(const ReportFont& font) {
    // Entries are held by shared_ptr, so a returned reference survives the vector growing.
    for (const auto& e : m_entries)
        if (e->font == font)
            return e->metrics;
    m_entries.push_back(
        std::make_shared<Entry>(Entry{font, QFontMetricsF(toQFont(font), &measuringDevice())}));
    return m_entries.back()->metrics;
}

double TextMeasure::width(const ReportFont& font, const QString& text) {
    if (text.isEmpty())
        return 0;
    return metrics(font).horizontalAdvance(text) * 25.4 / kDotsPerInch;
}

double TextMeasure::lineHeight(const ReportFont& font) {
    return metrics(font).lineSpacing() * 25.4 / kDotsPerInch;
}

double TextMeasure::textHeight(const ReportFont& font, const QString& text, double widthMm, bool wrap) {
    if (!wrap)
        return lineHeight(font) * (text.count(QLatin1Char('\n')) + 1);
    const double px = widthMm * kDotsPerInch / 25.4;
    // The 1e9 height leaves room for any number of lines; only the width breaks them.
    const QRectF r = metrics(font).boundingRect(QRectF(0, 0, px, 1e9), Qt::TextWordWrap, text);
    return r.height() * 25.4 / kDotsPerInch;
}

} // namespace ks
