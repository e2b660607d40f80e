/*
 * Reads and writes report layouts as JSON. parse turns bytes into a ReportLayout through
 * parseLayout, parseBand and parseElement, and toJson goes the other way through elementJson; load
 * and save wrap the two with file access. Every parse error is thrown as Bad from whatever depth
 * it is found and caught only in parse, which turns it into a false return and a reason that load
 * then prefixes with the file name. Enumerations travel as strings through small name tables that
 * both directions share, so each value has one spelling for reading and writing. Absent keys fall
 * back to the defaults of the layout structs, and toJson leaves out many values that are empty or
 * unset.
 */
#include "print/engine/LayoutFile.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSaveFile>

namespace ks::LayoutFile {

namespace {

// Pairs each band slot with its key under "bands"; parseLayout accepts only these keys, and toJson
// walks this table to decide which bands to write.
struct BandName {
    BandKind kind;
    const char* key;
};
constexpr BandName kBands[] = {{BandKind::Title, "title"},
                               {BandKind::PageHeader, "pageHeader"},
                               {BandKind::GroupHeader, "groupHeader"},
                               {BandKind::Detail, "detail"},
                               {BandKind::GroupFooter, "groupFooter"},
                               {BandKind::PageFooter, "pageFooter"}};

// Enum-to-string pair shared by named for reading and nameOf for writing, so a new enum value
// needs an entry here: without one it is written as an empty string, which named then rejects as
// unknown.
template <typename E> struct Name {
    E value;
    const char* text;
};
constexpr Name<ElementKind> kKinds[] = {
    {ElementKind::Text, "text"},           {ElementKind::Field, "field"},
    {ElementKind::Memo, "memo"},           {ElementKind::Line, "line"},
    {ElementKind::Rectangle, "rectangle"}, {ElementKind::Picture, "picture"},
    {ElementKind::SystemValue, "system"}};
constexpr Name<SystemValueKind> kSystemValues[] = {{SystemValueKind::PrintDateTime, "printDateTime"},
                                                   {SystemValueKind::PageNumber, "pageNumber"},
                                                   {SystemValueKind::PageOfCount, "pageOfCount"}};
constexpr Name<TextAlign> kAligns[] = {
    {TextAlign::Left, "left"}, {TextAlign::Center, "center"}, {TextAlign::Right, "right"}};
constexpr Name<LineEdge> kEdges[] = {{LineEdge::Top, "top"},
                                     {LineEdge::Bottom, "bottom"},
                                     {LineEdge::Left, "left"},
                                     {LineEdge::Right, "right"}};

// A parse failure: the reason, said as a user can follow it.
struct Bad {
    QString reason;
};

// Maps a JSON string onto an enum through a name table. An absent key gives the fallback, but any
// present value that matches no entry throws, including null, numbers and booleans, since their
// toString is empty and no table holds an empty name.
template <typename E, std::size_t N>
E named(const Name<E> (&names)[N], const QJsonValue& v, E fallback, const QString& where) {
    if (v.isUndefined())
        return fallback;
    for (const auto& n : names)
        if (v.toString() == QLatin1String(n.text))
            return n.value;
    throw Bad{QStringLiteral("%1 has the unknown value \"%2\"").arg(where, v.toVariant().toString())};
}

// Returns an empty string when the value has no entry in the table.
template <typename E, std::size_t N> QString nameOf(const Name<E> (&names)[N], E value) {
    for (const auto& n : names)
        if (n.value == value)
            return QLatin1String(n.text);
    return QString();
}

// An absent key gives the fallback; a present value that is not a JSON number, or is below zero,
// throws. Zero passes, so callers that need a value above zero (font size, paper size) check
// again. For example, {"left": -1} under "margins" fails with: the margins: "left" is not a number
// of 0 or more.
double number(const QJsonObject& o, const char* key, double fallback, const QString& where) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (v.isUndefined())
        return fallback;
    if (!v.isDouble() || v.toDouble() < 0)
        throw Bad{QStringLiteral("%1: \"%2\" is not a number of 0 or more").arg(where, QLatin1String(key))};
    return v.toDouble();
}

// An absent value gives the fallback. A present value that is not a string reads as an empty name,
// which QColor does not accept, so it throws like an unknown name.
QColor color(const QJsonValue& v, const QColor& fallback, const QString& where) {
    if (v.isUndefined())
        return fallback;
    const QColor c = QColor::fromString(v.toString());
    if (!c.isValid())
        throw Bad{QStringLiteral("%1 has the unknown colour \"%2\"").arg(where, v.toVariant().toString())};
    return c;
}

// Reads one element. The where text, such as element 3 of the band "detail", starts every message
// so the user can find the element.
ReportElement parseElement(const QJsonValue& value, const QString& where) {
    if (!value.isObject())
        throw Bad{QStringLiteral("%1 is not an object").arg(where)};
    const QJsonObject o = value.toObject();
    ReportElement e;
    // Checked before named runs, so a missing type is an error instead of silently falling back to
    // Text.
    if (!o.contains(QStringLiteral("type")))
        throw Bad{QStringLiteral("%1 has no type").arg(where)};
    e.kind =
        named(kKinds, o.value(QStringLiteral("type")), ElementKind::Text, where + QStringLiteral(": type"));
    e.name = o.value(QStringLiteral("name")).toString();
    // toArray gives an empty array for a missing or non-array value, which then fails the size
    // check.
    const QJsonArray box = o.value(QStringLiteral("box")).toArray();
    if (box.size() != 4)
        throw Bad{QStringLiteral("%1 needs a box of four numbers: left, top, width, height").arg(where)};
    for (const QJsonValue& n : box)
        if (!n.isDouble())
            throw Bad{QStringLiteral("%1 needs a box of four numbers: left, top, width, height").arg(where)};
    e.box = QRectF(box.at(0).toDouble(), box.at(1).toDouble(), box.at(2).toDouble(), box.at(3).toDouble());
    e.text = o.value(QStringLiteral("text")).toString();
    e.field = o.value(QStringLiteral("field")).toString();
    // Only Field elements must name a field here; Memo elements are not checked.
    if ((e.kind == ElementKind::Field) && e.field.isEmpty())
        throw Bad{QStringLiteral("%1 names no field").arg(where)};
    // Read for every kind, so a bad "value" on any element fails the whole load, while an absent
    // one gives PageNumber.
    e.systemValue = named(kSystemValues, o.value(QStringLiteral("value")), SystemValueKind::PageNumber,
                          where + QStringLiteral(": value"));
    const QJsonObject font = o.value(QStringLiteral("font")).toObject();
    // A missing or non-object font leaves every font member at its ReportFont default.
    if (!font.isEmpty()) {
        e.font.family = font.value(QStringLiteral("family")).toString(e.font.family);
        // The current size (10 by default) is the fallback, so an absent size keeps it; number
        // lets 0 through, which the next check refuses.
        e.font.pointSize = number(font, "size", e.font.pointSize, where + QStringLiteral(": font"));
        if (e.font.pointSize <= 0)
            throw Bad{QStringLiteral("%1: the font size must be above 0").arg(where)};
        // toBool gives false for an absent key, so leaving out a flag keeps it off.
        e.font.bold = font.value(QStringLiteral("bold")).toBool();
        e.font.italic = font.value(QStringLiteral("italic")).toBool();
        e.font.underline = font.value(QStringLiteral("underline")).toBool();
        e.font.strikeOut = font.value(QStringLiteral("strikeOut")).toBool();
    }
    // The text colour falls back to the element's default black; the fill falls back to an invalid
    // colour, which means transparent.
    e.color = color(o.value(QStringLiteral("color")), e.color, where);
    e.fill = color(o.value(QStringLiteral("fill")), QColor(), where);
    e.align =
        named(kAligns, o.value(QStringLiteral("align")), TextAlign::Left, where + QStringLiteral(": align"));
    // Align and edge are checked for every kind, even though elementJson writes edge only for
    // lines.
    e.edge = named(kEdges, o.value(QStringLiteral("edge")), LineEdge::Top, where + QStringLiteral(": edge"));
    e.autoSize = o.value(QStringLiteral("autoSize")).toBool();
    e.stretch = o.value(QStringLiteral("stretch")).toBool();
    e.wordWrap = o.value(QStringLiteral("wordWrap")).toBool();
    e.followBand = o.value(QStringLiteral("followBand")).toBool();
    e.penWidth = number(o, "penWidth", e.penWidth, where);
    return e;
}

// Reads one band. A missing height gives 0, and with no elements the band is then not present. An
// absent "elements" means no elements, but one that is present and not a list throws.
ReportBand parseBand(const QJsonValue& value, const QString& key) {
    const QString where = QStringLiteral("the band \"%1\"").arg(key);
    if (!value.isObject())
        throw Bad{QStringLiteral("%1 is not an object").arg(where)};
    const QJsonObject o = value.toObject();
    ReportBand band;
    band.height = number(o, "height", 0, where);
    const QJsonValue elements = o.value(QStringLiteral("elements"));
    if (!elements.isUndefined() && !elements.isArray())
        throw Bad{QStringLiteral("%1: \"elements\" is not a list").arg(where)};
    const QJsonArray list = elements.toArray();
    for (int i = 0; i < list.size(); ++i)
        band.elements << parseElement(list.at(i), QStringLiteral("element %1 of %2").arg(i + 1).arg(where));
    return band;
}

// Fills layout from the root object. The "bands" check comes first, so a document that is not a
// layout leaves layout untouched; any later throw leaves it holding whatever was read so far.
void parseLayout(const QJsonObject& root, ReportLayout& layout) {
    if (!root.value(QStringLiteral("bands")).isObject())
        throw Bad{QStringLiteral("it is not a report layout (it has no \"bands\")")};
    // Reset so every absent key falls back to a fresh default instead of to what the caller passed
    // in.
    layout = ReportLayout();
    layout.name = root.value(QStringLiteral("name")).toString();
    const QJsonObject paper = root.value(QStringLiteral("paper")).toObject();
    // Falls back to the default paper of 215.9 by 279.4 mm; number lets 0 through, hence the size
    // check below.
    layout.paper.setWidth(number(paper, "width", layout.paper.width(), QStringLiteral("the paper")));
    layout.paper.setHeight(number(paper, "height", layout.paper.height(), QStringLiteral("the paper")));
    if (layout.paper.width() <= 0 || layout.paper.height() <= 0)
        throw Bad{QStringLiteral("the paper has no size")};
    // toString with a default gives "portrait" for any non-string value as well as for an absent
    // one, so only a string naming something else is refused.
    const QString orientation =
        paper.value(QStringLiteral("orientation")).toString(QStringLiteral("portrait"));
    if (orientation != QLatin1String("portrait") && orientation != QLatin1String("landscape"))
        throw Bad{QStringLiteral("the paper's orientation \"%1\" is neither portrait nor landscape")
                      .arg(orientation)};
    layout.landscape = orientation == QLatin1String("landscape");
    const QJsonObject margins = root.value(QStringLiteral("margins")).toObject();
    const QString m = QStringLiteral("the margins");
    layout.marginLeft = number(margins, "left", layout.marginLeft, m);
    layout.marginTop = number(margins, "top", layout.marginTop, m);
    layout.marginRight = number(margins, "right", layout.marginRight, m);
    layout.marginBottom = number(margins, "bottom", layout.marginBottom, m);
    const QJsonObject columns = root.value(QStringLiteral("columns")).toObject();
    // With no "columns" the list stays empty, which the header documents as one column at the left
    // margin.
    for (const QJsonValue& left : columns.value(QStringLiteral("lefts")).toArray()) {
        if (!left.isDouble())
            throw Bad{QStringLiteral("the column positions are not numbers")};
        layout.columnLefts << left.toDouble();
    }
    layout.columnWidth = number(columns, "width", 0, QStringLiteral("the columns"));
    layout.groupField = root.value(QStringLiteral("groupField")).toString();
    const QJsonObject bands = root.value(QStringLiteral("bands")).toObject();
    // Each key must name a band in kBands. A band that the file leaves out keeps its default
    // height of 0 and no elements.
    for (auto it = bands.begin(); it != bands.end(); ++it) {
        bool known = false;
        for (const BandName& b : kBands)
            if (it.key() == QLatin1String(b.key)) {
                layout.band(b.kind) = parseBand(it.value(), it.key());
                known = true;
            }
        if (!known)
            throw Bad{QStringLiteral("it has the unknown band \"%1\"").arg(it.key())};
    }
    // Only the bands that print on every page, plus one detail, must fit between the margins; the
    // title and group bands are not counted. For example, a portrait letter page 279.4 mm tall
    // with 6.35 mm margins, a 20 mm header, a 15 mm footer and a 240 mm detail needs 287.7 mm, so
    // it is refused.
    const QSizeF page = layout.pageSize();
    if (layout.marginTop + layout.marginBottom + layout.pageHeader.height + layout.pageFooter.height +
            layout.detail.height >
        page.height())
        throw Bad{QStringLiteral("its bands do not fit on the page")};
}

// Always writes type, box, font family, size, bold and italic, colour and align; the rest are
// written only when set or when they belong to the kind.
QJsonObject elementJson(const ReportElement& e) {
    QJsonObject o;
    o.insert(QStringLiteral("type"), nameOf(kKinds, e.kind));
    if (!e.name.isEmpty())
        o.insert(QStringLiteral("name"), e.name);
    o.insert(QStringLiteral("box"), QJsonArray{e.box.left(), e.box.top(), e.box.width(), e.box.height()});
    if (!e.text.isEmpty())
        o.insert(QStringLiteral("text"), e.text);
    if (!e.field.isEmpty())
        o.insert(QStringLiteral("field"), e.field);
    if (e.kind == ElementKind::SystemValue)
        o.insert(QStringLiteral("value"), nameOf(kSystemValues, e.systemValue));
    // Family, size, bold and italic are written even when they equal the defaults.
    QJsonObject font{{QStringLiteral("family"), e.font.family},
                     {QStringLiteral("size"), e.font.pointSize},
                     {QStringLiteral("bold"), e.font.bold},
                     {QStringLiteral("italic"), e.font.italic}};
    // Written only when set, so the layouts that have none keep their bytes.
    if (e.font.underline)
        font.insert(QStringLiteral("underline"), true);
    if (e.font.strikeOut)
        font.insert(QStringLiteral("strikeOut"), true);
    o.insert(QStringLiteral("font"), font);
    o.insert(QStringLiteral("color"), e.color.name());
    if (e.fill.isValid())
        o.insert(QStringLiteral("fill"), e.fill.name());
    o.insert(QStringLiteral("align"), nameOf(kAligns, e.align));
    // Flags are written only when on; parse reads an absent flag as false, so nothing is lost.
    const std::pair<const char*, bool> flags[] = {{"autoSize", e.autoSize},
                                                  {"stretch", e.stretch},
                                                  {"wordWrap", e.wordWrap},
                                                  {"followBand", e.followBand}};
    for (const auto& [key, on] : flags)
        if (on)
            o.insert(QLatin1String(key), true);
    // Edge and pen width are kept only for lines; other kinds read back with the Top edge and a 1
    // point pen.
    if (e.kind == ElementKind::Line) {
        o.insert(QStringLiteral("edge"), nameOf(kEdges, e.edge));
        o.insert(QStringLiteral("penWidth"), e.penWidth);
    }
    return o;
}

} // namespace

