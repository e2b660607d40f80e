#pragma once

#include "print/engine/ReportPage.h"
#include "print/engine/TextMeasure.h"

#include <QVector>

namespace ks {

class ReportSource;

// Lays a report out into pages, a few records at a time so a preview can show the first page while
// the rest is still being laid out. Page numbers with the page count are resolved from the finished
// document (ReportDocument::textOf), which stands in for a second pass over the data.
class ReportLayouter {
public:
    ReportLayouter(const ReportLayout& layout, ReportSource& source);

    // Lays out up to `records` more records; true when the report is complete.
    bool layoutSome(int records);
    bool finished() const { return m_finished; }
    // Pages that will not change any more.
    int completedPages() const { return m_finished ? m_doc.pageCount() : qMax(0, m_doc.pageCount() - 1); }
    const ReportDocument& document() const { return m_doc; }
    ReportDocument takeDocument() { return std::move(m_doc); }

    static ReportDocument layoutAll(const ReportLayout& layout, ReportSource& source);

private:
    struct PreparedBand {
        const ReportBand* band = nullptr;
        QVector<int> styles; // per element
        QVector<int> fields; // per element: the source's field index, -1 for none
    };
    PreparedBand prepare(const ReportBand& band);
    int styleFor(const ReportElement& e);

    void start();
    void newPage();
    void finishPage();
    double contentBottom() const;
    // Places a band at (x, y) of the current page and returns its printed height.
    double place(const PreparedBand& band, const QVector<ReportElement>& elements, double x, double y,
                 double maxHeight);
    double printedHeight(const PreparedBand& band, const QVector<ReportElement>& elements, double* growth);
    QString elementText(const PreparedBand& band, const QVector<ReportElement>& elements, int i) const;
    void placeFlowBand(const PreparedBand& band);
    void placeDetail();
    void closeGroup();

    ReportLayout m_layout;
    ReportSource& m_source;
    TextMeasure m_measure;
    ReportDocument m_doc;
    PreparedBand m_title, m_pageHeader, m_groupHeader, m_detail, m_groupFooter, m_pageFooter;
    int m_groupFieldIndex = -1;
    QString m_groupValue;
    bool m_groupStarted = false;
    QVector<double> m_columns;
    QVector<ReportElement> m_detailCopy;

    bool m_started = false;
    bool m_finished = false;
    bool m_haveRecord = false;
    double m_y = 0;
    int m_column = 0;
    double m_rowHeight = 0;
    bool m_pageHasBody = false;
};

} // namespace ks
