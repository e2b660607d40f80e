#pragma once

#include "print/engine/ReportLayout.h"

#include <QVector>

namespace ks {

// One rectangular label product of the label-template catalogue that Debian's glabels-data
// installs: its sheet and where the labels sit on it, in millimetres.
struct LabelProduct {
    QString brand;
    QString part;
    QString description;
    QSizeF paper;
    QSizeF label;
    int across = 1, down = 1;      // labels per row and per column
    double left = 0, top = 0;      // the first label's corner
    double pitchX = 0, pitchY = 0; // from one label to the next
    double margin = 0;             // the space the product keeps free inside each label
    QString displayName() const;   // "Avery 5160: Address Labels (30 per sheet, 66.7 x 25.4 mm)"
};

namespace LabelCatalogue {

// The catalogue's folder among the system's share directories; empty when it isn't installed.
QString folder();
// The rectangular products with one grid of labels, products sold under another part number
// included, in brand and part order. False with the reason when the folder can't be read.
bool read(const QString& folder, QVector<LabelProduct>& products, QString* error);
// The label style file's base name for a product: brand, part and description.
QString styleName(const LabelProduct& product);
// A label style for the product: one memo "ppMemo1" per label, inside the product's margin.
ReportLayout styleLayout(const LabelProduct& product);

} // namespace LabelCatalogue

} // namespace ks
