// Finding duplicate contacts on generated contacts with planted duplicates, beside the sqlite3
// shell grouping the same table by lower-cased name, e-mail address and phone number.
#include "bench/BenchUtil.h"
#include "bench/ContactGenerator.h"
#include "duplicates/engine/DuplicateFinder.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>

using namespace ks;
using namespace ks::bench;

namespace {

// The generator draws names from short lists, so that sorting and searching meet real collisions;
// a duplicate finder would see thousands of namesakes in them. Each contact gets a name, an
// address and a second number of its own, as in an address book of different people.
void makeDistinct(Table& table) {
    const QVector<RowId> ids = table.selectRowIds(Filter(), QString());
    const int last = table.fieldIndex(Contact::LastName);
    const int email = table.fieldIndex(Contact::EMail);
    const int alternate = table.fieldIndex(Contact::AlternatePhone);
    table.beginTransaction();
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const QVector<QVariant> before = table.readRecord(ids.at(i));
        QVector<QVariant> r = before;
        QString suffix;
        for (qsizetype k = i + 1; k > 0; k /= 26)
            suffix += QChar(u'a' + char16_t(k % 26));
        r[last] = r.at(last).toString() + QLatin1Char(' ') + suffix;
        r[email] = QStringLiteral("%1.%2@example.org").arg(suffix).arg(i);
        if (!r.at(alternate).toString().isEmpty())
            r[alternate] = QStringLiteral("(7%1) %2").arg(i % 100, 2, 10, QLatin1Char('0')).arg(i);
        table.updateRecord(ids.at(i), r, &before);
    }
    table.commit();
}

// Every 100th contact again, changed the way people enter one person twice: the name in other
// case and accents, or the same address under another name, or the number written differently.
int plantDuplicates(Table& table) {
    const QVector<RowId> ids = table.selectRowIds(Filter(), QString());
    const int last = table.fieldIndex(Contact::LastName);
    const int phone = table.fieldIndex(Contact::HomePhone);
    const int email = table.fieldIndex(Contact::EMail);
    int planted = 0;
    table.beginTransaction();
    for (qsizetype i = 0; i < ids.size(); i += 100) {
        QVector<QVariant> r = table.readRecord(ids.at(i));
        switch (planted % 3) {
        case 0:
            r[last] = r.at(last).toString().toUpper();
            r[phone] = QStringLiteral("x%1").arg(i / 100); // too short to be a phone key
            break;
        case 1:
            r[last] = QStringLiteral("Planted %1").arg(i);
            r[email] = r.at(email).toString().isEmpty() ? QStringLiteral("planted%1@example.org").arg(i)
                                                        : r.at(email).toString().toUpper();
            break;
        default:
            r[last] = QStringLiteral("Planted %1").arg(i);
            r[email] = QString();
            r[phone] = QStringLiteral(" (%1)").arg(r.at(phone).toString());
            break;
        }
        table.insertRecord(r);
        ++planted;
    }
    table.commit();
    return planted;
}

const char* const kPeerSql =
    ".output /dev/null\n"
    "SELECT lower(\"Business or Last Name\"), lower(\"First Name\"), count(*) FROM Kestrum95 "
    "GROUP BY 1, 2 HAVING count(*) > 1;\n"
    "SELECT lower(trim(\"E-Mail\")), count(*) FROM Kestrum95 WHERE \"E-Mail\" LIKE '%@%' "
    "GROUP BY 1 HAVING count(*) > 1;\n"
    "SELECT replace(replace(replace(replace(replace(\"Home Phone\", ' ', ''), '-', ''), '(', ''), ')', ''), "
    "'.', ''), count(*) FROM Kestrum95 GROUP BY 1 HAVING count(*) > 1;\n";

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = contactCount(argc, argv);
    QTemporaryDir dir;
    const QString work = dir.filePath(QStringLiteral("work"));
    QDir().mkpath(work);
    ContactGenerator::fillTable(work, n);
    int planted = 0;
    {
        ContactStore data(work);
        data.openTables();
        makeDistinct(*data.contacts()->table());
        planted = plantDuplicates(*data.contacts()->table());
    }
    // The peer works on the same data, closed, as the shell can read it.
    const QString peerDb = dir.filePath(QStringLiteral("peer.db"));
    QFile::copy(QDir(work).filePath(Contact::TableFile), peerDb);

    ContactStore data(work);
    data.openTables();
    Table& table = *data.contacts()->table();
    QVector<DuplicateGroup> groups;
    const double found = medianSeconds(3, [&] { groups = DuplicateFinder(table).find(); });
    qsizetype grouped = 0;
    for (const DuplicateGroup& g : std::as_const(groups))
        grouped += g.rows.size();
    qsizetype largest = 0;
    for (const DuplicateGroup& g : std::as_const(groups))
        largest = qMax(largest, g.rows.size());
    if (groups.size() < planted || largest > 10) // every planted copy in a group of its own
        std::abort();
    const double peer = sqliteMedian(3, peerDb, QString::fromLatin1(kPeerSql));
    report(QStringLiteral("duplicates_planted"), planted, QStringLiteral("contacts"));
    report(QStringLiteral("duplicates_groups"), double(groups.size()), QStringLiteral("groups"));
    report(QStringLiteral("duplicates_grouped"), double(grouped), QStringLiteral("contacts"));
    report(QStringLiteral("duplicates_largest_group"), double(largest), QStringLiteral("contacts"));
    report(QStringLiteral("duplicates_find"), found, QStringLiteral("s"));
    report(QStringLiteral("sqlite_group_by_name_email_phone"), peer, QStringLiteral("s"));
    reportRatio(QStringLiteral("duplicates_find_vs_sqlite"), found, peer);
    report(QStringLiteral("duplicates_peak_memory"), peakMemoryMb(), QStringLiteral("MB"));
    return 0;
}
