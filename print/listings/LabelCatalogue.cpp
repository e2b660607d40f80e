#include "print/listings/LabelCatalogue.h"

#include "print/listings/LabelStyles.h"

#include <QDir>
#include <QFile>
#include <QHash>
#include <QStandardPaths>
#include <QXmlStreamReader>
#include <algorithm>

namespace ks {

namespace {

// A length of the catalogue: a number with "pt", "in", "mm", "cm" or "pc"; points without a unit.
double toMm(QStringView text) {
    const std::pair<const char*, double> units[] = {
        {"pt", 25.4 / 72}, {"in", 25.4}, {"mm", 1}, {"cm", 10}, {"pc", 25.4 / 6}};
    for (const auto& [unit, factor] : units)
        if (text.endsWith(QLatin1String(unit)))
            return text.chopped(2).trimmed().toDouble() * factor;
    return text.trimmed().toDouble() * 25.4 / 72;
}

struct Parsed {
    LabelProduct product;
    QString equivalentOf; // part of the same brand this product is sold as
    int layouts = 0;
    bool rectangle = false;
};

void readPaperSizes(const QString& file, QHash<QString, QSizeF>& sizes) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&f);
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isStartElement() && xml.name() == QLatin1String("Paper-size")) {
            const auto a = xml.attributes();
            sizes.insert(
                a.value(QLatin1String("id")).toString(),
                QSizeF(toMm(a.value(QLatin1String("width"))), toMm(a.value(QLatin1String("height")))));
        }
    }
}

void readTemplates(const QString& file, const QHash<QString, QSizeF>& papers, QVector<Parsed>& out) {
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return;
    QXmlStreamReader xml(&f);
    Parsed* current = nullptr;
    while (!xml.atEnd()) {
        xml.readNext();
        if (xml.isEndElement() && xml.name() == QLatin1String("Template"))
            current = nullptr;
        if (!xml.isStartElement())
            continue;
        const auto a = xml.attributes();
        const auto name = xml.name();
        if (name == QLatin1String("Template")) {
            out.push_back(Parsed());
            current = &out.last();
            LabelProduct& p = current->product;
            p.brand = a.value(QLatin1String("brand")).toString();
            p.part = a.value(QLatin1String("part")).toString();
            p.description = a.value(QLatin1String("_description")).toString();
            current->equivalentOf = a.value(QLatin1String("equiv")).toString();
            const QString size = a.value(QLatin1String("size")).toString();
            p.paper = size == QLatin1String("Other") ? QSizeF(toMm(a.value(QLatin1String("width"))),
                                                              toMm(a.value(QLatin1String("height"))))
                                                     : papers.value(size);
        } else if (current && name == QLatin1String("Label-rectangle")) {
            current->rectangle = true;
            current->product.label =
                QSizeF(toMm(a.value(QLatin1String("width"))), toMm(a.value(QLatin1String("height"))));
        } else if (current && name == QLatin1String("Markup-margin")) {
            current->product.margin = toMm(a.value(QLatin1String("size")));
        } else if (current && name == QLatin1String("Layout")) {
            LabelProduct& p = current->product;
            ++current->layouts;
            p.across = a.value(QLatin1String("nx")).toInt();
            p.down = a.value(QLatin1String("ny")).toInt();
            p.left = toMm(a.value(QLatin1String("x0")));
            p.top = toMm(a.value(QLatin1String("y0")));
            p.pitchX = toMm(a.value(QLatin1String("dx")));
            p.pitchY = toMm(a.value(QLatin1String("dy")));
        }
    }
}

bool usable(const LabelProduct& p) {
    return p.paper.width() > 0 && p.paper.height() > 0 && p.label.width() > 0 && p.label.height() > 0 &&
           p.across > 0 && p.down > 0 && p.top + p.label.height() <= p.paper.height() + 0.5;
}

