#include "import/engine/CsvLayoutPresets.h"

#include "import/engine/TextFieldSplitter.h"
#include "store/ContactSchema.h"

namespace ks {

namespace {

QStringList titles(const char* list) {
    return QString::fromUtf8(list).split(QLatin1Char('|'));
}

// The Google layouts share their numbered phone, address, mail and web columns.
QList<QPair<QString, QString>> googleFields(const char* last, const char* first, const char* company) {
    using namespace Contact;
    auto t = [](const char* s) { return QString::fromUtf8(s); };
    return {{LastName, t(last)},
            {FirstName, t(first)},
            {HomePhone, t("Phone 1 - Value")},
            {BusinessPhone, t("Phone 2 - Value")},
            {AlternatePhone, t("Phone 3 - Value")},
            {ContactField, t(company)},
            {AddressOne, t("Address 1 - Street")},
            {AddressTwo, t("Address 1 - Extended Address")},
            {City, t("Address 1 - City")},
            {State, t("Address 1 - Region")},
            {Zip, t("Address 1 - Postal Code")},
            {Country, t("Address 1 - Country")},
            {Notes, t("Notes")},
            {EMail, t("E-mail 1 - Value")},
            {User1, t("Website 1 - Value")},
            {User2, t("Birthday")}};
}

QList<CsvLayoutPresets::Layout> buildLayouts() {
    using namespace Contact;
    auto t = [](const char* s) { return QString::fromUtf8(s); };
    QList<CsvLayoutPresets::Layout> out;
    out << CsvLayoutPresets::Layout{
        t("Thunderbird"),
        titles("First Name|Last Name|Display Name|Primary Email|Secondary Email|Mobile Number|Home ZipCode"),
        {{LastName, t("Last Name")},
         {FirstName, t("First Name")},
         {HomePhone, t("Home Phone")},
         {ContactField, t("Organization")},
         {BusinessPhone, t("Work Phone")},
         {AlternatePhone, t("Mobile Number")},
         {Fax, t("Fax Number")},
         {AddressOne, t("Home Address")},
         {AddressTwo, t("Home Address 2")},
         {City, t("Home City")},
         {State, t("Home State")},
         {Zip, t("Home ZipCode")},
         {Country, t("Home Country")},
         {Notes, t("Notes")},
         {EMail, t("Primary Email")},
         {User1, t("Web Page 1")}}};
    out << CsvLayoutPresets::Layout{
        t("Google Contacts"),
        titles("First Name|Last Name|File As|Organization Name|Labels|E-mail 1 - Value"),
        googleFields("Last Name", "First Name", "Organization Name")};
    out << CsvLayoutPresets::Layout{t("Google CSV"),
                                    titles("Name|Given Name|Family Name|Group Membership|E-mail 1 - Value"),
                                    googleFields("Family Name", "Given Name", "Organization 1 - Name")};
    out << CsvLayoutPresets::Layout{
        t("Outlook"),
        titles("First Name|Last Name|Company|Business Street|Home Street|Mobile Phone|E-mail Address"),
        {{LastName, t("Last Name")},
         {FirstName, t("First Name")},
         {HomePhone, t("Home Phone")},
         {Category, t("Categories")},
         {ContactField, t("Company")},
         {BusinessPhone, t("Business Phone")},
         {AlternatePhone, t("Mobile Phone")},
         {Fax, t("Business Fax")},
         {AddressOne, t("Home Street")},
         {AddressTwo, t("Home Street 2")},
         {City, t("Home City")},
         {State, t("Home State")},
         {Zip, t("Home Postal Code")},
         {Country, t("Home Country/Region")},
         {Notes, t("Notes")},
         {EMail, t("E-mail Address")},
         {User1, t("Web Page")},
         {User2, t("Birthday")}}};
    out << CsvLayoutPresets::Layout{
        t("Apple Contacts"),
        titles("First name|Last name|Organization|Phone (home)|Email (home)|Note"),
        {{LastName, t("Last name")},
         {FirstName, t("First name")},
         {HomePhone, t("Phone (home)")},
         {ContactField, t("Organization")},
         {BusinessPhone, t("Phone (work)")},
         {AlternatePhone, t("Phone (mobile)")},
         {Fax, t("Fax (work)")},
         {AddressOne, t("Address (home) street")},
         {City, t("Address (home) city")},
         {State, t("Address (home) state")},
         {Zip, t("Address (home) zip")},
         {Country, t("Address (home) country")},
         {Notes, t("Note")},
         {EMail, t("Email (home)")},
         {User1, t("URL (home)")},
         {User2, t("Birthday")}}};
    return out;
}

qsizetype indexOfTitle(const QStringList& row, const QString& title) {
    for (qsizetype i = 0; i < row.size(); ++i)
        if (row.at(i).trimmed().compare(title, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Titles are compared exactly but for case: "Name" must not match "Given Name".
bool hasAll(const QStringList& row, const QStringList& signature) {
    for (const QString& title : signature)
        if (indexOfTitle(row, title) < 0)
            return false;
    return true;
}

} // namespace

const QList<CsvLayoutPresets::Layout>& CsvLayoutPresets::layouts() {
    static const QList<Layout> all = buildLayouts();
    return all;
}

CsvLayoutPresets::Match CsvLayoutPresets::recognise(const QString& firstLine) {
    Match match;
    const QChar qualifier = QLatin1Char('"');
    for (QChar delimiter : {QLatin1Char(','), QLatin1Char('\t'), QLatin1Char(';')}) {
        const QStringList row = TextFieldSplitter::splitToText(firstLine, delimiter, qualifier);
        if (row.size() < 2)
            continue;
        // The layout that shares the most titles wins: Outlook's row holds Thunderbird's names too.
        qsizetype best = 0;
        for (const Layout& layout : layouts())
            if (hasAll(row, layout.signature) && layout.signature.size() > best) {
                best = layout.signature.size();
                match = Match{&layout, delimiter, qualifier, row};
            }
        if (match.layout)
            return match;
    }
    return match;
}

QStringList CsvLayoutPresets::Match::mappings() const {
    QStringList out;
    if (!layout)
        return out;
    for (const auto& [field, title] : layout->fields) {
        const qsizetype column = indexOfTitle(titles, title);
        if (column >= 0)
            out << field + QStringLiteral(" = Field%1").arg(column + 1);
    }
    return out;
}

} // namespace ks
