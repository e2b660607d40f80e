#include "print/listings/EnvelopePapers.h"

#include "print/listings/EnvelopeSettings.h"

#include <QtMath>

namespace ks::EnvelopePapers {

namespace {

constexpr double kMmPerInch = 25.4;

EnvelopePaper paperOf(QPageSize::PageSizeId id) {
    const QPageSize size(id);
    return {size.name(), size.size(QPageSize::Millimeter), id};
}

bool sameSize(const QSizeF& a, const QSizeF& b) {
    return qAbs(a.width() - b.width()) < 1 && qAbs(a.height() - b.height()) < 1;
}

// Sizes defined in inches (#10: 4.125 x 9.5) keep their exact figures; millimetre sizes are
// converted to 1/10000 in.
QSizeF inchesOf(const EnvelopePaper& paper) {
    if (paper.id != QPageSize::Custom) {
        const QPageSize size(paper.id);
        if (size.definitionUnits() == QPageSize::Inch)
            return size.definitionSize();
    }
    const auto in = [](double mm) { return qRound(mm / kMmPerInch * 10000) / 10000.0; };
    return QSizeF(in(paper.sizeMm.width()), in(paper.sizeMm.height()));
}

} // namespace

QVector<EnvelopePaper> builtIn() {
    QVector<EnvelopePaper> papers;
    for (const auto id :
         {QPageSize::Comm10E, QPageSize::Envelope9, QPageSize::EnvelopeMonarch, QPageSize::EnvelopeDL,
          QPageSize::EnvelopeC4, QPageSize::EnvelopeC5, QPageSize::EnvelopeC6, QPageSize::EnvelopeB5})
        papers << paperOf(id);
    papers << EnvelopePaper{CustomName, QSizeF(), QPageSize::Custom};
    return papers;
}

QVector<EnvelopePaper> fromPageSizes(const QList<QPageSize>& sizes) {
    QVector<EnvelopePaper> papers;
    for (const QPageSize& size : sizes)
        if (size.isValid())
            papers << EnvelopePaper{size.name(), size.size(QPageSize::Millimeter), size.id()};
    return papers;
}

QVector<EnvelopePaper> merged(const QVector<EnvelopePaper>& printerPapers) {
    QVector<EnvelopePaper> papers = printerPapers;
    bool haveCustom = false;
    for (const EnvelopePaper& p : printerPapers)
        haveCustom = haveCustom || isCustom(p.name);
    for (const EnvelopePaper& envelope : builtIn()) {
        if (isCustom(envelope.name)) {
            if (!haveCustom)
                papers << envelope;
            continue;
        }
        bool present = false;
        for (const EnvelopePaper& p : printerPapers)
            present = present || (p.id == envelope.id && p.id != QPageSize::Custom) ||
                      sameSize(p.sizeMm, envelope.sizeMm) || sameSize(p.sizeMm.transposed(), envelope.sizeMm);
        if (!present)
            papers << envelope;
    }
    return papers;
}

bool isCustom(const QString& name) {
    return name.toUpper().contains(QStringLiteral("CUSTOM"));
}

int indexOfName(const QVector<EnvelopePaper>& papers, const QString& name) {
    for (int i = 0; i < papers.size(); ++i)
        if (papers.at(i).name == name)
            return i;
    return 0;
}

int validIndex(const QVector<EnvelopePaper>& papers, int stored) {
    return stored >= 0 && stored < papers.size() ? stored : 0;
}

AppliedEnvelopeSize apply(const EnvelopePaper& paper, const QString& widthText, const QString& heightText) {
    AppliedEnvelopeSize applied;
    applied.custom = isCustom(paper.name) || paper.sizeMm.isEmpty();
    if (applied.custom) {
        applied.widthIn = inchesFromText(widthText);
        applied.heightIn = inchesFromText(heightText);
        applied.bandHeightIn = applied.heightIn - 0.01;
    } else {
        // Landscape: the long side runs across.
        const QSizeF in = inchesOf(paper);
        applied.widthIn = qMax(in.width(), in.height());
        applied.heightIn = qMin(in.width(), in.height());
        applied.bandHeightIn = applied.heightIn;
    }
    applied.widthText = inchesToText(applied.widthIn);
    applied.heightText = inchesToText(applied.heightIn);
    return applied;
}

} // namespace ks::EnvelopePapers
