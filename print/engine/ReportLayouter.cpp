/*
 * Turns a ReportLayout and a ReportSource of records into a ReportDocument of pages that hold
 * positioned display items. The constructor prepares each band once, collecting its element styles
 * into the document and looking up the source index of each bound field. layoutSome then runs the
 * pass in slices: the first call places the title and the first page header, each record may close
 * one group and open the next before its detail is placed, and the end closes the last group and
 * places the last footer. m_y, m_column and m_rowHeight are the shared position that newPage,
 * placeFlowBand and placeDetail advance, and every band is drawn by place, which grows stretched
 * memos and cuts what falls below the space allowed.
 */
#include "print/engine/ReportLayouter.h"

#include "print/engine/ReportSource.h"

#include <QLocale>

namespace ks {

namespace {

// Memo and field texts with the line ends of any system, as lines separated by "\n".
QString normalizedLines(QString text) {
    // Order matters: replacing "\r\n" first turns a Windows line end into one "\n" rather than
    // two.
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return text;
}

// Gives a rectangle of zero height or width along one side of box. For example, a box at (10, 5)
// of size 40 by 8 with edge Top gives (10, 5) to (50, 5).
QRectF lineAlong(const QRectF& box, LineEdge edge) {
    switch (edge) {
    case LineEdge::Top:
        return QRectF(box.topLeft(), box.topRight());
    case LineEdge::Bottom:
        return QRectF(box.bottomLeft(), box.bottomRight());
    case LineEdge::Left:
        return QRectF(box.topLeft(), box.bottomLeft());
    case LineEdge::Right:
        break;
    }
    return QRectF(box.topRight(), box.bottomRight());
}

} // namespace

// Styles are collected here for every band before any page is laid out, so each style index stays
// fixed for the whole pass. The print time is taken once, so every print date item shows the same
// time.
ReportLayouter::ReportLayouter(const ReportLayout& layout, ReportSource& source)
    : m_layout(layout), m_source(source) {
    m_doc.pageSize = m_layout.pageSize();
    m_doc.landscape = m_layout.landscape;
    m_doc.printed = QDateTime::currentDateTime();
    m_title = prepare(m_layout.title);
    m_pageHeader = prepare(m_layout.pageHeader);
    m_groupHeader = prepare(m_layout.groupHeader);
    m_detail = prepare(m_layout.detail);
    m_groupFooter = prepare(m_layout.groupFooter);
    m_pageFooter = prepare(m_layout.pageFooter);
    if (!m_layout.groupField.isEmpty())
        m_groupFieldIndex = m_source.fieldIndex(m_layout.groupField);
    m_columns = m_layout.columnLefts;
    if (m_columns.isEmpty())
        m_columns << m_layout.marginLeft;
}

// Runs layoutSome in slices of 1000 records until it reports the end.
ReportDocument ReportLayouter::layoutAll(const ReportLayout& layout, ReportSource& source) {
    ReportLayouter layouter(layout, source);
    while (!layouter.layoutSome(1000)) {
    }
    return layouter.takeDocument();
}

// Gives the index of an equal style already in m_doc.styles, adding the style only when none
// matches, so elements that look alike share one entry.
int ReportLayouter::styleFor(const ReportElement& e) {
    const DisplayStyle style{e.font, e.color, e.fill, e.penWidth};
    const int found = int(m_doc.styles.indexOf(style));
    if (found >= 0)
        return found;
    m_doc.styles << style;
    return int(m_doc.styles.size() - 1);
}

// styles and fields run parallel to band.elements, index for index; fields holds -1 for elements
// that are not bound to a field.
ReportLayouter::PreparedBand ReportLayouter::prepare(const ReportBand& band) {
    PreparedBand p;
    p.band = &band;
    for (const ReportElement& e : band.elements) {
        p.styles << styleFor(e);
        const bool bound = e.kind == ElementKind::Field || e.kind == ElementKind::Memo;
        p.fields << (bound ? m_source.fieldIndex(e.field) : -1);
    }
    return p;
}

// Texts and pictures give their own text. A bound field gives the current record's text, or the
// element's own text when the field index is -1; value(i, -1) also covers a composed detail with
// more elements than were prepared. Page number values give an empty string here because they are
// resolved per page.
QString ReportLayouter::elementText(const PreparedBand& band, const QVector<ReportElement>& elements,
                                    int i) const {
    const ReportElement& e = elements.at(i);
    switch (e.kind) {
    case ElementKind::Text:
        return e.text;
    case ElementKind::Field:
    case ElementKind::Memo: {
        // A composed detail sets its texts itself; a field left empty by it stays empty.
        const int field = band.fields.value(i, -1);
        return field >= 0 ? normalizedLines(m_source.text(field)) : normalizedLines(e.text);
    }
    case ElementKind::SystemValue:
        return e.systemValue == SystemValueKind::PrintDateTime
                   ? QLocale().toString(m_doc.printed, QLocale::ShortFormat)
                   : QString();
    default:
        return e.text;
    }
}

// The band's height plus the largest overflow of any stretched memo that has text. For example, a
// 10 mm band holding a 6 mm memo whose text needs 14 mm prints 18 mm tall; text shorter than its
// box never shrinks the band.
double ReportLayouter::printedHeight(const PreparedBand& band, const QVector<ReportElement>& elements,
                                     double* growth) {
    double grow = 0;
    for (int i = 0; i < elements.size(); ++i) {
        const ReportElement& e = elements.at(i);
        if (e.kind != ElementKind::Memo || !e.stretch)
            continue;
        const QString text = elementText(band, elements, i);
        if (text.isEmpty())
            continue;
        const double needed = m_measure.textHeight(e.font, text, e.box.width(), e.wordWrap);
        grow = qMax(grow, needed - e.box.height());
    }
    if (growth)
        *growth = grow;
    return band.band->height + grow;
}

// Appends the band's items to the last page at x, y and returns the height used, never more than
// maxHeight. Items that follow the band move down by the memo growth.
double ReportLayouter::place(const PreparedBand& band, const QVector<ReportElement>& elements, double x,
                             double y, double maxHeight) {
    double growth = 0;
    double height = printedHeight(band, elements, &growth);
    // A band taller than the space left (a very long memo on an empty page) is cut at the page's
    // edge rather than printed over the page footer.
    height = qMin(height, qMax(0.0, maxHeight));
    const double bottom = y + height;
    ReportPage& page = m_doc.pages.last();
    for (int i = 0; i < elements.size(); ++i) {
        const ReportElement& e = elements.at(i);
        QRectF box = e.box.translated(x, y);
        if (e.followBand)
            box.translate(0, growth);
        DisplayItem item;
        item.style = band.styles.at(i);
        item.align = e.align;
        switch (e.kind) {
        case ElementKind::Text:
        case ElementKind::Field:
        case ElementKind::SystemValue: {
            // Page number values carry no text; they leave the switch with only their kind set.
            if (e.kind == ElementKind::SystemValue && e.systemValue != SystemValueKind::PrintDateTime) {
                item.kind = e.systemValue == SystemValueKind::PageNumber ? DisplayItem::Kind::PageNumber
                                                                         : DisplayItem::Kind::PageOfCount;
                break;
            }
            item.text = elementText(band, elements, i);
            // Empty texts add no item.
            if (item.text.isEmpty())
                continue;
            // A field prints on one line; further lines are joined to it rather than lost.
            item.text.replace(QLatin1Char('\n'), QLatin1Char(' '));
            if (e.autoSize)
                box.setWidth(m_measure.width(e.font, item.text));
            break;
        }
        case ElementKind::Memo:
            item.kind = DisplayItem::Kind::Memo;
            item.wrap = e.wordWrap;
            item.text = elementText(band, elements, i);
            if (item.text.isEmpty())
                continue;
            if (e.stretch)
                box.setHeight(
                    qMax(box.height(), m_measure.textHeight(e.font, item.text, box.width(), e.wordWrap)));
            // A memo is never taller than the band's cut bottom.
            box.setBottom(qMin(box.bottom(), bottom));
            break;
        case ElementKind::Line:
            item.kind = DisplayItem::Kind::Line;
            box = lineAlong(box, e.edge);
            break;
        case ElementKind::Rectangle:
            item.kind = DisplayItem::Kind::Rectangle;
            break;
        case ElementKind::Picture:
            item.kind = DisplayItem::Kind::Picture;
            item.text = e.text;
            break;
        }
        // Items that start more than 0.01 mm below the cut bottom are dropped unless they follow
        // the band.
        if (box.top() >= bottom + 0.01 && !e.followBand)
            continue; // cut off with the band
        item.box = box;
        page.items.push_back(std::move(item));
    }
    return height;
}

// Where the page footer begins. For example, 279.4 mm - 6.35 mm - 15 mm = 258.05 mm.
double ReportLayouter::contentBottom() const {
    return m_doc.pageSize.height() - m_layout.marginBottom - m_layout.pageFooter.height;
}

// Places the footer of the page being left, then starts a fresh page at the top margin and the
// first column with its page header. m_pageHasBody is false again, so the next flow band or detail
// is placed on this page even if it is too tall.
void ReportLayouter::newPage() {
    if (!m_doc.pages.isEmpty())
        finishPage();
    m_doc.pages.push_back(ReportPage());
    m_y = m_layout.marginTop;
    m_column = 0;
    m_rowHeight = 0;
    m_pageHasBody = false;
    if (m_layout.pageHeader.present())
        m_y += place(m_pageHeader, m_layout.pageHeader.elements, m_layout.marginLeft, m_y,
                     contentBottom() - m_y);
}

// The footer sits at a fixed place above the bottom margin, and its own height is the limit, so a
// stretched memo in it is cut instead of growing into the margin.
void ReportLayouter::finishPage() {
    if (!m_layout.pageFooter.present())
        return;
    const double top = m_doc.pageSize.height() - m_layout.marginBottom - m_layout.pageFooter.height;
    place(m_pageFooter, m_layout.pageFooter.elements, m_layout.marginLeft, top, m_layout.pageFooter.height);
}

// Pushes the first page directly instead of calling newPage, so no footer is placed and the title
// prints only here, above the page header.
void ReportLayouter::start() {
    m_started = true;
    m_haveRecord = m_source.first();
    m_doc.pages.push_back(ReportPage());
    m_y = m_layout.marginTop;
    if (m_layout.title.present())
        m_y += place(m_title, m_layout.title.elements, m_layout.marginLeft, m_y, contentBottom() - m_y);
    if (m_layout.pageHeader.present())
        m_y += place(m_pageHeader, m_layout.pageHeader.elements, m_layout.marginLeft, m_y,
                     contentBottom() - m_y);
}

// A partly filled row of detail columns is closed first, so the band starts below it at the left
// margin.
void ReportLayouter::placeFlowBand(const PreparedBand& band) {
    if (!band.band->present())
        return;
    if (m_column > 0) {
        m_y += m_rowHeight;
        m_column = 0;
        m_rowHeight = 0;
    }
    double needed = printedHeight(band, band.band->elements, nullptr);
    // A group heading stays with the first record under it.
    if (band.band == &m_layout.groupHeader)
        needed += m_layout.detail.height;
    // A new page is started only when this page already has body content; a band too tall for an
    // empty page is placed anyway and cut by place. The 1e-6 term absorbs rounding in the sums.
    if (m_y + needed > contentBottom() + 1e-6 && m_pageHasBody)
        newPage();
    m_y += place(band, band.band->elements, m_layout.marginLeft, m_y, contentBottom() - m_y);
    m_pageHasBody = true;
}

// Places one record's detail in the current column. A composing source fills a fresh copy of the
// detail elements for each record.
void ReportLayouter::placeDetail() {
    const QVector<ReportElement>* elements = &m_layout.detail.elements;
    if (m_source.composesDetail()) {
        m_detailCopy = m_layout.detail.elements;
        m_source.composeDetail(m_detailCopy, m_measure);
        elements = &m_detailCopy;
    }
    // Fit is checked only at the start of a row; later columns share the row's top. For example,
    // with column lefts of 6.35 and 110 mm and a 30 mm detail, two records fill one row before m_y
    // moves down by 30.
    if (m_column == 0) {
        const double height = printedHeight(m_detail, *elements, nullptr);
        if (m_y + height > contentBottom() + 1e-6 && m_pageHasBody)
            newPage();
    }
    const double placed = place(m_detail, *elements, m_columns.at(m_column), m_y, contentBottom() - m_y);
    m_rowHeight = qMax(m_rowHeight, placed);
    m_pageHasBody = true;
    if (++m_column == m_columns.size()) {
        m_y += m_rowHeight;
        m_column = 0;
        m_rowHeight = 0;
    }
}

void ReportLayouter::closeGroup() {
    placeFlowBand(m_groupFooter);
}

// Places at most records records and returns true once all are placed; later calls return true at
// once. A change in the group field's text closes the open group and opens a new one, and the
// first record always opens one.
bool ReportLayouter::layoutSome(int records) {
    if (m_finished)
        return true;
    if (!m_started)
        start();
    for (int n = 0; n < records && m_haveRecord; ++n) {
        if (!m_layout.groupField.isEmpty()) {
            const QString value = m_source.text(m_groupFieldIndex);
            if (!m_groupStarted || value != m_groupValue) {
                if (m_groupStarted)
                    closeGroup();
                m_groupValue = value;
                m_groupStarted = true;
                placeFlowBand(m_groupHeader);
            }
        }
        placeDetail();
        m_haveRecord = m_source.next();
    }
    // When the records run out, the last group is closed, and the last page's footer is placed
    // after it.
    if (m_haveRecord)
        return false;
    if (m_groupStarted)
        closeGroup();
    finishPage();
    m_finished = true;
    return true;
}

} // namespace ks
