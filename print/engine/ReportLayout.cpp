#include "print/engine/ReportLayout.h"

#include <QHash>

namespace ks {

const ReportBand& ReportLayout::band(BandKind kind) const {
    switch (kind) {
    case BandKind::Title:
        return title;
    case BandKind::PageHeader:
        return pageHeader;
    case BandKind::GroupHeader:
        return groupHeader;
    case BandKind::Detail:
        return detail;
    case BandKind::GroupFooter:
        return groupFooter;
    case BandKind::PageFooter:
        break;
    }
    return pageFooter;
}

ReportBand& ReportLayout::band(BandKind kind) {
    return const_cast<ReportBand&>(static_cast<const ReportLayout*>(this)->band(kind));
}

const ReportElement* ReportLayout::findElement(const QString& elementName) const {
    for (const ReportBand* b : {&title, &pageHeader, &groupHeader, &detail, &groupFooter, &pageFooter})
        for (const ReportElement& e : b->elements)
            if (e.name == elementName)
                return &e;
    return nullptr;
}

QString resolvedFontFamily(const QString& family) {
    // Layouts name the faces of the desktop they were drawn on; the Liberation faces have the same
    // widths, so texts fit their boxes as designed. MS Sans Serif has no metric twin of its own:
    // Liberation Sans comes closest to its widths at the sizes the cards use.
    static const QHash<QString, QString> faces{
        {QStringLiteral("arial"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("helvetica"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("ms sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("microsoft sans serif"), QStringLiteral("Liberation Sans")},
        {QStringLiteral("times new roman"), QStringLiteral("Liberation Serif")},
        {QStringLiteral("courier new"), QStringLiteral("Liberation Mono")},
    };
    return faces.value(family.toLower(), family);
}

} // namespace ks
