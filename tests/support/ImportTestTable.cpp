/*
 * A People.ADT table for import tests, with ten fields of mixed types and one index over Last,
 * First and Phone. add writes the four string fields and leaves the others unset. rows and column
 * read back by walking the table's main cursor from first to end, which moves that cursor.
 */
#include "ImportTestTable.h"

using ks::FieldDef;
using ks::FieldType;
using ks::IndexDef;

namespace kstest {

namespace {

QList<FieldDef> peopleFields() {
    // Only Last and First carry display labels beside their field names; the other fields have
    // none.
    return {{QStringLiteral("Last"), FieldType::String, 20, QStringLiteral("Last Name"), true},
            {QStringLiteral("First"), FieldType::String, 20, QStringLiteral("First Name"), true},
            {QStringLiteral("Phone"), FieldType::String, 15, {}, true},
            {QStringLiteral("City"), FieldType::String, 20, {}, true},
            {QStringLiteral("Notes"), FieldType::Memo, 0, {}, true},
            {QStringLiteral("Active"), FieldType::Logical, 0, {}, true},
            {QStringLiteral("Amount"), FieldType::Float, 0, {}, true},
            {QStringLiteral("Born"), FieldType::Date, 0, {}, true},
            {QStringLiteral("Seen"), FieldType::DateTime, 0, {}, true},
            {QStringLiteral("Visits"), FieldType::Integer, 0, {}, true}};
}

QList<IndexDef> peopleIndexes() {
    return {{QStringLiteral("KEY"),
             {QStringLiteral("Last"), QStringLiteral("First"), QStringLiteral("Phone")},
             {},
             true,
             false}};
}

} // namespace

ImportTestTable::ImportTestTable()
    : TemporaryTable(QStringLiteral("People.ADT"), peopleFields(), peopleIndexes()) {}

void ImportTestTable::add(const QString& last, const QString& first, const QString& phone,
                          const QString& city) {
    ks::Cursor& c = cursor();
    // Each call appends and posts exactly one record, using only the four string fields.
    c.append();
    c.setValue(QStringLiteral("Last"), last);
    c.setValue(QStringLiteral("First"), first);
    c.setValue(QStringLiteral("Phone"), phone);
    c.setValue(QStringLiteral("City"), city);
    c.post();
}

QStringList ImportTestTable::rows() {
    ks::Cursor& c = cursor();
    QStringList out;
    // The walk goes from first() to eof(), so callers lose the cursor's position. For example,
    // add("Ng", "Al", "5") later reads back as "Ng|Al|5|", with an empty City.
    for (c.first(); !c.eof(); c.next())
        out << QStringList{c.text(QStringLiteral("Last")), c.text(QStringLiteral("First")),
                           c.text(QStringLiteral("Phone")), c.text(QStringLiteral("City"))}
                   .join(QLatin1Char('|'));
    return out;
}

QStringList ImportTestTable::column(const QString& field) {
    ks::Cursor& c = cursor();
    QStringList out;
    // Works on any field name, including the ones add never sets, which come back as whatever
    // text() gives for them.
    for (c.first(); !c.eof(); c.next())
        out << c.text(field);
    return out;
}

} // namespace kstest
