// The program's listings and labels: address blocks, the card moves, label styles and the shipped
// layout files, checked on the laid-out pages.
#include "common/Paths.h"
#include "print/engine/LayoutFile.h"
#include "print/engine/ReportLayouter.h"
#include "print/engine/TextMeasure.h"
#include "print/listings/AddressBlock.h"
#include "print/listings/AddressCardListing.h"
#include "print/listings/LabelCatalogue.h"
#include "print/listings/LabelStyles.h"
#include "print/listings/ListingReports.h"
#include "store/ContactSchema.h"
#include "store/MatchList.h"
#include "support/ContactFixtures.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;
using Values = QHash<QString, QString>;

namespace {

constexpr double kUnit = 25.4 / 96;

std::function<QString(const QString&)> reader(const Values& v) {
    return [v](const QString& field) { return v.value(field); };
}

const ReportElement& named(const QVector<ReportElement>& elements, const char* name) {
    for (const ReportElement& e : elements)
        if (e.name == QLatin1String(name))
            return e;
    qFatal("no element %s", name);
}

QVector<ReportElement> card(const Values& v, bool fromMatchList = false) {
    QVector<ReportElement> elements = AddressCardListing::layout().detail.elements;
    TextMeasure measure;
    AddressCardListing::composeCard(elements, measure, {reader(v), fromMatchList});
    return elements;
}

double textEnd(const ReportElement& e) {
    TextMeasure measure;
    return e.box.left() + measure.width(e.font, e.text);
}

// A match list as the search dialog shows it: two leading columns, then grid columns by title.
class Matches : public MatchList {
public:
    QStringList titles{"Matching Field", "Matching Value",      "Last Name",
                       "First Name",     "Business Entry Flag", "Contact"};
    QList<QStringList> rows;
    int matchCount() const override { return int(rows.size()); }
    int columnCount() const override { return int(titles.size()); }
    QString columnTitle(int column) const override { return titles.at(column); }
    QString columnField(int column) const override {
        return column == 2 ? Contact::LastName : column == 3 ? Contact::FirstName : QString();
    }
    QString cell(int match, int column) const override { return rows.at(match).at(column); }
};

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    QVERIFY(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

class TestPrintListings : public QObject {
    Q_OBJECT
    QTemporaryDir m_home;

private slots:
    void initTestCase() { setProgramDirectory(m_home.path()); }

    void addressBlocks_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<QStringList>("lines");
        using namespace Contact;
        QTest::newRow("full") << Values{{FirstName, "Ann"}, {LastName, "Lee"}, {AddressOne, " 1 Main St "},
                                        {City, "Dayton"},   {State, "OH"},     {Zip, "45402"}}
                              << QStringList{"Ann Lee", "1 Main St", "Dayton , OH 45402"};
        QTest::newRow("one-letter city") << Values{{LastName, "Lee"}, {City, "X"}, {State, "OH"}, {Zip, "1"}}
                                         << QStringList{"Lee", "X , OH 1"};
        QTest::newRow("no city") << Values{{LastName, "Lee"}, {State, "OH"}, {Zip, "1"}}
                                 << QStringList{"Lee", "OH 1"};
        QTest::newRow("blank second line")
            << Values{{LastName, "Lee"}, {AddressOne, "a"}, {AddressTwo, "  "}} << QStringList{"Lee", "a"};
        QTest::newRow("empty record") << Values{} << QStringList{""};
    }

    void addressBlocks() {
        QFETCH(Values, values);
        QFETCH(QStringList, lines);
        QCOMPARE(addressBlock(reader(values)), lines);
    }

    void personCardMovesNameAndCollapsesLines() {
        using namespace Contact;
        const auto el = card({{FirstName, "Ann"},
                              {LastName, "Lee"},
                              {ContactField, "Nordwind"},
                              {AddressTwo, "PO Box 5"},
                              {City, " Dayton "},
                              {State, "OH"}});
        const ReportElement& first = named(el, "qlblBusinessorFirstName");
        QCOMPARE(named(el, "qlblLastName").text, QStringLiteral("Lee"));
        QCOMPARE(named(el, "qlblLastName").box.left(), textEnd(first) + 7 * kUnit);
        // Address Two takes the empty first line; the city line follows one line below.
        QCOMPARE(named(el, "qlblAddressTwo").box.top(), 5.3);
        const ReportElement& city = named(el, "qlblCity");
        QCOMPARE(city.text, QStringLiteral("Dayton"));
        QCOMPARE(city.box.top(), 5.3 + 16 * kUnit);
        const ReportElement& comma = named(el, "qlblComma");
        QCOMPARE(comma.text, QStringLiteral(","));
        QCOMPARE(comma.box.left(), textEnd(city) + kUnit);
        QCOMPARE(named(el, "qlblState").box.left(), textEnd(comma) + 7 * kUnit);
        QCOMPARE(named(el, "qlblState").box.top(), city.box.top());
        QCOMPARE(named(el, "qlblCountry").box.top(), city.box.top() + 16 * kUnit);
        QCOMPARE(named(el, "qlblPhone").text, QStringLiteral("Phone:"));
        QCOMPARE(named(el, "qlblData").text, QStringLiteral("Work:"));
        QCOMPARE(named(el, "qlblContact1").text, QStringLiteral("Company:"));
        QCOMPARE(named(el, "qlblCompanyorContact1").text, QStringLiteral("Nordwind"));
        QCOMPARE(named(el, "qlblContact2").text, QString());
    }

    void cardEdgeCases_data() {
        QTest::addColumn<Values>("values");
        QTest::addColumn<bool>("fromMatchList");
        QTest::addColumn<QString>("check");
        using namespace Contact;
        QTest::newRow("no first name") << Values{{LastName, "Lee"}} << false << "last at first's left";
        QTest::newRow("city without state")
            << Values{{LastName, "L"}, {City, "Dayton"}, {Zip, "1"}} << false << "no comma";
        QTest::newRow("no address at all") << Values{{LastName, "L"}} << false << "country on first line";
        QTest::newRow("lower-case y")
            << Values{{LastName, "L"}, {FirstName, "F"}, {BusinessFlag, "y"}} << false << "person";
        QTest::newRow("business from matches") << Values{{LastName, "Nordwind Ltd"},
                                                         {FirstName, "Eva Berg"},
                                                         {ContactField, "Tom Falk"},
                                                         {BusinessFlag, "Y"}}
                                               << true << "business";
        QTest::newRow("person from matches")
            << Values{{LastName, "Lee"}, {FirstName, "Ann"}} << true << "gap 4";
    }

    void cardEdgeCases() {
        QFETCH(Values, values);
        QFETCH(bool, fromMatchList);
        QFETCH(QString, check);
        const auto el = card(values, fromMatchList);
        const ReportElement& first = named(el, "qlblBusinessorFirstName");
        if (check == QLatin1String("last at first's left")) {
            QCOMPARE(named(el, "qlblLastName").box.left(), first.box.left());
        } else if (check == QLatin1String("no comma")) {
            QCOMPARE(named(el, "qlblComma").text, QString());
            QCOMPARE(named(el, "qlblState").box.left(), named(el, "qlblComma").box.left());
            QCOMPARE(named(el, "qlblComma").box.left(), textEnd(named(el, "qlblCity")) + kUnit);
        } else if (check == QLatin1String("country on first line")) {
            QCOMPARE(named(el, "qlblCity").box.top(), 5.3);
            QCOMPARE(named(el, "qlblCountry").box.top(), 5.3);
        } else if (check == QLatin1String("person")) {
            QCOMPARE(named(el, "qlblPhone").text, QStringLiteral("Phone:"));
            QCOMPARE(named(el, "qlblLastName").text, QStringLiteral("L"));
        } else if (check == QLatin1String("business")) {
            QCOMPARE(first.text, QStringLiteral("Nordwind Ltd"));
            QCOMPARE(named(el, "qlblLastName").text, QString());
            QCOMPARE(named(el, "qlblPhone").text, QStringLiteral("Business:"));
            QCOMPARE(named(el, "qlblData").text, QStringLiteral("Data:"));
            QCOMPARE(named(el, "qlblContact1").text, QStringLiteral("Primary Contact:"));
            QCOMPARE(named(el, "qlblCompanyorContact1").text, QStringLiteral("Eva Berg"));
            QCOMPARE(named(el, "qlblContact2").text, QStringLiteral("Secondary Contact:"));
            QCOMPARE(named(el, "qlblContact").text, QStringLiteral("Tom Falk"));
        } else {
            QCOMPARE(first.text, QStringLiteral("Ann "));
            QCOMPARE(named(el, "qlblLastName").box.left(), textEnd(first) + 4 * kUnit);
        }
    }

    void matchListCardsFollowTheColumns() {
        Matches m;
        m.rows = {{"Last Name", "x", "Nordwind Ltd", "Eva Berg", "Y", "Tom Falk"},
                  {"", "", "Lee", "Ann", "N", ""}};
        auto source = AddressCardListing::matchListSource(m);
        const ReportDocument doc = ReportLayouter::layoutAll(AddressCardListing::layout(), *source);
        QStringList texts;
        for (const DisplayItem& item : doc.pages.first().items)
            texts << item.text;
        for (const char* t : {"Nordwind Ltd", "Primary Contact:", "Eva Berg",
                              "Secondary Contact:", "Tom Falk", "Ann ", "Lee", "Company:"})
            QVERIFY2(texts.contains(QLatin1String(t)), t);
    }

    void theInstalledCatalogueReadsWhole() {
        const QString folder = LabelCatalogue::folder();
        if (folder.isEmpty())
            QSKIP("glabels-data is not installed");
        QVector<LabelProduct> products;
        QString error;
        QVERIFY2(LabelCatalogue::read(folder, products, &error), qPrintable(error));
        qInfo("%d rectangular label products in %s", int(products.size()), qPrintable(folder));
        // Debian's catalogue holds about 1,200 rectangular one-grid products.
        QVERIFY(products.size() > 1000);
        for (const LabelProduct& p : products)
            QVERIFY2(p.across > 0 && p.down > 0 && !p.label.isEmpty() && !p.paper.isEmpty(),
                     qPrintable(p.displayName()));
    }

    void catalogueProductsBecomeLabelStyles() {
        QVector<LabelProduct> products;
        QString error;
        QVERIFY2(
            LabelCatalogue::read(kstest::fixturePath(QStringLiteral("print/catalogue")), products, &error),
            qPrintable(error));
        QStringList parts;
        for (const LabelProduct& p : products)
            parts << p.brand + QLatin1Char(' ') + p.part;
        // Round labels and sheets of two grids are left out; a product sold as another is listed.
        QCOMPARE(parts, (QStringList{"Acme 100", "Acme 100/B", "Beta 7"}));
        const LabelProduct& sheet = products.at(1);
        QCOMPARE(sheet.displayName(),
                 QStringLiteral("Acme 100/B: Address Labels (30 per sheet, 66.7 x 25.4 mm)"));
        QCOMPARE(LabelCatalogue::styleName(sheet), QStringLiteral("Acme 100-B Address Labels"));
        ReportLayout layout;
        QVERIFY(LayoutFile::parse(LayoutFile::toJson(LabelCatalogue::styleLayout(sheet)), layout, &error));
        QVERIFY(LabelStyles::isLabelLayout(layout));
        QCOMPARE(layout.columnLefts.size(), 3);
        QCOMPARE(layout.columnLefts.at(1), (0.15625 + 2.78125) * 25.4);
        QCOMPARE(layout.detail.height, 25.4);
        QCOMPARE(layout.marginTop, 12.7);
        QCOMPARE(products.at(2).paper, QSizeF(100, 60));
        QCOMPARE(products.at(2).label.width(), 90 * 25.4 / 72);
        QVERIFY(!LabelCatalogue::read(QStringLiteral("/no/such/folder"), products, &error));
        QVERIFY(error.contains(QStringLiteral("/no/such/folder")));
    }

    void shippedLayoutsLoad() {
        for (Listing l : {Listing::AddressListing, Listing::CondensedListing, Listing::NotesListing}) {
            ReportLayout layout;
            QString error;
            QVERIFY2(ListingReports::loadLayout(l, layout, &error), qPrintable(error));
        }
        const QStringList styles = LabelStyles::list();
        QVERIFY(styles.contains(QStringLiteral("Letter 30 per sheet 1 x 2⅝ in (5160, 8160)")));
        QCOMPARE(styles.size(), 11);
        for (const QString& style : styles) {
            ReportLayout layout;
            QString error;
            QVERIFY2(LabelStyles::load(style, layout, &error), qPrintable(error));
        }
    }

    void labelStylesComeFromTheFolder() {
        const QString folder = LabelStyles::folder();
        QVERIFY(QFile::copy(LabelStyles::fileOf(LabelStyles::list().first()),
                            folder + QStringLiteral("/Sheet.RTM")));
        writeFile(folder + QStringLiteral("/NoMemo.rtm"), "{\"bands\": {\"detail\": {\"height\": 10}}}");
        writeFile(folder + QStringLiteral("/readme.txt"), "x");
        const QStringList styles = LabelStyles::list();
        QVERIFY(styles.contains(QStringLiteral("Sheet")));
        QVERIFY(!styles.contains(QStringLiteral("readme")));
        QStringList byName = styles;
        std::sort(byName.begin(), byName.end(), [](const QString& a, const QString& b) {
            return QString::localeAwareCompare(a.toLower(), b.toLower()) < 0;
        });
        QCOMPARE(styles, byName);
        ReportLayout layout;
        QString error;
        QVERIFY(LabelStyles::load(QStringLiteral("Sheet"), layout, &error));
        QVERIFY(!LabelStyles::load(QStringLiteral("NoMemo"), layout, &error));
        QVERIFY2(error.contains(QStringLiteral("NoMemo.rtm")) && error.contains(QStringLiteral("ppMemo1")),
                 qPrintable(error));
        QFile::remove(folder + QStringLiteral("/Sheet.RTM"));
        QFile::remove(folder + QStringLiteral("/NoMemo.rtm"));
    }

    void labelsAndListingsOverTheTable() {
        kstest::ContactTable table;
        kstest::addPeople(table.dir(), {{"Young", "Gus", "7", "Work", "N", "Anchorage"},
                                        {"Adams", "Ed", "5", "Home", "N", ""},
                                        {"Baker", "", "1", "Work", "N", "Boston"}});
        Cursor& c = table.cursor();
        c.refresh();
        c.setIndexFieldNames(Contact::RowKeyFields);
        ReportLayout layout;
        QString error;
        QVERIFY(
            LabelStyles::load(QStringLiteral("Letter 30 per sheet 1 x 2⅝ in (5160, 8160)"), layout, &error));
        auto labels = LabelStyles::source(c);
        const ReportDocument sheet = ReportLayouter::layoutAll(layout, *labels);
        QCOMPARE(sheet.pageCount(), 1);
        QStringList texts;
        for (const DisplayItem& item : sheet.pages.first().items)
            texts << item.text;
        QCOMPARE(texts, (QStringList{"Ed Adams", "Baker\nBoston , ", "Gus Young\nAnchorage , "}));
        QCOMPARE(sheet.pages.first().items.at(1).box.left(), layout.columnLefts.at(1) + 4.0); // second column

        c.setIndexFieldNames(ListingReports::orderFields(Listing::NotesListing));
        QVERIFY(ListingReports::loadLayout(Listing::NotesListing, layout, &error));
        DatasetReportSource source(c);
        const ReportDocument notes = ReportLayouter::layoutAll(layout, source);
        QStringList shown;
        for (const DisplayItem& item : notes.pages.first().items)
            if (!item.text.isEmpty())
                shown << item.text;
        // A heading for each category, in category order.
        QCOMPARE(shown.mid(2, 7), (QStringList{"Business or Last Name", "First Name", "Notes", "Home",
                                               "Adams", "Ed", "Work"}));
    }
};

QTEST_MAIN(TestPrintListings)
#include "tst_printlistings.moc"
