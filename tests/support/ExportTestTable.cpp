/*
 * Builds a temporary Types.ADT table with one field of each engine type and no index, then posts
 * four records that stress exporters. addRows appends plain numbered records in one transaction
 * for volume tests. Both leave the cursor on the first record.
 */
#include "ExportTestTable.h"

#include "store/engine/Table.h"

namespace kstest {

using ks::Cursor;
using ks::FieldDef;
using ks::FieldType;

namespace {
// Id is AutoInc, so the four records below leave it to the engine to number, while addRows sets it
// explicitly.
const QList<FieldDef> kFields{
    {QStringLiteral("Name"), FieldType::String, 12, {}, true},
    {QStringLiteral("Notes"), FieldType::Memo, 0, {}, true},
    {QStringLiteral("Active"), FieldType::Logical, 0, {}, true},
    {QStringLiteral("Qty"), FieldType::Integer, 0, {}, true},
    {QStringLiteral("Id"), FieldType::AutoInc, 0, {}, true},
    {QStringLiteral("Price"), FieldType::Float, 0, {}, true},
    {QStringLiteral("Cost"), FieldType::Currency, 0, {}, true},
    {QStringLiteral("Born"), FieldType::Date, 0, {}, true},
    {QStringLiteral("Alarm"), FieldType::Time, 0, {}, true},
    {QStringLiteral("Stamp"), FieldType::DateTime, 0, {}, true},
};
} // namespace

ExportTestTable::ExportTestTable() : TemporaryTable(QStringLiteral("Types.ADT"), kFields, {}) {
    Cursor& c = cursor();

    // The first record fills every field but Id, including a memo holding CRLF, a double quote and
    // a semicolon.
    c.append();
    c.setValue(QStringLiteral("Name"), QStringLiteral("Baker"));
    c.setValue(QStringLiteral("Notes"), QStringLiteral("Line one\r\nline \"two\"; end"));
    c.setValue(QStringLiteral("Active"), true);
    c.setValue(QStringLiteral("Qty"), 1234567);
    c.setValue(QStringLiteral("Price"), 1234.5);
    c.setValue(QStringLiteral("Cost"), 12.5);
    c.setValue(QStringLiteral("Born"), QDate(2024, 3, 5));
    c.setValue(QStringLiteral("Alarm"), QTime(14, 7));
    c.setValue(QStringLiteral("Stamp"), QDateTime(QDate(2024, 3, 5), QTime(9, 30)));
    c.post();

    // The second record puts a quote and semicolon in Name and a tab and comma in Notes. It also
    // uses boundary values: false, a negative Qty and Price, zero Cost, midnight and the last
    // minute of a year.
    c.append();
    c.setValue(QStringLiteral("Name"), QStringLiteral("O\"Neil; Jr."));
    c.setValue(QStringLiteral("Notes"), QStringLiteral("tab\there, a;b"));
    c.setValue(QStringLiteral("Active"), false);
    c.setValue(QStringLiteral("Qty"), -42);
    c.setValue(QStringLiteral("Price"), -0.5);
    c.setValue(QStringLiteral("Cost"), 0.0);
    c.setValue(QStringLiteral("Born"), QDate(1999, 12, 31));
    c.setValue(QStringLiteral("Alarm"), QTime(0, 0));
    c.setValue(QStringLiteral("Stamp"), QDateTime(QDate(1999, 12, 31), QTime(23, 59)));
    c.post();

    // The third record sets only Name, with non-ASCII characters, leaving every other field unset.
    c.append();
    c.setValue(QStringLiteral("Name"), QStringLiteral("Müller €"));
    c.post();

    // The fourth record sets only Qty (zero) and a memo with a bare LF, leaving Name unset.
    c.append();
    c.setValue(QStringLiteral("Qty"), 0);
    c.setValue(QStringLiteral("Notes"), QStringLiteral("just\nLF"));
    c.post();
    c.first();
}

void ExportTestTable::addRows(int count) {
    Cursor& c = cursor();
    auto table = c.table();
    // One transaction around the whole loop, committed once, instead of a commit per post.
    table->beginTransaction();
    for (int i = 0; i < count; ++i) {
        c.append();
        c.setValue(QStringLiteral("Name"), QStringLiteral("Row %1").arg(i));
        c.setValue(QStringLiteral("Qty"), i);
        c.setValue(QStringLiteral("Id"), i + 5); // given, so the engine need not number 100,000 rows
        // For example, i = 0 gives Id 5, Qty 0 and Price 0.0, and i = 3 gives Id 8, Qty 3 and
        // Price 4.5.
        c.setValue(QStringLiteral("Price"), i * 1.5);
        c.post();
    }
    table->commit();
    c.first();
}

} // namespace kstest
