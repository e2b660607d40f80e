/*
 * Draws fixed-width sample rows under a character ruler and lets the mouse add, drag and delete
 * field breaks, which stay a sorted list of positions from 1 with no duplicates. The scroll bars
 * feed setHorizontalOffset and setTopRow, and columnAt and pointForColumn convert between pixels
 * and character positions using kMargin and the width of "0" in the fixed font. A press adds a
 * break or picks one to drag by its index in m_dragging, a move re-sorts and follows it, a release
 * ends the drag and a double click removes it. Mouse edits emit breaksChanged; setRows and
 * setBreaks do not.
 */
#include "import/wizard/ColumnBreakEditor.h"

#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>

namespace ks {

namespace {
constexpr int kMargin = 4;
}

ColumnBreakEditor::ColumnBreakEditor(QWidget* parent) : QWidget(parent) {
    // A fixed font gives every character the same advance, so character i starts at kMargin + i *
    // charWidth().
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setMouseTracking(false);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    setMinimumHeight(rulerHeight() + kVisibleRows * lineHeight() + 2 * kMargin);
}

QSize ColumnBreakEditor::sizeHint() const {
    return {380, rulerHeight() + kVisibleRows * lineHeight() + 2 * kMargin};
}

int ColumnBreakEditor::charWidth() const {
    // At least 1, so visibleColumns and columnAt never divide by zero.
    return qMax(1, fontMetrics().horizontalAdvance(QLatin1Char('0')));
}
int ColumnBreakEditor::lineHeight() const {
    return fontMetrics().height();
}
int ColumnBreakEditor::rulerHeight() const {
    // One text line for the ruler numbers plus 12 pixels for the ticks (up to 6 long) and the
    // break arrows (7 high), both drawn up from rh - 2.
    return fontMetrics().height() + 12;
}

int ColumnBreakEditor::visibleColumns() const {
    // For example, a width of 380 with 8-pixel characters gives (380 - 8) / 8 = 46 columns.
    return qMax(1, (width() - 2 * kMargin) / charWidth());
}

void ColumnBreakEditor::setRows(const QStringList& rows) {
    m_rows = rows;
    // Keeps the top row inside the new list so a shorter list does not start past its end; an
    // empty list gives 0.
    m_topRow = qBound(0, m_topRow, qMax(0, int(m_rows.size()) - 1));
    update();
}

void ColumnBreakEditor::setBreaks(const QList<int>& breaks) {
    m_breaks = breaks;
    // Sorted, duplicates dropped, then positions below 1 removed: {12, 0, 5, 12} becomes {5, 12}.
    std::sort(m_breaks.begin(), m_breaks.end());
    m_breaks.erase(std::unique(m_breaks.begin(), m_breaks.end()), m_breaks.end());
    m_breaks.removeIf([](int b) { return b < 1; });
    update();
}

void ColumnBreakEditor::setHorizontalOffset(int characters) {
    m_offset = qBound(0, characters, kColumns);
    update();
}

void ColumnBreakEditor::setTopRow(int row) {
    m_topRow = qMax(0, row);
    update();
}

QPoint ColumnBreakEditor::pointForColumn(int column) const {
    return {kMargin + (column - m_offset) * charWidth(), rulerHeight() + lineHeight()};
}

int ColumnBreakEditor::columnAt(int x) const {
    // Rounds to the nearest character boundary: with offset 0 and 8-pixel characters, x = 33 gives
    // 29 / 8 = 3.6, so column 4.
    return m_offset + qRound(double(x - kMargin) / charWidth());
}

void ColumnBreakEditor::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const int cw = charWidth();
    const int lh = lineHeight();
    const int rh = rulerHeight();
    const int columns = visibleColumns();
    const QFontMetrics fm = fontMetrics();

