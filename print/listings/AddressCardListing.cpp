/*
 * Builds the address card report in code and fills one card per record. The layout has a page
 * header, a framed detail band and a page footer. composeCard sets a detail copy's texts from a
 * value lookup and moves elements so the name, the city line and the stacked lines close up around
 * blank values. Elements are found by name through an index built once from the built-in detail,
 * so every element list passed to composeCard must keep that band's order. Dataset records feed it
 * trimmed city, state and zip; match list rows come as shown.
 */
#include "print/listings/AddressCardListing.h"

#include "common/Paths.h"
#include "print/engine/TextMeasure.h"
#include "store/ContactSchema.h"
#include "store/MatchList.h"
#include "store/engine/Dataset.h"

#include <QHash>

namespace ks::AddressCardListing {

namespace {

// The card's adjustments are in screen pixels of 1/96 inch.
constexpr double kUnit = 25.4 / 96;
// 17 pixels, about 4.5 mm.
constexpr double kTextHeight = 17 * kUnit;

const QColor kMaroon(0x80, 0x00, 0x00);

ReportFont cardFont(bool bold = false) {
    return ReportFont{QStringLiteral("MS Sans Serif"), 10, bold, false};
}

// Zero width with autoSize set; composeCard measures the text in this same font to place the
// neighbours.
ReportElement text(const QString& name, const QString& caption, double left, double top, bool bold = false,
                   QColor color = Qt::black) {
    ReportElement e;
    e.kind = ElementKind::Text;
    e.name = name;
    e.text = caption;
    e.box = QRectF(left, top, 0, kTextHeight);
    e.autoSize = true;
    e.font = cardFont(bold);
    e.color = color;
    return e;
}

// A caption is bold maroon text.
ReportElement caption(const QString& name, const QString& c, double left, double top) {
    return text(name, c, left, top, true, kMaroon);
}

bool isBlank(const QString& s) {
    return s.trimmed().isEmpty();
}

ReportBand pageHeader() {
    ReportBand band;
    band.height = 18.8;
    ReportElement title;
    title.name = QStringLiteral("qrlTitle");
    title.text = QStringLiteral("  Kestrum - Address Listing  ");
    // Centres the 100.5 mm title in the printable width: (215.9 − 25.4 − 100.5) / 2 = 45.0 mm.
    title.box = QRectF((215.9 - 2 * 12.7 - 100.5) / 2, 3.2, 100.5, 7.9);
    title.align = TextAlign::Center;
    title.font = ReportFont{QStringLiteral("Arial"), 18, false, false};
    band.elements << title;
    ReportElement line;
    line.kind = ElementKind::Line;
    line.box = QRectF(6.1, 11.1, 178.1, 1.9);
    line.color = kMaroon;
    band.elements << line;
    ReportElement date;
    date.kind = ElementKind::SystemValue;
    date.systemValue = SystemValueKind::PrintDateTime;
    date.box = QRectF(86.3, 13.2, 18.0, 4.5);
    date.autoSize = true;
    band.elements << date;
    ReportElement icon;
    icon.kind = ElementKind::Picture;
    icon.text = sharedDataDirectory() + QStringLiteral("/data/kestrum-48.png");
    icon.box = QRectF(175.7, 0.8, 10.6, 10.1);
    band.elements << icon;
    return band;
}

ReportBand detail() {
    ReportBand band;
    band.height = 38.1;
    ReportElement frame;
    frame.kind = ElementKind::Rectangle;
    frame.box = QRectF(4.2, 0.5, 182.3, 34.9);
    // 2 × 72 / 96 = 1.5 pt, two pixels at 96 per inch.
    frame.penWidth = 2 * 72.0 / 96; // two screen pixels
    band.elements << frame;
    const auto field = [](const char* name, double left, double top) {
        return text(QLatin1String(name), QString(), left, top);
    };
    // First and last name share one spot, and so do city, comma, state and zip. composeCard
    // spreads them along the line by measured width.
    band.elements << text(QStringLiteral("qlblBusinessorFirstName"), QString(), 20.4, 1.1, true)
                  << text(QStringLiteral("qlblLastName"), QString(), 20.4, 1.1, true)
                  << field("qlblAddressOne", 20.4, 5.3) << field("qlblAddressTwo", 20.4, 9.5)
                  << field("qlblCity", 20.4, 13.8) << field("qlblComma", 20.4, 13.8)
                  << field("qlblState", 20.4, 13.8) << field("qlblZip", 20.4, 13.8)
                  << field("qlblCountry", 20.4, 18.3)
                  << caption(QString(), QStringLiteral("Email"), 20.4, 24.3) << field("qlblEmail", 33.3, 24.6)
                  << field("qlblWebsite", 20.6, 29.6)
                  << caption(QStringLiteral("qlblPhone"), QString(), 106.4, 1.1)
                  << caption(QStringLiteral("qlblData"), QString(), 106.4, 5.8)
                  << caption(QString(), QStringLiteral("Fax:"), 106.4, 10.6)
                  << caption(QString(), QStringLiteral("Other:"), 106.4, 15.9)
                  << caption(QStringLiteral("qlblContact1"), QString(), 106.4, 24.3)
                  << caption(QStringLiteral("qlblContact2"), QString(), 106.4, 29.4)
                  << field("qlblHomePhone", 126.5, 1.3) << field("qlblBusinessPhone", 126.5, 5.6)
                  << field("qlblFax", 126.7, 10.3) << field("qlblAlternatePhone", 126.7, 15.1)
                  << field("qlblCompanyorContact1", 142.3, 24.3) << field("qlblContact", 142.3, 29.4);
    return band;
}

ReportBand pageFooter() {
    ReportBand band;
    band.height = 8.5;
    ReportElement page = text(QString(), QStringLiteral("Page"), 89.7, 2.4);
    page.font = ReportFont{QStringLiteral("Arial"), 10, false, false};
    // A copy of "Page", so the number keeps its font and top.
    ReportElement number = page;
    number.kind = ElementKind::SystemValue;
    number.systemValue = SystemValueKind::PageNumber;
    number.text.clear();
    // The box is fixed and narrow; the painter draws page numbers unclipped, so longer numbers run
    // past it.
    number.box = QRectF(98.2, 2.4, 2.6, 4.5);
    number.autoSize = false;
    band.elements << page << number;
    return band;
}

// The card's elements by name, found once: the detail's element order never changes.
class CardElements {
public:
    // Unnamed elements, the frame and fixed captions, get no entry.
    explicit CardElements(const QVector<ReportElement>& elements) {
        for (int i = 0; i < elements.size(); ++i)
            if (!elements.at(i).name.isEmpty())
                m_index.insert(elements.at(i).name, i);
    }
    ReportElement& operator()(QVector<ReportElement>& elements, const char* name) const {
        // Every name passed in this file is a named element of detail().
        return elements[m_index.value(QLatin1String(name))];
    }

private:
    QHash<QString, int> m_index;
};

const CardElements& cardElements() {
    // Built from a fresh detail() on first use. Its indexes hold for every copy of the detail's
    // elements.
    static const CardElements elements(detail().elements);
    return elements;
}

void setRoles(QVector<ReportElement>& el, const CardValues& v) {
    const CardElements& e = cardElements();
    using namespace Contact;
    // Only the exact text "Y" marks a business; anything else, empty included, prints as a person.
    const bool business = v.value(BusinessFlag) == QLatin1String("Y");
    // A business shows its last name field alone on the first line, and its first name and contact
    // field become the primary and secondary contacts.
    e(el, "qlblBusinessorFirstName").text = business ? v.value(LastName) : v.value(FirstName);
    if (!business && v.fromMatchList)
        e(el, "qlblBusinessorFirstName").text += QLatin1Char(' ');
    e(el, "qlblLastName").text = business ? QString() : v.value(LastName);
    e(el, "qlblPhone").text = business ? QStringLiteral("Business:") : QStringLiteral("Phone:");
    e(el, "qlblData").text = business ? QStringLiteral("Data:") : QStringLiteral("Work:");
    e(el, "qlblContact1").text = business ? QStringLiteral("Primary Contact:") : QStringLiteral("Company:");
    e(el, "qlblCompanyorContact1").text = business ? v.value(FirstName) : v.value(ContactField);
    e(el, "qlblContact2").text = business ? QStringLiteral("Secondary Contact:") : QString();
    e(el, "qlblContact").text = business ? v.value(ContactField) : QString();
}

} // namespace

ReportLayout layout() {
    ReportLayout l;
    l.name = QStringLiteral("Addresses");
    l.paper = QSizeF(215.9, 279.4);
    l.marginLeft = l.marginTop = l.marginRight = l.marginBottom = 12.7;
    l.pageHeader = pageHeader();
    l.detail = detail();
    l.pageFooter = pageFooter();
    return l;
}

void composeCard(QVector<ReportElement>& el, TextMeasure& measure, const CardValues& v) {
    const CardElements& e = cardElements();
    using namespace Contact;
    // Copied as they come; only city, state and zip are trimmed, and only for dataset rows.
    const auto fixed = [&](const char* name, const QString& field) { e(el, name).text = v.value(field); };
    fixed("qlblAddressOne", AddressOne);
    fixed("qlblAddressTwo", AddressTwo);
    fixed("qlblCountry", Country);
    fixed("qlblEmail", EMail);
    fixed("qlblWebsite", User1);
    fixed("qlblHomePhone", HomePhone);
    fixed("qlblBusinessPhone", BusinessPhone);
    fixed("qlblFax", Fax);
    fixed("qlblAlternatePhone", AlternatePhone);
    for (const auto& [name, field] : {std::pair{"qlblCity", City}, {"qlblState", State}, {"qlblZip", Zip}})
        e(el, name).text = v.fromMatchList ? v.value(field) : v.value(field).trimmed();
    setRoles(el, v);

    // Right end of an element's text in mm: its left plus the text's width in its font.
    const auto end = [&](const ReportElement& x) { return x.box.left() + measure.width(x.font, x.text); };
    const auto moveLeft = [](ReportElement& x, double left) { x.box.moveLeft(left); };
    const auto moveTop = [](ReportElement& x, double top) { x.box.moveTop(top); };

    ReportElement& first = e(el, "qlblBusinessorFirstName");
    const double gap = (v.fromMatchList ? 4 : 7) * kUnit;
    // A blank first name leaves the last name at the first name's spot. Otherwise it starts one
    // gap after the first name's text: ending at 35.0 mm on a dataset row, 35.0 + 7 × 0.2646 ≈
    // 36.85 mm.
    moveLeft(e(el, "qlblLastName"), first.text.trimmed().isEmpty() ? first.box.left() : end(first) + gap);

    ReportElement& city = e(el, "qlblCity");
    ReportElement& comma = e(el, "qlblComma");
    ReportElement& state = e(el, "qlblState");
    ReportElement& zip = e(el, "qlblZip");
    // The comma shows only when both city and state have non-blank text.
    comma.text = !isBlank(city.text) && !isBlank(state.text) ? QStringLiteral(",") : QString();
    // Each part starts after the previous text plus a gap of 1, 7 or 11 pixels. A blank part puts
    // the next one where the blank one starts, so gaps never pile up.
    moveLeft(comma, city.text.trimmed().isEmpty() ? city.box.left() : end(city) + kUnit);
    moveLeft(state, comma.text.isEmpty() ? comma.box.left() : end(comma) + 7 * kUnit);
    moveLeft(zip, state.text.trimmed().isEmpty() ? state.box.left() : end(state) + 11 * kUnit);

    // Blank lines collapse from the top down; Address One's top is the anchor.
    const ReportElement& one = e(el, "qlblAddressOne");
    ReportElement& two = e(el, "qlblAddressTwo");
    // Address Two takes Address One's top when One is blank, else sits 16 pixels (about 4.2 mm)
    // below it.
    moveTop(two, isBlank(one.text) ? one.box.top() : one.box.top() + 16 * kUnit);
    // With both address lines blank, the city line lands at 5.3 mm, Address One's own top.
    const double cityTop = isBlank(two.text) ? two.box.top() : two.box.top() + 16 * kUnit;
    for (ReportElement* x : {&city, &comma, &state, &zip})
        moveTop(*x, cityTop);
    // The country moves onto the city line's top when city, state and zip are all blank.
    const bool cityLine = !isBlank(city.text) || !isBlank(state.text) || !isBlank(zip.text);
    moveTop(e(el, "qlblCountry"), cityLine ? cityTop + 16 * kUnit : cityTop);
}

namespace {

// Dataset cards read values by field name through the cached lookup. fromMatchList is false, so
// the name gap is 7 pixels.
class TableCards : public DatasetReportSource {
public:
    using DatasetReportSource::DatasetReportSource;
    bool composesDetail() const override { return true; }
    void composeDetail(QVector<ReportElement>& elements, TextMeasure& measure) override {
        composeCard(elements, measure, {[this](const QString& field) { return textOf(field); }, false});
    }
};

class MatchCards : public ReportSource {
public:
    explicit MatchCards(const MatchList& m) : m_matches(m) {
        // The match list's value columns (the third to the last) show grid columns; a column is
        // found by the field it shows, or else by its title.
        for (int c = 2; c < m.columnCount(); ++c) {
            // Only columns naming a known scan field, compared without case, are kept; when two
            // columns name one field, the first one counts.
            const QString field = m.columnField(c).isEmpty() ? m.columnTitle(c) : m.columnField(c);
            for (const QString& f : Contact::scanFieldNames())
                if (f.compare(field, Qt::CaseInsensitive) == 0 && !m_columns.contains(f))
                    m_columns.insert(f, c);
        }
    }
    bool first() override {
        // Restarts at row 0 whatever row was reached before; an empty list gives no record.
        m_row = 0;
        return m_row < m_matches.matchCount();
    }
    bool next() override { return ++m_row < m_matches.matchCount(); }
    bool composesDetail() const override { return true; }
    void composeDetail(QVector<ReportElement>& elements, TextMeasure& measure) override {
        const CardValues values{[this](const QString& field) {
                                    // A field without a matching column reads as empty.
                                    const int c = m_columns.value(field, -1);
                                    return c < 0 ? QString() : m_matches.cell(m_row, c);
                                },
                                true};
        composeCard(elements, measure, values);
    }

private:
    const MatchList& m_matches;
    QHash<QString, int> m_columns;
    int m_row = 0;
};

} // namespace

std::unique_ptr<ReportSource> tableSource(Dataset& dataset) {
    return std::make_unique<TableCards>(dataset);
}

std::unique_ptr<ReportSource> matchListSource(const MatchList& matches) {
    return std::make_unique<MatchCards>(matches);
}

} // namespace ks::AddressCardListing
