#include "print/listings/EnvelopeMeasure.h"

#include "print/listings/AddressBlock.h"
#include "print/listings/EnvelopePlacement.h"
#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"
#include "store/engine/RecordScan.h"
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
        const QStringList& fields = addressFields();
        for (int i = 0; i < fields.size(); ++i)
            if (field == fields.at(i))
                return values.at(i);
        return QString();
    });
}

bool isBlank(const QString& line) {
    for (const QChar c : line)
        if (!c.isSpace())
            return false;
    return true;
}

// Characters whose advances add up to the line's width up to kerning: no combining marks, no
// scripts that shape their letters.
bool isSimple(char16_t c) {
    return (c >= 0x20 && c < 0x300) || (c >= 0x370 && c < 0x483) || (c >= 0x48A && c < 0x530);
}

QImage deviceAt(int ppi) {
    QImage image(1, 1, QImage::Format_Mono);
    const int dpm = qRound(qMax(1, ppi) / 0.0254);
    image.setDotsPerMeterX(dpm);
    image.setDotsPerMeterY(dpm);
    return image;
}

// The walk of MeasureJob over composed blocks. Shaping every line of a large job costs seconds, so
// a line is first estimated from its characters' advances (exact but for kerning, which never
// changes a line by anything near the margin below); only lines that may be the widest are
// measured, each distinct one once.
class JobMeasurer {
public:
    JobMeasurer(const QFont& font, int ppi) : m_metrics(font, ppi), m_advances(0x530, -1) {}

    void add(const QStringList& block) {
        int lines = 0;
        for (const QString& line : block) {
            if (isBlank(line))
                continue;
            ++lines;
            const double estimate = this->estimate(line);
            if (estimate >= threshold(m_maxEstimate)) {
                m_candidates.push_back({line, estimate});
                m_maxEstimate = qMax(m_maxEstimate, estimate);
            }
        }
        // Every line of one font is equally high, so the tallest block has the most lines.
        if (lines > m_tallest) {
            m_tallest = lines;
            m_job.tallestBlock.clear();
            for (const QString& line : block)
                if (!isBlank(line))
                    m_job.tallestBlock << line;
        }
        ++m_job.records;
    }

    MeasuredJob result() {
        double widest = -1;
        for (const Candidate& c : std::as_const(m_candidates)) {
            if (c.estimate < threshold(m_maxEstimate))
                continue;
            const double w = exactWidth(c.line);
            // The first line in the job's order wins a tie, as a walk from the first record finds it.
            if (w > widest) {
                widest = w;
                m_job.widestLine = c.line;
            }
        }
        return m_job;
    }

private:
    struct Candidate {
        QString line;
        double estimate;
    };

    static double threshold(double maxEstimate) { return maxEstimate * 0.85 - 1; }

    double estimate(const QString& line) {
        double sum = 0;
        for (const QChar qc : line) {
            const char16_t c = qc.unicode();
            if (!isSimple(c))
                return exactWidth(line);
            double& advance = m_advances[c];
            if (advance < 0)
                advance = m_metrics.width(QString(qc));
            sum += advance;
        }
        return sum;
    }

    double exactWidth(const QString& line) {
        auto it = m_widths.constFind(line);
        if (it != m_widths.constEnd())
            return *it;
        const double w = m_metrics.width(line);
        m_widths.insert(line, w);
        return w;
    }

    PixelTextMetrics m_metrics;
    QVector<double> m_advances; // by character, -1 until measured
    QHash<QString, double> m_widths;
    QVector<Candidate> m_candidates;
    double m_maxEstimate = 0;
    MeasuredJob m_job;
    int m_tallest = 0;
};

// The index the cursor's view is ordered by, as the cursor itself works it out.
QString viewIndex(const Cursor& cursor) {
    if (!cursor.indexName().isEmpty() || cursor.indexFieldNames().isEmpty())
        return cursor.indexName();
    return cursor.table()->indexForFields(cursor.indexFieldNames().split(QLatin1Char(';')));
}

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
    QStringList values;
    for (int i = 0; i < addressFields().size(); ++i)
        values << QString();
    auto* cursor = dynamic_cast<Cursor*>(&records);
    const QString index = cursor && cursor->table() ? viewIndex(*cursor) : QString();
    if (cursor && cursor->table() && (!index.isEmpty() || cursor->indexFieldNames().isEmpty())) {
        // One statement over the view, in its order: the cursor doesn't move and no view rows
        // are looked up one by one.
        QList<int> fields;
        for (const QString& f : addressFields())
            fields << cursor->table()->fieldIndex(f);
        const auto scan =
            cursor->table()->scanRecords(cursor->filtered() ? cursor->filter() : Filter(), index);
        RowId id = 0;
        QVector<QVariant> record;
        while (scan && scan->next(id, record)) {
            for (int i = 0; i < fields.size(); ++i)
                values[i] = fields.at(i) >= 0 ? record.value(fields.at(i)).toString() : QString();
            measurer.add(composeBlock(values));
        }
        return measurer.result();
    }
    QList<int> fields;
    for (const QString& f : addressFields())
        fields << records.fieldIndex(f);
    for (records.first(); !records.eof(); records.next()) {
        for (int i = 0; i < fields.size(); ++i)
            values[i] = fields.at(i) >= 0 ? records.asString(fields.at(i)) : QString();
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