    // Ruler: a tick at every position, a longer one at every fifth, the number above every tenth.
    p.setPen(palette().color(QPalette::Text));
    for (int i = 0; i <= columns; ++i) {
        const int pos = m_offset + i;
        const int x = kMargin + i * cw;
        const int len = pos % 5 == 0 ? 6 : 3;
        p.drawLine(x, rh - 2 - len, x, rh - 2);
        // No label at position 0, whose number would sit against the left edge.
        if (pos % 10 == 0 && pos > 0) {
            const QString n = QString::number(pos);
            p.drawText(x - fm.horizontalAdvance(n) / 2, fm.ascent(), n);
        }
    }
    p.drawLine(kMargin, rh - 2, width() - kMargin, rh - 2);

    // Rows from the vertical scroll position, shifted by the horizontal offset.
    for (int r = 0; r < kVisibleRows && m_topRow + r < m_rows.size(); ++r) {
        // One character more than fits, so a partly visible last character is still drawn.
        const QString line = m_rows.at(m_topRow + r).mid(m_offset, columns + 1);
        p.drawText(kMargin, rh + r * lh + fm.ascent(), line);
    }

    // Breaks: an arrow on the ruler and a line through the rows; the one being dragged is dotted.
    for (int i = 0; i < m_breaks.size(); ++i) {
        const int b = m_breaks.at(i);
        // Breaks scrolled out of view are skipped.
        if (b < m_offset || b > m_offset + columns)
            continue;
        const int x = kMargin + (b - m_offset) * cw;
        QPainterPath arrow;
        arrow.moveTo(x, rh - 2);
        arrow.lineTo(x - 4, rh - 9);
        arrow.lineTo(x + 4, rh - 9);
        arrow.closeSubpath();
        p.fillPath(arrow, palette().color(QPalette::Text));
        p.setPen(QPen(palette().color(QPalette::Text), 1, i == m_dragging ? Qt::DotLine : Qt::SolidLine));
        p.drawLine(x, rh, x, height() - kMargin);
    }
}

void ColumnBreakEditor::mousePressEvent(QMouseEvent* event) {
    if (m_readOnly || event->button() != Qt::LeftButton)
        return;
    const int col = columnAt(event->position().toPoint().x());
    // Positions start at 1, so clicks at or left of the margin add nothing.
    if (col <= 0)
        return;
    // A press on an existing break starts a drag instead of adding one; the list is unchanged, so
    // no signal.
    const qsizetype at = m_breaks.indexOf(col);
    if (at >= 0) {
        m_dragging = int(at);
        update();
        return;
    }
    // Inserting at the lower bound keeps the list sorted without a re-sort.
    m_breaks.insert(std::lower_bound(m_breaks.begin(), m_breaks.end(), col), col);
    update();
    emit breaksChanged();
}

void ColumnBreakEditor::mouseMoveEvent(QMouseEvent* event) {
    if (m_dragging < 0)
        return;
    const int col = qBound(1, columnAt(event->position().toPoint().x()), kColumns);
    // Rejecting an occupied column keeps the list free of duplicates.
    if (col == m_breaks.at(m_dragging) || m_breaks.contains(col))
        return; // never onto another break
    m_breaks[m_dragging] = col;
    // Keep the list sorted and follow the dragged break through the sort.
    std::sort(m_breaks.begin(), m_breaks.end());
    // col is now unique, so indexOf finds the dragged break: dragging index 0 of {5, 12, 20} to 15
    // sorts to {12, 15, 20} and m_dragging becomes 1.
    m_dragging = int(m_breaks.indexOf(col));
    update();
    emit breaksChanged();
}

void ColumnBreakEditor::mouseReleaseEvent(QMouseEvent*) {
    if (m_dragging >= 0) {
        m_dragging = -1;
        update();
    }
}

void ColumnBreakEditor::mouseDoubleClickEvent(QMouseEvent* event) {
    if (m_readOnly || event->button() != Qt::LeftButton)
        return;
    const int col = columnAt(event->position().toPoint().x());
    // Only a double click that rounds exactly to a break removes it; the press before it may have
    // started a drag on that break, so the drag index is cleared.
    if (m_breaks.removeOne(col)) {
        m_dragging = -1;
        update();
        emit breaksChanged();
    }
}

} // namespace ks
