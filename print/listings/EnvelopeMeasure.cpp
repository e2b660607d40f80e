#include "print/listings/EnvelopeMeasure.h"

#include "print/listings/AddressBlock.h"
#include "print/listings/EnvelopePlacement.h"
#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

#include <QFontMetricsF>
#include <QHash>
#include <QImage>

namespace ks {

namespace {

// The address fields in the order the block reads them.
const QStringList& addressFields() {
    static const QStringList fields{Contact::FirstName,  Contact::LastName, Contact::AddressOne,
                                    Contact::AddressTwo, Contact::City,     Contact::State,
                                    Contact::Zip};
    return fields;
}

QStringList composeBlock(const QStringList& values) {
    return addressBlock([&values](const QString& field) {
        const int i = addressFields().indexOf(field);
        return i >= 0 && i < values.size() ? values.at(i) : QString();
    });
}

QImage deviceAt(int ppi) {
    QImage image(1, 1, QImage::Format_Mono);
    const int dpm = qRound(qMax(1, ppi) / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

// The walk of MeasureJob over composed blocks: each distinct line is measured once.
class JobMeasurer {
public:
    JobMeasurer(const QFont& font, int ppi) : m_metrics(font, ppi) {}

    void add(const QStringList& block) {
        ++m_job.records;
        int lines = 0;
        for (const QString& line : block) {
            if (line.trimmed().isEmpty())
                continue;
            ++lines;
            const double w = width(line);
            if (w > m_widest) {
                m_widest = w;
                m_job.widestLine = line;
            }
        }
        // Every line of one font is equally high, so the tallest block has the most lines.
        if (lines > m_tallest) {
            m_tallest = lines;
            m_job.tallestBlock.clear();
            for (const QString& line : block)
                if (!line.trimmed().isEmpty())
                    m_job.tallestBlock << line;
        }
    }
    MeasuredJob result() const { return m_job; }

private:
    double width(const QString& line) {
        auto it = m_widths.constFind(line);
        if (it != m_widths.constEnd())
            return *it;
        const double w = m_metrics.width(line);
        m_widths.insert(line, w);
        return w;
    }

    PixelTextMetrics m_metrics;
    QHash<QString, double> m_widths;
    MeasuredJob m_job;
    double m_widest = -1;
    int m_tallest = 0;
};

} // namespace

PixelTextMetrics::PixelTextMetrics(const QFont& font, int ppi) {
    const QImage device = deviceAt(ppi);
    m_metrics = std::make_unique<QFontMetricsF>(font, &device);
}

PixelTextMetrics::~PixelTextMetrics() = default;

double PixelTextMetrics::width(const QString& text) const {
    return text.isEmpty() ? 0 : m_metrics->horizontalAdvance(text);
}

double PixelTextMetrics::lineHeight() const {
    return m_metrics->height();
}

double PixelTextMetrics::leading() const {
    return m_metrics->leading();
}

namespace EnvelopeMeasure {

MeasuredJob measureBlocks(const QVector<QStringList>& blocks, const QFont& font, int ppi) {
    JobMeasurer measurer(font, ppi);
    for (const QStringList& block : blocks)
        measurer.add(block);
    return measurer.result();
}

MeasuredJob measureJob(Dataset& records, const QFont& font, int ppi) {
    JobMeasurer measurer(font, ppi);
    if (auto* cursor = dynamic_cast<Cursor*>(&records); cursor && cursor->table()) {
        // The view's rows a batch at a time, only the address fields: the cursor doesn't move.
        QList<int> fields;
        for (const QString& f : addressFields())
            fields << cursor->table()->fieldIndex(f);
        if (fields.contains(-1))
            return measurer.result();
        const int count = cursor->viewCount();
        constexpr int batch = 4096;
        for (int start = 0; start < count; start += batch) {
            QVector<RowId> ids;
            for (int row = start; row < qMin(count, start + batch); ++row)
                ids << cursor->rowIdAt(row);
            for (const QStringList& values : cursor->table()->readTexts(ids, fields))
                if (!values.isEmpty())
                    measurer.add(composeBlock(values));
        }
        return measurer.result();
    }
    QList<int> fields;
    for (const QString& f : addressFields())
        fields << records.fieldIndex(f);
    for (records.first(); !records.eof(); records.next()) {
        QStringList values;
        for (int f : fields)
            values << (f >= 0 ? records.asString(f) : QString());
        measurer.add(composeBlock(values));
    }
    return measurer.result();
}

QSize recipientBlockSize(const MeasuredJob& job, const QFont& font, int ppi) {
    const PixelTextMetrics metrics(font, ppi);
    return EnvelopePlacement::recipientSize(metrics.width(job.widestLine),
                                            metrics.lineHeight() * job.tallestBlock.size());
}

QSize returnAddressBlockSize(const QStringList& lines, const QFont& font, int ppi) {
    const PixelTextMetrics metrics(font, ppi);
    double widest = 0;
    double height = 0;
    for (const QString& line : lines) {
        if (line.isEmpty())
            continue;
        widest = qMax(widest, metrics.width(line));
        // The built-in layout has no leading between lines.
        height += metrics.lineHeight();
    }
    return EnvelopePlacement::returnAddressSize(widest, height);
}

} // namespace EnvelopeMeasure

} // namespace ks
