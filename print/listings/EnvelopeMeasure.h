#pragma once

#include <QFont>
#include <QSize>
#include <QStringList>
#include <QVector>
#include <memory>

class QFontMetricsF;

namespace ks {

class Dataset;

// What the envelope dialog sizes the recipient block from: the widest non-blank recipient line of
// the job and the non-blank lines of its tallest block (the first record with the most height).
struct MeasuredJob {
    QString widestLine;
    QStringList tallestBlock;
    int records = 0;
};

// Text measures in pixels of a device of `ppi` pixels per inch (the envelope dialog's), so sizes
// agree with the dialog's offsets; works without widgets.
class PixelTextMetrics {
public:
    PixelTextMetrics(const QFont& font, int ppi);
    ~PixelTextMetrics();
    double width(const QString& text) const;
    double lineHeight() const; // height of a line of text (ascent + descent)
    double leading() const;

private:
    std::unique_ptr<QFontMetricsF> m_metrics;
};

namespace EnvelopeMeasure {

// Walks the records (under the dataset's filter) and composes their recipient lines; a table
// cursor is read with one scan of its table and does not move, any other dataset is walked from
// its first record. Each distinct line that may be the widest is measured once.
MeasuredJob measureJob(Dataset& records, const QFont& font, int ppi);
// The same over blocks already composed (each block's lines, blank ones included).
MeasuredJob measureBlocks(const QVector<QStringList>& blocks, const QFont& font, int ppi);

// W and H of the sizing rules, measured in `font` at `ppi`.
QSize recipientBlockSize(const MeasuredJob& job, const QFont& font, int ppi);
QSize returnAddressBlockSize(const QStringList& lines, const QFont& font, int ppi);

} // namespace EnvelopeMeasure

} // namespace ks
