/*
 * Checks the Paradox and dBase table readers against fixture tables, a dBase table built byte by
 * byte, and damaged copies of fixtures. readTable opens a reader, reads each row's typed values
 * for the requested sources (all columns when none are given), and keeps the reader's error text.
 * Tests inspect that text both after a failed open and after a read that stopped partway. The dbf
 * helper lays out a header, field descriptors and records so a test controls each field's type and
 * bytes, and badTables patches counts and lengths in fixture bytes to provoke each error. Memo
 * files sit beside a copied table under the table's base name.
 */
#include "import/engine/DBaseTableReader.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/ParadoxTableReader.h"
#include "support/TestFiles.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace ks;

namespace {

// Full path of a fixture under the import directory.
QString fixture(const QString& name) {
    return kstest::fixturePath(QStringLiteral("import/") + name);
}

// Names after opening, the typed values of each row, and the error text, set either on a failed
// open or by the reader after the last row.
struct Table {
    QStringList names;
    QList<QVariantList> rows;
    QString error;
};

// Every row of a table, the values of `sources` in each.
Table readTable(SourceReader& reader, const QString& file, QStringList sources = {}) {
    ImportSettings s;
    s.sourceFileName = file;
    Table t;
    if (!reader.open(s)) {
        t.error = reader.errorText();
        return t;
    }
    t.names = reader.columnNames();
    // With no sources given, every column is read in file order.
    if (sources.isEmpty())
        sources = t.names;
    for (reader.firstRow(); !reader.atEnd(); reader.nextRow()) {
        QVariantList row;
        for (const QString& source : sources)
            row << reader.value(source);
        t.rows << row;
    }
    // Read after the loop so that an error which ended the walk early is kept.
    t.error = reader.errorText();
    reader.close();
    return t;
}

// Value c of each row; QList::value gives an invalid QVariant for a row that is too short.
QVariantList column(const Table& t, int c) {
    QVariantList out;
    for (const QVariantList& row : t.rows)
        out << row.value(c);
    return out;
}

// A small dBase table: fields as (name, type, length, decimals), records as their bytes after the
// deletion mark (a leading '*' in a record marks it deleted).
struct DbfField {
    QByteArray name;
    char type;
    int length;
    // Left at 0 for fields with no decimals.
    int decimals = 0;
};

// Builds a table with a 32-byte header: the version at byte 0, the record count as little-endian
// 32 bits at 4, the header and record lengths as 16 bits at 8 and 10, and the driver byte at 29.
// Then come one 32-byte descriptor per field, a 0x0D terminator, the records, and a closing 0x1A.
QByteArray dbf(unsigned char version, unsigned char driver, const QList<DbfField>& fields,
               const QList<QByteArray>& records) {
    // Each record starts with its one-byte deletion mark, hence the starting 1.
    int recordLength = 1;
    for (const DbfField& f : fields)
        recordLength += f.length;
    // Header, descriptors and the terminator byte; for the eight fields of dbaseTypes this is 32 +
    // 256 + 1 = 289.
    const int headerLength = 32 + 32 * int(fields.size()) + 1;
    QByteArray b(32, '\0');
    b[0] = char(version);
    b[1] = char(124);
    b[2] = 1;
    b[3] = 1;
    qToLittleEndian<quint32>(quint32(records.size()), b.data() + 4);
    qToLittleEndian<quint16>(quint16(headerLength), b.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), b.data() + 10);
    b[29] = char(driver);
    for (const DbfField& f : fields) {
        QByteArray d(32, '\0');
        // The name fills the descriptor from byte 0 and the rest stays zero; the type goes at 11,
        // the length at 16 and the decimals at 17.
        d.replace(0, f.name.size(), f.name);
        d[11] = f.type;
        d[16] = char(f.length);
        d[17] = char(f.decimals);
        b += d;
    }
    b += '\x0D';
    for (const QByteArray& r : records)
        b += (r.startsWith('*') ? r : ' ' + r).leftJustified(recordLength, ' ', true);
    return b + '\x1A';
}

// The four little-endian bytes of v.
QByteArray le32(qint32 v) {
    QByteArray b(4, '\0');
    qToLittleEndian(v, b.data());
    return b;
}

} // namespace

class TestTableReaders : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes bytes to name in the temporary directory and returns the full path.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        kstest::writeFile(path, bytes);
        return path;
    }

