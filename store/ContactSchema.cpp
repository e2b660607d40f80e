/*
 * Defines the contact table's schema as values built anew on each call. There are 21 fields,
 * mostly strings with their widths plus one memo and one logical, six indexes, and the two-field
 * tips table.
 */
#include "store/ContactSchema.h"

namespace ks::Contact {

QList<FieldDef> fields() {
    // Builds a string field of width w; the empty QString and the trailing true are the same for
    // every field built here.
    auto s = [](const QString& n, int w) { return FieldDef{n, FieldType::String, w, QString(), true}; };
    return {s(LastName, 40),
            s(FirstName, 40),
            s(HomePhone, 30),
            s(Category, 40),
            s(ContactField, 40),
            s(BusinessPhone, 30),
            s(AlternatePhone, 30),
            s(Fax, 30),
            s(AddressOne, 60),
            s(AddressTwo, 60),
            s(City, 25),
            s(State, 2),
            s(Zip, 11),
            s(Country, 25),
            FieldDef{Notes, FieldType::Memo, 0, QString(), true},
            s(EMail, 255),
            s(User1, 255),
            s(User2, 40),
            s(User3, 40),
            s(BusinessFlag, 1),
            FieldDef{RealPrint, FieldType::Logical, 0, QString(), true}};
}

// Every field but RealPrint, in table order: 20 names.
QStringList scanFieldNames() {
    QStringList out;
    for (const FieldDef& f : fields())
        if (f.name != RealPrint)
            out << f.name;
    return out;
}

const QStringList& rowKeyFieldNames() {
    // A function-local static built on the first call, so the returned reference stays valid for
    // the program's life.
    static const QStringList names{LastName, FirstName, HomePhone};
    return names;
}

QList<IndexDef> indexes() {
    // The fourth member is true only for UniqueIndex and the fifth only for IND2.
    return {IndexDef{UniqueIndex, {LastName, FirstName, HomePhone}, {}, true, false},
            IndexDef{QStringLiteral("ACATEGORY"), {Category}, {}, false, false},
            IndexDef{QStringLiteral("ADDRESS ONE"), {AddressOne}, {}, false, false},
            IndexDef{QStringLiteral("USER 1"), {User1}, {}, false, false},
            IndexDef{QStringLiteral("IND"), {Category, HomePhone}, {}, false, false},
            IndexDef{QStringLiteral("IND2"), {LastName, Category}, {}, false, true}};
}

QList<FieldDef> tipFields() {
    return {FieldDef{QStringLiteral("Tip"), FieldType::Memo, 0, QString(), true},
            FieldDef{QStringLiteral("TipNumber"), FieldType::AutoInc, 0, QString(), true}};
}

} // namespace ks::Contact
