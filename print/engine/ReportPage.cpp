/*
 * Resolves an item's shown text against the whole document, so page numbers and the page count
 * come from the full page list at paint time. It also turns a report font into an unhinted QFont.
 */
#include "print/engine/ReportPage.h"

namespace ks {

QString ReportDocument::textOf(const DisplayItem& item, int page) const {
    switch (item.kind) {
    case DisplayItem::Kind::PageNumber:
        return QString::number(page);
    case DisplayItem::Kind::PageOfCount:
        // pageCount() is read on each call, so before the last page is added it gives the pages
        // laid out so far.
        return QStringLiteral("Page %1 of %2").arg(page).arg(pageCount());
    default:
        return item.text;
    }
}

QFont toQFont(const ReportFont& font) {
    QFont f(resolvedFontFamily(font.family));
    f.setPointSizeF(font.pointSize);
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setStrikeOut(font.strikeOut);
    // Widths must not depend on the device's resolution.
    f.setHintingPreference(QFont::PreferNoHinting);
    return f;
}

} // namespace ks