// Returns false with reason set when the bytes are not JSON, not an object, or not a valid layout;
// reason may be null.
bool parse(const QByteArray& json, ReportLayout& layout, QString* reason) {
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    try {
        // fromJson gives a null document on a syntax error and fills parseError with the message
        // and its offset.
        if (doc.isNull())
            throw Bad{QStringLiteral("it is not JSON (%1 at character %2)")
                          .arg(parseError.errorString())
                          .arg(parseError.offset)};
        if (!doc.isObject())
            throw Bad{QStringLiteral("it is not a report layout (not a JSON object)")};
        parseLayout(doc.object(), layout);
    } catch (const Bad& bad) {
        if (reason)
            *reason = bad.reason;
        return false;
    }
    return true;
}

// Reads fileName and parses it into layout; error may be null. Every failure message has the form:
// Cannot load the layout file "name": reason.
bool load(const QString& fileName, ReportLayout& layout, QString* error) {
    const auto fail = [&](const QString& reason) {
        if (error)
            *error = QStringLiteral("Cannot load the layout file \"%1\": %2.")
                         .arg(QDir::toNativeSeparators(fileName), reason);
        return false;
    };
    QFile file(fileName);
    // Checked before open so a missing file gets a plain reason instead of the platform's open
    // error.
    if (!file.exists())
        return fail(QStringLiteral("the file does not exist"));
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    QString reason;
    if (!parse(file.readAll(), layout, &reason))
        return fail(reason);
    return true;
}

