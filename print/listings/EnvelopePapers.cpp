/*
 * Builds the paper lists the envelope dialog offers and turns the chosen paper into the inches it
 * applies. builtIn lists the fixed envelope table plus a custom entry, and fromPageSizes converts
 * a printer's page sizes into the same form. merged appends each built-in envelope that a
 * printer's list lacks, matching by page size id or by size within 1 mm either way round. apply
 * gives a custom paper the figures typed in the boxes, and any other paper its landscape size
 * rounded to 1/10000 in through inchesOf.
 */
#include "print/listings/EnvelopePapers.h"

#include "print/listings/EnvelopeSettings.h"

#include <QtMath>

namespace ks::EnvelopePapers {

namespace {

constexpr double kMmPerInch = 25.4;

// The envelope sizes at their exact figures (Qt's own table rounds #10 to 4.12 in).
struct KnownEnvelope {
    QPageSize::PageSizeId id;
    double width, height; // portrait, mm
};
constexpr double kIn = kMmPerInch;
// builtIn lists papers in this order, which puts #10 first.
constexpr KnownEnvelope kEnvelopes[] = {
    {QPageSize::Comm10E, 4.125 * kIn, 9.5 * kIn},
    {QPageSize::Envelope9, 3.875 * kIn, 8.875 * kIn},
    {QPageSize::EnvelopeMonarch, 3.875 * kIn, 7.5 * kIn},
    {QPageSize::EnvelopeDL, 110, 220},
    {QPageSize::EnvelopeC4, 229, 324},
    {QPageSize::EnvelopeC5, 162, 229},
    {QPageSize::EnvelopeC6, 114, 162},
    {QPageSize::EnvelopeB5, 176, 250},
};

// A table entry wins over the size the printer reports. `otherwise` is used for any id outside the
// table, QPageSize::Custom included.
QSizeF knownSize(QPageSize::PageSizeId id, const QSizeF& otherwise) {
    for (const KnownEnvelope& e : kEnvelopes)
        if (e.id == id)
            return QSizeF(e.width, e.height);
    return otherwise;
}

// The sides must be within 1 mm each, so a DL reported as 110.2 x 219.8 mm matches 110 x 220.
bool sameSize(const QSizeF& a, const QSizeF& b) {
    return qAbs(a.width() - b.width()) < 1 && qAbs(a.height() - b.height()) < 1;
}

// Inches to 1/10000 in: #10 stays 4.125 x 9.5, DL shows 4.3307 x 8.6614.
QSizeF inchesOf(const EnvelopePaper& paper) {
    const QSizeF mm = knownSize(paper.id, paper.sizeMm);
    // Example: DL width 110 mm / 25.4 = 4.330708 in; times 10000 that is 43307.08, which rounds to
    // 43307, giving 4.3307.
    const auto in = [](double v) { return qRound(v / kMmPerInch * 10000) / 10000.0; };
    return QSizeF(in(mm.width()), in(mm.height()));
}

} // namespace

QVector<EnvelopePaper> builtIn() {
    QVector<EnvelopePaper> papers;
    for (const KnownEnvelope& e : kEnvelopes)
        papers << EnvelopePaper{QPageSize::name(e.id), QSizeF(e.width, e.height), e.id};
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
    // When any printer entry already counts as custom, the built-in "Custom" is not added beside
    // it.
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
    // A paper with an empty size counts as custom even without "CUSTOM" in its name, since it has
    // no dimensions to apply.
    applied.custom = isCustom(paper.name) || paper.sizeMm.isEmpty();
    if (applied.custom) {
        applied.widthIn = inchesFromText(widthText);
        applied.heightIn = inchesFromText(heightText);
        // Example: a height of 4.125 in gives a band of 4.115 in, the EnvelopeSize defaults.
        applied.bandHeightIn = applied.heightIn - 0.01;
    } else {
        // Landscape: the long side runs across.
        const QSizeF in = inchesOf(paper);
        // Example: #10, kept portrait as 4.125 x 9.5, applies as width 9.5 and height 4.125.
        applied.widthIn = qMax(in.width(), in.height());
        applied.heightIn = qMin(in.width(), in.height());
        applied.bandHeightIn = applied.heightIn;
    }
    // The texts are rebuilt from the numbers, so a custom box shows what inchesFromText made of
    // its text.
    applied.widthText = inchesToText(applied.widthIn);
    applied.heightText = inchesToText(applied.heightIn);
    return applied;
}

} // namespace ks::EnvelopePapers
