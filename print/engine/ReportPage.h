#pragma once

#include "print/engine/ReportLayout.h"

#include <QDateTime>
#include <QFont>
#include <QVector>

namespace ks {

// One thing drawn on a laid-out page, in millimetres from the page's top left corner.
struct DisplayItem {
    enum class Kind : quint8 { Text, Memo, Line, Rectangle, Picture, PageNumber, PageOfCount };
    Kind kind = Kind::Text;
    TextAlign align = TextAlign::Left;
    bool wrap = false; // a memo broken at word ends as well as at its line breaks
    int style = 0;     // index into the document's styles
    QRectF box;        // Line: from its top left to its bottom right corner
    QString text;      // Text, Memo: what is drawn; Picture: the image file
};

// Font, colours and pen of display items; items share them by index, which keeps a long listing's
// display list small.
struct DisplayStyle {
    ReportFont font;
    QColor color = Qt::black;
    QColor fill;
    double penWidth = 1; // points
    bool operator==(const DisplayStyle&) const = default;
};

struct ReportPage {
    QVector<DisplayItem> items;
};

// The laid-out pages of a report.
struct ReportDocument {
    QSizeF pageSize; // mm, as printed (landscape already applied)
    bool landscape = false;
    QVector<DisplayStyle> styles;
    QVector<ReportPage> pages;
    QDateTime printed;
    int pageCount() const { return int(pages.size()); }
    // The text an item shows on page `page` (from 1): page numbers are known only when the whole
    // report is laid out, so they are written here, not when the page is laid out.
    QString textOf(const DisplayItem& item, int page) const;
};

// The QFont a report font stands for, at its point size.
QFont toQFont(const ReportFont& font);

} // namespace ks