private slots:
    // Each fixture's row count, its leading column names and the code page the reader reports.
    void paradoxFixtures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<int>("codePage");
        QTest::addColumn<QStringList>("firstNames");
        QTest::newRow("Paradox 7 with memos")
            << "CUSTOMER.DB" << 20 << 1252 << QStringList{"CustNo", "FirstName", "LastName", "EMail"};
        QTest::newRow("Paradox 7 without key")
            << "CONTACTS.DB" << 55 << 437 << QStringList{"Last Name", "First Name", "Company", "Phone"};
        QTest::newRow("Paradox 4") << "AREACODE.DB" << 135 << 437
                                   << QStringList{"Area Code", "Country", "Full State", "State"};
        QTest::newRow("16 KB blocks")
            << "tblsttes.DB" << 58 << 437 << QStringList{"State", "Time Zone", "Full State Name", "Capital"};
        QTest::newRow("Paradox 5 logical") << "logical.db" << 4 << 1252 << QStringList{"BOOL"};
        QTest::newRow("code page 850") << "timestamp.db" << 2 << 850 << QStringList{"Timestamp"};
    }
    void paradoxFixtures() {
        QFETCH(QString, file);
        ParadoxTableReader reader;
        const Table t = readTable(reader, fixture(QStringLiteral("paradox/") + file));
        QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
        QTEST(int(t.rows.size()), "rows");
        QFETCH(QStringList, firstNames);
        QCOMPARE(t.names.mid(0, firstNames.size()), firstNames);
        // readTable closed the reader, so it is opened again to ask for its code page.
        ImportSettings s;
        s.sourceFileName = fixture(QStringLiteral("paradox/") + file);
        QVERIFY(reader.open(s));
        QTEST(reader.codePage(), "codePage");
    }

    // Sources match field names in any case, and one that names no field comes back as its own
    // text.
    void paradoxValues() {
        ParadoxTableReader reader;
        const Table customers =
            readTable(reader, fixture(QStringLiteral("paradox/CUSTOMER.DB")),
                      {"custno", "FIRSTNAME", "LastName", "EMail", "Comments", "DateEntered", "Not A Field"});
        const QVariantList first = customers.rows.at(0);
        // Whole numbers come back as qlonglong and dates as QDate.
        QCOMPARE(first.at(0), QVariant(qlonglong(1)));
        QCOMPARE(first.at(1).toString(), QStringLiteral("Luke"));
        QCOMPARE(first.at(2).toString(), QStringLiteral("Justice"));
        QCOMPARE(first.at(3).toString(), QStringLiteral("luke@fun.com"));
        QCOMPARE(first.at(5), QVariant(QDate(1996, 2, 2)));
        QCOMPARE(first.at(6), QVariant(QStringLiteral("Not A Field")));
        // Memos: in the leader, in shared blocks and in a block of their own.
        QVERIFY(first.at(4).toString().startsWith(QStringLiteral("Small comment")));
        QCOMPARE(customers.rows.at(1).at(4).toString().size(), 518);
        QCOMPARE(customers.rows.at(2).at(4).toString().size(), 318);
        const QString large = customers.rows.at(3).at(4).toString();
        QCOMPARE(large.size(), 56864);
        QVERIFY(large.startsWith(QStringLiteral(" The PARADOX File Structure")));
        QVERIFY(large.contains(QStringLiteral("\r\n")));
        // A row with no memo gives an empty QString value.
        QCOMPARE(customers.rows.at(5).at(4), QVariant(QString()));

        // The same reader is opened again on another table after readTable closed it.
        const Table states = readTable(reader, fixture(QStringLiteral("paradox/tblsttes.DB")),
                                       {"State", "Date Admitted", "Long", "Admitted Order"});
        QCOMPARE(states.rows.at(0).mid(0, 2), (QVariantList{QStringLiteral("AK"), QDate(1959, 1, 3)}));
        int blanks = 0;
        for (const QVariant& v : column(states, 2))
            blanks += v.isNull() ? 1 : 0;
        // Ten rows of the Long column hold no value and come back as null.
        QCOMPARE(blanks, 10);
        QCOMPARE(states.rows.at(0).at(3).typeId(), QMetaType::LongLong);

        QCOMPARE(column(readTable(reader, fixture(QStringLiteral("paradox/logical.db"))), 0),
                 (QVariantList{true, false, true, true}));
        const QVariantList stamps =
            column(readTable(reader, fixture(QStringLiteral("paradox/timestamp.db"))), 0);
        // The first timestamp is blank and reads as null, and the second reads as a QDateTime.
        QVERIFY(stamps.at(0).isNull());
        QCOMPARE(stamps.at(1), QVariant(QDateTime(QDate(2020, 2, 1), QTime(1, 0, 1))));
    }

    // Each dBase fixture's row count and the first row's typed values for the chosen sources.
    void dbaseFixtures_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QVariantList>("firstRow");
        // AGE and SALARY are expected as qlonglong, HIREDATE as QDate and MARRIED as bool.
        QTest::newRow("dBase III") << "test.dbf" << 500
                                   << QStringList{"first", "Last", "HIREDATE", "MARRIED", "AGE", "SALARY"}
                                   << QVariantList{"Homer", "Simpson",    QDate(1992, 9, 18),
                                                   true,    qlonglong(6), qlonglong(5900)};
        // dbase_03.dbf has two fields with one name, and the source picks the first. Point_ID
        // keeps its leading zero as text.
        QTest::newRow("duplicate name finds the first")
            << "dbase_03.dbf" << 14 << QStringList{"Point_ID", "Max_PDOP", "Std_Dev"}
            << QVariantList{"0507121", 5.2, 0.897088};
        QTest::newRow("dBase III memo")
            << "dbase_83.dbf" << 67 << QStringList{"ID", "NAME", "TAXABLE", "PRICE"}
            << QVariantList{qlonglong(87), "Assorted Petits Fours", true, 0.0};
        QTest::newRow("dBase IV memo")
            << "dbase_8b.dbf" << 10
            << QStringList{"CHARACTER", "NUMERICAL", "DATE", "LOGICAL", "FLOAT", "MEMO"}
            << QVariantList{"One", 1.0, QDate(1970, 1, 1), true, 1.23456789012346, "First memo\r\n"};
    }
    void dbaseFixtures() {
        QFETCH(QString, file);
        QFETCH(QStringList, sources);
        DBaseTableReader reader;
        const Table t = readTable(reader, fixture(QStringLiteral("dbase/") + file), sources);
        QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
        QTEST(int(t.rows.size()), "rows");
        QFETCH(QVariantList, firstRow);
        for (int i = 0; i < firstRow.size(); ++i) {
            const QVariant& want = firstRow.at(i);
            const QVariant& got = t.rows.at(0).at(i);
            // Doubles are compared as doubles so that QCOMPARE applies its fuzzy floating-point
            // comparison.
            if (want.typeId() == QMetaType::Double)
                QCOMPARE(got.toDouble(), want.toDouble());
            else
                QCOMPARE(got, want);
        }
    }

    void dbaseMemos() {
        DBaseTableReader reader;
        const Table t = readTable(reader, fixture(QStringLiteral("dbase/dbase_83.dbf")), {"DESC"});
        QCOMPARE(t.rows.at(0).at(0).toString().size(), 524);
        QVERIFY(t.rows.at(1).at(0).toString().startsWith(
            QStringLiteral("Gift wrap you don't have to do…Petits")));
        const QVariantList memos =
            column(readTable(reader, fixture(QStringLiteral("dbase/dbase_8b.dbf")), {"memo"}), 0);
        // The memo keeps its trailing line feed.
        QCOMPARE(memos.at(2), QVariant(QStringLiteral("Thierd memo\n")));
        // The tenth record has no memo and gives an empty QString.
        QCOMPARE(memos.at(9), QVariant(QString()));
    }

    // Types of dBase IV, FoxPro and Visual FoxPro, deleted records, the code page and short names.
    void dbaseTypes() {
        // The second word is milliseconds since midnight: (13·3600 + 30·60)·1000 = 48600000.
        const QByteArray when = le32(2451545) + le32((13 * 3600 + 30 * 60) * 1000); // 2000-01-01 13:30
        QByteArray money(8, '\0');
        // The test expects currency as an 8-byte integer scaled by 10000, so 123456 comes back as
        // 12.3456.
        qToLittleEndian<qint64>(123456, money.data());
        QByteArray dbl(8, '\0');
        const double half = -0.5;
        // The double's bytes are copied in host order.
        std::memcpy(dbl.data(), &half, 8);
        // Record length is 1 + 8+6+8+4+8+8+4+1 = 48 bytes.
        const QList<DbfField> fields{{"NAME", 'C', 8},  {"BUSINESS O", 'C', 6}, {"WHEN", 'T', 8},
                                     {"COUNT", 'I', 4}, {"PRICE", 'Y', 8},      {"RATIO", 'B', 8},
                                     {"NOTES", 'M', 4}, {"OK", 'L', 1}};
        // Three records: a live one with every field set, a deleted one the reader must skip, and
        // one whose date-time, memo and logical are blank.
        const QByteArray table =
            dbf(0x30, 0x03, fields,
                {"M\xFCller  Acme  " + when + le32(-7) + money + dbl + le32(1) + "T", "*Deleted",
                 QByteArray("Blank   ", 8) + QByteArray(6, ' ') + QByteArray(8, '\0') + le32(0) +
                     QByteArray(8, '\0') + QByteArray(8, '\0') + le32(0) + "?"});
        // The memo file has a 64-byte header with the block size, 64, as big-endian 16 bits at
        // byte 6. Block 1 therefore starts at byte 64 and holds a big-endian 1, the length 12 and
        // the 12 text bytes; NOTES holds 1, which points at that block.
        QByteArray fpt(64, '\0');
        qToBigEndian<quint16>(64, fpt.data() + 6);
        QByteArray memo(8, '\0');
        qToBigEndian<quint32>(1, memo.data());
        qToBigEndian<quint32>(12, memo.data() + 4);
        fpt += memo + "caf\xE9 au lait";
        // Written under the table's base name so the reader finds it beside fox.dbf.
        write(QStringLiteral("FOX.FPT"), fpt);
        DBaseTableReader reader;
        // Business or Last Name is expected to find the ten-character stored name BUSINESS O.
        const Table t =
            readTable(reader, write(QStringLiteral("fox.dbf"), table),
                      {"name", "Business or Last Name", "when", "count", "price", "ratio", "notes", "ok"});
        QVERIFY2(t.error.isEmpty(), qPrintable(t.error));
        // The deleted record is not returned, leaving two rows.
        QCOMPARE(t.rows.size(), 2);
        QCOMPARE(t.rows.at(0), (QVariantList{QStringLiteral("Müller"), QStringLiteral("Acme"),
                                             QDateTime(QDate(2000, 1, 1), QTime(13, 30)), qlonglong(-7),
                                             12.3456, -0.5, QStringLiteral("café au lait"), true}));
        QCOMPARE(t.rows.at(1).at(0), QVariant(QStringLiteral("Blank")));
        QVERIFY(t.rows.at(1).at(2).isNull());
        QVERIFY(t.rows.at(1).at(7).isNull());
        // Names are the stored field names as written.
        QCOMPARE(t.names,
                 (QStringList{"NAME", "BUSINESS O", "WHEN", "COUNT", "PRICE", "RATIO", "NOTES", "OK"}));
    }

    // Damaged or wrong inputs for each format, with text each error must contain.
    void badTables_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        const QByteArray dbase = kstest::readFile(fixture(QStringLiteral("dbase/test.dbf")));
        const QByteArray paradox = kstest::readFile(fixture(QStringLiteral("paradox/AREACODE.DB")));
        QTest::newRow("dBase cut short") << "dbase"
                                         << "cut.dbf" << dbase.left(50000) << "is cut short";
        QByteArray lying = dbase;
        // The record count at byte 4 is raised to 100000, beyond what the file holds.
        qToLittleEndian<quint32>(100000, lying.data() + 4);
        QTest::newRow("dBase counting too many") << "dbase"
                                                 << "lying.dbf" << lying << "header counts 100000";
        QByteArray longer = dbase;
        // The record length at byte 10 is set to 20, too short for the fields the header declares.
        qToLittleEndian<quint16>(20, longer.data() + 10);
        QTest::newRow("dBase record length") << "dbase"
                                             << "short.dbf" << longer << "fields don't fit";
        QTest::newRow("not a dBase table")
            << "dbase"
            << "page.dbf" << QByteArray("<html><table>") << "is not a dBase table";
        QTest::newRow("Paradox cut short") << "paradox"
                                           << "cut.db" << paradox.left(6000) << "is cut short";
        QByteArray count = paradox;
        // The Paradox record count at byte 6 is set to 136, one more than the 135 rows the fixture
        // holds.
        qToLittleEndian<quint32>(136, count.data() + 6);
        QTest::newRow("Paradox counting too many") << "paradox"
                                                   << "count.db" << count << "header counts 136";
        QByteArray circle = paradox;
        // Byte 2048 is patched with 1, and the reader must report the resulting circle instead of
        // walking it forever.
        qToLittleEndian<quint16>(1, circle.data() + 2048);
        QTest::newRow("Paradox block chain in a circle") << "paradox"
                                                         << "circle.db" << circle << "circle";
        // A dBase file and an empty file are both refused by the Paradox reader.
        QTest::newRow("not a Paradox table") << "paradox"
                                             << "page.db" << dbase << "is not a Paradox table";
        QTest::newRow("empty file") << "paradox"
                                    << "empty.db" << QByteArray() << "is not a Paradox table";
    }
    void badTables() {
        QFETCH(QString, format);
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // The reader comes from the registry by format name, so these cases also go through
        // createReader.
        const auto reader =
            ImportRegistry::instance().createReader(ImportRegistry::instance().formatByName(format)->type);
        const Table t = readTable(*reader, write(name, bytes));
        QVERIFY2(t.error.contains(reason), qPrintable(t.error));
        // No rows come back from a refused file.
        QVERIFY(t.rows.isEmpty());
    }

    // Copies a table beside its memo file cut to 1500 bytes under the same base name. The first
    // memo pointing beyond the cut ends the read with an error before all 10 rows come back.
    void memoPastTheEnd() {
        QFile::copy(fixture(QStringLiteral("dbase/dbase_8b.dbf")),
                    m_dir.filePath(QStringLiteral("memo.dbf")));
        write(QStringLiteral("memo.dbt"),
              kstest::readFile(fixture(QStringLiteral("dbase/dbase_8b.dbt"))).left(1500));
        DBaseTableReader dbase;
        const Table d = readTable(dbase, m_dir.filePath(QStringLiteral("memo.dbf")), {"MEMO"});
        QVERIFY2(d.error.contains(QStringLiteral("points past the end of its memo file")),
                 qPrintable(d.error));
        QVERIFY(d.rows.size() < 10);

        // The same check for Paradox, with the memo file CUST.MB cut to 9000 bytes beside CUST.DB.
        QFile::copy(fixture(QStringLiteral("paradox/CUSTOMER.DB")),
                    m_dir.filePath(QStringLiteral("CUST.DB")));
        write(QStringLiteral("CUST.MB"),
              kstest::readFile(fixture(QStringLiteral("paradox/CUSTOMER.MB"))).left(9000));
        ParadoxTableReader paradox;
        const Table p = readTable(paradox, m_dir.filePath(QStringLiteral("CUST.DB")), {"Comments"});
        QVERIFY2(p.error.contains(QStringLiteral("points past the end of its memo file")),
                 qPrintable(p.error));

        // A table with memos copied with no memo file beside it must report the missing memo file.
        QFile::copy(fixture(QStringLiteral("dbase/dbase_83.dbf")),
                    m_dir.filePath(QStringLiteral("alone.dbf")));
        const Table alone = readTable(dbase, m_dir.filePath(QStringLiteral("alone.dbf")));
        QVERIFY2(alone.error.contains(QStringLiteral("memo file")), qPrintable(alone.error));
    }

    // Each format's canRead accepts its own fixture, and in the two negative cases it refuses
    // another format's file.
    void probes() {
        const ImportRegistry& r = ImportRegistry::instance();
        QVERIFY(r.format(SourceFormat::Paradox)->canRead(fixture(QStringLiteral("paradox/CONTACTS.DB"))));
        QVERIFY(!r.format(SourceFormat::Paradox)->canRead(fixture(QStringLiteral("dbase/test.dbf"))));
        QVERIFY(r.format(SourceFormat::DBase)->canRead(fixture(QStringLiteral("dbase/test.dbf"))));
        QVERIFY(r.format(SourceFormat::Html)->canRead(fixture(QStringLiteral("SpreadsheetExport.html"))));
        QVERIFY(!r.format(SourceFormat::Xml)->canRead(fixture(QStringLiteral("SpreadsheetExport.html"))));
    }
};

QTEST_GUILESS_MAIN(TestTableReaders)
#include "tst_tablereaders.moc"
