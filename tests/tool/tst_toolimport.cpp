// kestrum-tool import, backup and restore, run as the user runs them.
#include "import/engine/ImportSettings.h"
#include "import/engine/ImportSpecification.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "support/ContactFixtures.h"
#include "support/ExclusiveLock.h"
#include "support/ProcessResult.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;
using kstest::ProcessResult;
using kstest::readFile;
using kstest::writeFile;

class TestToolImport : public QObject {
    Q_OBJECT
    std::unique_ptr<QTemporaryDir> m_dir;

    QString path(const QString& name) const { return QDir(m_dir->path()).filePath(name); }

    ProcessResult tool(const QStringList& args) const {
        return ProcessResult::run(QStringLiteral(KESTRUM_TOOL), QStringList{"--dir", m_dir->path()} + args,
                                  m_dir->path());
    }
    QString valueOf(const QString& last, const QString& field) const {
        Connection conn(m_dir->path());
        Cursor c(conn, Contact::TableFile);
        c.open();
        return c.locate({Contact::LastName}, {last}) ? c.text(field) : QStringLiteral("<none>");
    }
    int count() const {
        Connection conn(m_dir->path());
        Cursor c(conn, Contact::TableFile);
        c.open();
        return c.recordCount();
    }

private slots:
    // Three contacts; a specification reading "last;first;phone;city" lines.
    void init() {
        m_dir = std::make_unique<QTemporaryDir>();
        kstest::addPeople(m_dir->path(), {{"Young", "Gus", "7", "", "", "Anchorage"},
                                          {"Baker; Sons", "Al", "1", "", "", "Boston"},
                                          {"Adams", "Ed", "5", "", "", "El Paso"}});
        ImportSettings spec;
        spec.sourceFileName = path("people.txt");
        spec.setFieldDelimiter(FieldDelimiter::Semicolon);
        spec.mode = ImportMode::Append;
        spec.datasetKeys = Contact::RowKeyFields;
        spec.mappings = {"Business or Last Name=Field1", "First Name=Field2", "Home Phone=Field3",
                         "City=Field4"};
        ImportSpecification::save(spec, QStringLiteral("People"), path("people.plx"));
        writeFile(path("people.txt"), "Adams;Ed;5;Elsewhere\r\nNewman;Nell;9;Nome\r\n");
    }

    void importCountsAndWritesErrorFile() {
        ProcessResult r = tool({"import", "--spec", path("people.plx")});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("Processed 2, added 1, updated 0, deleted 0, errors 1."),
                 qPrintable(r.out));
        QCOMPARE(
            readFile(path("ImportErrors.txt")),
            QByteArray(
                "The record to be imported did not contain a unique combination of First Name, Last Name, "
                "and Phone.  The record was skipped.\r\nRecord with the error contained:\r\n"
                "Business or Last Name = 'Adams'\r\nFirst Name = 'Ed'\r\nPhone = '5'\r\n"));
        QCOMPARE(valueOf("Newman", Contact::City), QStringLiteral("Nome"));

        // Another source, updating by key: the error file is replaced by an empty one.
        writeFile(path("update.txt"), "Adams;Ed;5;Elsewhere\r\nNobody;No;0;Nowhere\r\n");
        r = tool({"import", "--spec", path("people.plx"), "--format", "text", "--source", path("update.txt"),
                  "--mode", "update"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("Processed 2, added 0, updated 1, deleted 0, errors 0."),
                 qPrintable(r.out));
        QCOMPARE(readFile(path("ImportErrors.txt")), QByteArray());
        QCOMPARE(valueOf("Adams", Contact::City), QStringLiteral("Elsewhere"));
        QCOMPARE(count(), 4);
    }