// Builds the JSON document that parse reads back.
QByteArray toJson(const ReportLayout& layout) {
    QJsonObject root;
    root.insert(QStringLiteral("layout"), 1);
    root.insert(QStringLiteral("name"), layout.name);
    root.insert(QStringLiteral("paper"),
                QJsonObject{{QStringLiteral("width"), layout.paper.width()},
                            {QStringLiteral("height"), layout.paper.height()},
                            {QStringLiteral("orientation"),
                             layout.landscape ? QStringLiteral("landscape") : QStringLiteral("portrait")}});
    root.insert(QStringLiteral("margins"), QJsonObject{{QStringLiteral("left"), layout.marginLeft},
                                                       {QStringLiteral("top"), layout.marginTop},
                                                       {QStringLiteral("right"), layout.marginRight},
                                                       {QStringLiteral("bottom"), layout.marginBottom}});
    if (!layout.columnLefts.isEmpty()) {
        QJsonArray lefts;
        for (double left : layout.columnLefts)
            lefts << left;
        root.insert(QStringLiteral("columns"), QJsonObject{{QStringLiteral("lefts"), lefts},
                                                           {QStringLiteral("width"), layout.columnWidth}});
    }
    if (!layout.groupField.isEmpty())
        root.insert(QStringLiteral("groupField"), layout.groupField);
    QJsonObject bands;
    for (const BandName& b : kBands) {
        const ReportBand& band = layout.band(b.kind);
        // A band with height 0 and no elements is left out; parse then gives it the same empty
        // default.
        if (!band.present())
            continue;
        QJsonArray elements;
        for (const ReportElement& e : band.elements)
            elements << elementJson(e);
        bands.insert(QLatin1String(b.key), QJsonObject{{QStringLiteral("height"), band.height},
                                                       {QStringLiteral("elements"), elements}});
    }
    root.insert(QStringLiteral("bands"), bands);
    // Indented output keeps saved layouts readable and easy to compare by eye.
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

// QSaveFile writes to a temporary file and replaces fileName only on commit, so a failed open,
// write or commit leaves any existing file as it was. The && chain stops at the first failure, and
// errorString reports that step.
bool save(const QString& fileName, const ReportLayout& layout, QString* error) {
    QSaveFile file(fileName);
    if (file.open(QIODevice::WriteOnly) && file.write(toJson(layout)) >= 0 && file.commit())
        return true;
    if (error)
        *error = QStringLiteral("Cannot write \"%1\": %2")
                     .arg(QDir::toNativeSeparators(fileName), file.errorString());
    return false;
}

} // namespace ks::LayoutFile
