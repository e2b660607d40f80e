#pragma once

#include <QColor>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QVector>

namespace ks {

// A report layout, in millimetres from the top left corner of its band.

enum class ElementKind { Text, Field, Memo, Line, Rectangle, Picture, SystemValue };
enum class SystemValueKind { PrintDateTime, PageNumber, PageOfCount };
enum class TextAlign { Left, Center, Right };
// Which edge of its box a line is drawn along.
enum class LineEdge { Top, Bottom, Left, Right };

struct ReportFont {
    QString family = QStringLiteral("Arial");
    double pointSize = 10;
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    bool operator==(const ReportFont&) const = default;
};

struct ReportElement {
    ElementKind kind = ElementKind::Text;
    QString name;
    QRectF box;    // mm
    QString text;  // Text: the caption; Picture: the image file
    QString field; // Field and Memo: the data field
    SystemValueKind systemValue = SystemValueKind::PageNumber;
    ReportFont font;
    QColor color = Qt::black;
    QColor fill; // invalid: transparent
    TextAlign align = TextAlign::Left;
    bool autoSize = false;   // the box grows to the width of its text
    bool stretch = false;    // a memo grows down to hold all its lines
    bool wordWrap = false;   // memos break only at line breaks unless this is set
    bool followBand = false; // moves down when the band grows (a line along a stretched region)
    LineEdge edge = LineEdge::Top;
    double penWidth = 1; // points
};

enum class BandKind { Title, PageHeader, GroupHeader, Detail, GroupFooter, PageFooter };

struct ReportBand {
    double height = 0; // mm; 0 leaves the band out
    QVector<ReportElement> elements;
    bool present() const { return height > 0 || !elements.isEmpty(); }
};

struct ReportLayout {
    QString name;
    QSizeF paper{215.9, 279.4}; // portrait width and height, mm
    bool landscape = false;
    double marginLeft = 6.35, marginTop = 6.35, marginRight = 6.35, marginBottom = 6.35;
    QVector<double> columnLefts; // from the page's left edge; empty: one column at the left margin
    double columnWidth = 0;
    QString groupField; // empty: no groups
    ReportBand title, pageHeader, groupHeader, detail, groupFooter, pageFooter;

    QSizeF pageSize() const { return landscape ? paper.transposed() : paper; }
    const ReportBand& band(BandKind kind) const;
    ReportBand& band(BandKind kind);
    // The first element with this name in any band; nullptr when none.
    const ReportElement* findElement(const QString& name) const;
};

// The installed face that stands in for a family a layout names.
QString resolvedFontFamily(const QString& family);

} // namespace ks