    void backupThenRestore() {
        ProcessResult r = tool({"backup"});
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.startsWith("Backup Complete: 3 contacts processed."), qPrintable(r.out));
        {
            Connection conn(m_dir->path());
            Cursor c(conn, Contact::TableFile);
            c.open();
            QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Baker; Sons")}));
            c.edit();
            c.setValue(Contact::City, QStringLiteral("Changed"));
            c.post();
            QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Young")}));
            c.deleteRecord();
        }
        r = tool({"restore"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY2(r.out.contains(": 1 added, 2 updated, 0 errors."), qPrintable(r.out));
        QCOMPARE(valueOf("Baker; Sons", Contact::City), QStringLiteral("Boston"));
        QCOMPARE(valueOf("Young", Contact::City), QStringLiteral("Anchorage"));
        QCOMPARE(count(), 3);
    }

    void storeFailuresFailTheRun_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<bool>("locked");
        QTest::addColumn<qint64>("fileSizeLimit");
        QTest::addColumn<QString>("message");
        const QStringList import{"import", "--spec", "people.plx", "--source", "big.txt"};
        QTest::newRow("import, table locked") << import << true << qint64(0) << "locked by another process";
        QTest::newRow("restore, table locked")
            << QStringList{"restore"} << true << qint64(0) << "locked by another process";
        QTest::newRow("import, file size limit") << import << false << qint64(128 * 1024) << "written";
        QTest::newRow("restore, file size limit")
            << QStringList{"restore"} << false << qint64(128 * 1024) << "written";
    }
    void storeFailuresFailTheRun() {
        // 20,000 new contacts, as a source and as a backup: the run fails with the cause and tells
        // exactly what reached the table.
        QFETCH(QStringList, args);
        QFETCH(bool, locked);
        QFETCH(qint64, fileSizeLimit);
        QFETCH(QString, message);
        QCOMPARE(tool({"backup"}).status, 0);
        const QByteArray backup = readFile(path("KestrumBackupFile.CSV"));
        QByteArray rows;
        QByteArray source;
        for (int i = 0; i < 20000; ++i) {
            const QByteArray n = QByteArray::number(i);
            rows += "\"Name" + n + "\";\"First\";\"" + n + "\"" + QByteArray(";\"\"").repeated(17) + "\r\n";
            source += "Name" + n + ";First;" + n + ";City\r\n";
        }
        writeFile(path("KestrumBackupFile.CSV"), backup.left(backup.indexOf("\r\n") + 2) + rows);
        writeFile(path("big.txt"), source);

        ProcessResult r;
        {
            std::unique_ptr<kstest::ExclusiveLock> lock;
            if (locked)
                lock = std::make_unique<kstest::ExclusiveLock>(path(Contact::TableFile));
            r = ProcessResult::run(QStringLiteral(KESTRUM_TOOL), QStringList{"--dir", m_dir->path()} + args,
                                   m_dir->path(), fileSizeLimit);
        }
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.startsWith("kestrum-tool: ") && r.err.contains(message), qPrintable(r.err));
        const QString stored = QStringLiteral("Records stored before the failure: %1 added").arg(count() - 3);
        QVERIFY2(r.err.contains(stored), qPrintable(r.err + "\nexpected: " + stored));
        if (locked)
            QCOMPARE(count(), 3);
    }

    void backupUnderSizeLimitKeepsTheOldFile() {
        QList<kstest::Person> people;
        for (int i = 0; i < 1000; ++i)
            people << kstest::Person(QStringLiteral("Name%1").arg(i), QStringLiteral("First"),
                                     QString::number(i));
        kstest::addPeople(m_dir->path(), people);
        QCOMPARE(tool({"backup"}).status, 0);
        const QByteArray good = readFile(path("KestrumBackupFile.CSV"));
        QVERIFY(good.size() > 64 * 1024);
        kstest::addPeople(m_dir->path(), {{"Zed", "Z", "1"}});

        const ProcessResult r = ProcessResult::run(
            QStringLiteral(KESTRUM_TOOL), {"--dir", m_dir->path(), "backup"}, m_dir->path(), 64 * 1024);
        r.verifyToolError(1, QStringLiteral("Cannot write to"));
        QCOMPARE(readFile(path("KestrumBackupFile.CSV")), good);
        QCOMPARE(QDir(m_dir->path()).entryList({"*.part"}, QDir::Files), QStringList());
    }

    // Tables and pages through --format, into the three contacts there are.
    void importsOtherFormats_data() {
        QTest::addColumn<QString>("format");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QStringList>("sources"); // of last name, first name, home phone, city
        QTest::addColumn<int>("rowFirst");
        QTest::addColumn<QString>("summary");
        QTest::addColumn<QStringList>("contact"); // last name and city of one imported contact
        QTest::newRow("paradox") << "paradox"
                                 << "import/paradox/CONTACTS.DB"
                                 << QStringList{"last name", "First Name", "Phone", "Company"} << 1
                                 << "Processed 55, added 55," << QStringList{"Pan", "Kauai Dive Shoppe"};
        QTest::newRow("dbase") << "dbase"
                               << "import/dbase/test.dbf" << QStringList{"LAST", "FIRST", "ZIP", "CITY"} << 1
                               << "Processed 500," << QStringList{"Simpson", "Springfield"};
        QTest::newRow("html") << "html"
                              << "import/SpreadsheetExport.html"
                              << QStringList{"Last Name,A,10", "First Name,A,20", "Phone,A,15",
                                             "Company,A,30"}
                              << 2 << "Processed 55, added 55," << QStringList{"Pan", "Kauai Dive Shoppe"};
    }
    void importsOtherFormats() {
        QFETCH(QStringList, sources);
        QFETCH(int, rowFirst);
        ImportSettings spec;
        spec.rowFirst = rowFirst;
        spec.datasetKeys = Contact::RowKeyFields;
        spec.mappings = {"Business or Last Name=" + sources.at(0), "First Name=" + sources.at(1),
                         "Home Phone=" + sources.at(2), "City=" + sources.at(3)};
        ImportSpecification::save(spec, QStringLiteral("Other"), path("other.plx"));
        QFETCH(QString, format);
        QFETCH(QString, source);
        const ProcessResult r = tool({"import", "--spec", path("other.plx"), "--format", format, "--source",
                                      kstest::fixturePath(source)});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QFETCH(QString, summary);
        QVERIFY2(r.out.startsWith(summary), qPrintable(r.out));
        QFETCH(QStringList, contact);
        QCOMPARE(valueOf(contact.at(0), Contact::City), contact.at(1));
    }

    void failsWithMessage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        QTest::newRow("no spec") << QStringList{"import"} << 2 << "--spec FILE.plx is needed";
        QTest::newRow("bad mode") << QStringList{"import", "--spec", "people.plx", "--mode", "merge"} << 2
                                  << "unknown mode 'merge'";
        QTest::newRow("bad format") << QStringList{"import", "--spec", "people.plx", "--format", "xls"} << 2
                                    << "unknown format 'xls'";
        QTest::newRow("backup takes no option")
            << QStringList{"backup", "--out", "x"} << 2 << "unknown option";
        QTest::newRow("missing spec")
            << QStringList{"import", "--spec", "none.plx"} << 1 << "Cannot read the specification";
        QTest::newRow("missing source")
            << QStringList{"import", "--spec", "people.plx", "--source", "none.txt"} << 1
            << "Error of data import.";
        QTest::newRow("not the format chosen")
            << QStringList{"import", "--spec", "people.plx", "--format", "paradox"} << 1
            << "is not a Paradox table";
        QTest::newRow("restore without backup") << QStringList{"restore"} << 1 << "no backup file";
    }
    void failsWithMessage() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        tool(args).verifyToolError(status, message);
        QCOMPARE(count(), 3);
    }

    void damagedTableIsRefused_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("a text file") << "text"
                                     << "is not a readable table";
        QTest::newRow("cut in half") << "truncated"
                                     << "is not a readable table";
        QTest::newRow("a page overwritten") << "overwritten"
                                            << "is not a readable table";
        QTest::newRow("no contact table") << "other table"
                                          << "holds no table named";
    }
    void damagedTableIsRefused() {
        // Refused before the first row: the file stays byte for byte as it was.
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QList<kstest::Person> people;
        for (int i = 0; i < 3000; ++i)
            people << kstest::Person(QStringLiteral("Name%1").arg(i), QStringLiteral("First"),
                                     QString::number(i));
        kstest::addPeople(m_dir->path(), people);
        const QString table = path(Contact::TableFile);
        QByteArray bytes = readFile(table);
        QVERIFY(bytes.size() > 64 * 1024);
        if (damage == "text") {
            bytes = "Last;First;Phone\r\nAdams;Ed;5\r\n";
        } else if (damage == "truncated") {
            bytes.truncate(bytes.size() / 2);
        } else if (damage == "overwritten") {
            const qsizetype page = 4096;
            bytes.replace((bytes.size() / 2) / page * page, page, QByteArray(page, '\xa5'));
        } else {
            QVERIFY(QDir(m_dir->path()).mkdir("other"));
            Connection(path("other"))
                .createTable(QStringLiteral("Other.ADT"), {{"Name", FieldType::String, 20, {}, true}}, {});
            bytes = readFile(path("other/Other.ADT"));
        }
        writeFile(table, bytes);
        tool({"import", "--spec", path("people.plx")}).verifyToolError(1, message);
        QCOMPARE(readFile(table), bytes);
    }

    void helpNamesTheCommands() {
        const ProcessResult r = tool({"--help"});
        QCOMPARE(r.status, 0);
        for (const char* text : {"import --spec FILE.plx [--format FORMAT] [--source FILE] [--mode MODE]",
                                 "kestrum-tool [--dir DIR] backup", "kestrum-tool [--dir DIR] restore",
                                 "append update appendupdate delete copy"})
            QVERIFY2(r.out.contains(QLatin1String(text)), text);
    }
};

QTEST_GUILESS_MAIN(TestToolImport)
#include "tst_toolimport.moc"