QString number(double mm) {
    return QString::number(mm, 'f', mm == qRound(mm) ? 0 : 1);
}

} // namespace

QString LabelProduct::displayName() const {
    return QStringLiteral("%1 %2: %3 (%4 per sheet, %5 x %6 mm)")
        .arg(brand, part, description)
        .arg(across * down)
        .arg(number(label.width()), number(label.height()));
}

namespace LabelCatalogue {

QString folder() {
    return QStandardPaths::locate(QStandardPaths::GenericDataLocation,
                                  QStringLiteral("libglabels-3.0/templates"),
                                  QStandardPaths::LocateDirectory);
}

bool read(const QString& dir, QVector<LabelProduct>& products, QString* error) {
    const QDir d(dir);
    const QStringList files = d.entryList({QStringLiteral("*-templates.xml")}, QDir::Files, QDir::Name);
    if (!d.exists() || files.isEmpty()) {
        if (error)
            *error =
                QStringLiteral("There are no label templates in \"%1\".").arg(QDir::toNativeSeparators(dir));
        return false;
    }
    QHash<QString, QSizeF> papers;
    readPaperSizes(d.filePath(QStringLiteral("paper-sizes.xml")), papers);
    QVector<Parsed> parsed;
    for (const QString& file : files)
        readTemplates(d.filePath(file), papers, parsed);
    QHash<QString, const Parsed*> byPart;
    for (const Parsed& p : parsed)
        if (p.equivalentOf.isEmpty())
            byPart.insert(p.product.brand + QLatin1Char('\n') + p.product.part, &p);
    products.clear();
    for (const Parsed& p : parsed) {
        const Parsed* base = &p;
        if (!p.equivalentOf.isEmpty())
            base = byPart.value(p.product.brand + QLatin1Char('\n') + p.equivalentOf);
        // Round and CD labels, and sheets with more than one grid of labels, are left out.
        if (!base || !base->rectangle || base->layouts != 1 || !usable(base->product))
            continue;
        LabelProduct product = base->product;
        product.part = p.product.part;
        products << product;
    }
    std::sort(products.begin(), products.end(), [](const LabelProduct& a, const LabelProduct& b) {
        const int brand = QString::compare(a.brand, b.brand, Qt::CaseInsensitive);
        return brand != 0 ? brand < 0 : QString::compare(a.part, b.part, Qt::CaseInsensitive) < 0;
    });
    return true;
}

QString styleName(const LabelProduct& p) {
    QString name = QStringLiteral("%1 %2 %3").arg(p.brand, p.part, p.description).simplified();
    // A file name can't hold a folder separator.
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    return name;
}

ReportLayout styleLayout(const LabelProduct& p) {
    ReportLayout l;
    l.name = styleName(p);
    l.paper = p.paper;
    l.marginLeft = p.left;
    l.marginTop = p.top;
    l.marginRight = 0;
    for (int i = 0; i < p.across; ++i)
        l.columnLefts << p.left + i * p.pitchX;
    l.columnWidth = p.label.width();
    // The last row may end closer to the sheet's edge than the pitch: the rows share what is left.
    const double room = p.paper.height() - p.top;
    l.detail.height = qMin(qMax(p.pitchY, p.label.height()), room / p.down);
    l.marginBottom = qMax(0.0, room - p.down * l.detail.height);
    const double inset = qMax(p.margin, 2.0);
    ReportElement memo;
    memo.kind = ElementKind::Memo;
    memo.name = LabelStyles::MemoName;
    memo.box = QRectF(inset + 1, inset, qMax(1.0, p.label.width() - 2 * inset - 1),
                      qMax(1.0, p.label.height() - 2 * inset));
    // Four lines of the address block fit the label's height.
    memo.font.pointSize = qBound(5.0, memo.box.height() / 4 / 1.15 / (25.4 / 72), 10.0);
    l.detail.elements << memo;
    return l;
}

} // namespace LabelCatalogue

} // namespace ks
