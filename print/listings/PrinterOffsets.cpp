#include "print/listings/PrinterOffsets.h"

#include "common/IniFile.h"
#include "print/listings/EnvelopeSettings.h"

#include <QDir>
#include <QRegularExpression>
#include <QtMath>

namespace ks::PrinterOffsets {

namespace {

// An offset beyond this is a typing slip, not a printer's feed.
constexpr double kMaxOffsetMm = 100;

// Characters that would end an INI key or start a section are written as %XX.
QString keyOf(const QString& printerName) {
    QString key;
    for (const QChar c : printerName) {
        if (c == QLatin1Char('=') || c == QLatin1Char('[') || c == QLatin1Char(']') ||
            c == QLatin1Char(';') || c == QLatin1Char('%') || c == QLatin1Char('\r') ||
            c == QLatin1Char('\n'))
            key += QStringLiteral("%%1").arg(c.unicode(), 2, 16, QLatin1Char('0')).toUpper();
        else
            key += c;
    }
    return key.trimmed();
}

QString mmText(double mm) {
    return QString::number(mm, 'g', 6);
}

ReportElement line(const QRectF& box, LineEdge edge, double penWidth = 0.5) {
    ReportElement e;
    e.kind = ElementKind::Line;
    e.box = box;
    e.edge = edge;
    e.penWidth = penWidth;
    return e;
}

ReportElement text(const QRectF& box, const QString& caption, double size,
                   TextAlign align = TextAlign::Left) {
    ReportElement e;
    e.kind = ElementKind::Memo;
    e.box = box;
    e.text = caption;
    e.font.pointSize = size;
    e.align = align;
    e.wordWrap = true;
    e.stretch = true;
    return e;
}

// Millimetre ticks along the top edge (horizontal) or the left edge, numbered every centimetre.
void addRuler(QVector<ReportElement>& elements, double length, bool horizontal) {
    for (int mm = 1; mm < int(length); ++mm) {
        const double tick = mm % 10 == 0 ? 8 : mm % 5 == 0 ? 5 : 3;
        elements << (horizontal ? line(QRectF(mm, 0, 0, tick), LineEdge::Left, 0.3)
                                : line(QRectF(0, mm, tick, 0), LineEdge::Top, 0.3));
        if (mm % 10 == 0) {
            const QString number = QString::number(mm / 10);
            elements << (horizontal ? text(QRectF(mm - 5, 9, 10, 4), number, 7, TextAlign::Center)
                                    : text(QRectF(9, mm - 1.8, 8, 4), number, 7));
        }
    }
}

} // namespace

QPointF read(const QString& printerName) {
    const IniFile ini(EnvelopeSettingsFiles::settingsPath());
    const QString value = ini.readString(Section, keyOf(printerName));
    const QStringList parts = value.split(QRegularExpression(QStringLiteral("[\\s,;]+")), Qt::SkipEmptyParts);
    if (parts.size() != 2)
        return {};
    bool okX = false;
    bool okY = false;
    const double x = parts.at(0).toDouble(&okX);
    const double y = parts.at(1).toDouble(&okY);
    if (!okX || !okY || !qIsFinite(x) || !qIsFinite(y) || qAbs(x) > kMaxOffsetMm || qAbs(y) > kMaxOffsetMm)
        return {};
    return {x, y};
}

bool write(const QString& printerName, QPointF offsetMm, QString* error) {
    const QString key = keyOf(printerName);
    if (key.isEmpty() || !qIsFinite(offsetMm.x()) || !qIsFinite(offsetMm.y()) ||
        qAbs(offsetMm.x()) > kMaxOffsetMm || qAbs(offsetMm.y()) > kMaxOffsetMm) {
        if (error)
            *error = QStringLiteral("A printer offset must be a number of millimetres between -%1 and %1.")
                         .arg(kMaxOffsetMm);
        return false;
    }
    IniFile ini(EnvelopeSettingsFiles::settingsPath());
    if (offsetMm.isNull())
        ini.deleteKey(Section, key);
    else
        ini.writeString(Section, key, mmText(offsetMm.x()) + QLatin1Char(' ') + mmText(offsetMm.y()));
    if (ini.save())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write \"%1\".").arg(QDir::toNativeSeparators(ini.path()));
    return false;
}

QPointF correction(const QString& printerName) {
    return -read(printerName);
}

PrintJob calibrationJob(const QSizeF& paperMm, bool landscape) {
    PrintJob job;
    job.title = QStringLiteral("Printer calibration");
    ReportLayout& layout = job.layout;
    layout.name = job.title;
    layout.paper = paperMm;
    layout.landscape = landscape;
    layout.marginLeft = layout.marginTop = layout.marginRight = layout.marginBottom = 0;
    const QSizeF page = layout.pageSize();
    layout.detail.height = qMax(1.0, page.height() - 0.1);
    QVector<ReportElement>& e = layout.detail.elements;
    addRuler(e, page.width(), true);
    addRuler(e, page.height(), false);
    const double x = CrossFromLeftMm;
    const double y = CrossFromTopMm;
    e << line(QRectF(x - 15, y, 30, 0), LineEdge::Top, 0.5)
      << line(QRectF(x, y - 15, 0, 30), LineEdge::Left, 0.5);
    const double textLeft = 20;
    const double textWidth = qMax(40.0, page.width() - 2 * textLeft);
    e << text(QRectF(textLeft, y + 20, textWidth, 30),
              QStringLiteral("Printer calibration. The centre of the cross should be 50 mm from the left "
                             "edge and 50 mm from the top edge of the paper. Measure both distances and "
                             "enter each less 50 mm as the horizontal and vertical offset (a cross too far "
                             "right or too low gives a positive offset). The rulers start at the paper's "
                             "edges as the program sees them; their numbers are centimetres."),
              10);
    job.source = std::make_unique<CallbackReportSource>([](bool first) { return first; },
                                                        [](QVector<ReportElement>&, TextMeasure&) {});
    return job;
}

} // namespace ks::PrinterOffsets
