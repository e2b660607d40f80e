#include "store/ContactSchema.h"
#include "support/ContactFixtures.h"
#include "support/ProcessResult.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;
using kstest::Person;
using kstest::ProcessResult;
using kstest::readFile;

namespace {

// Three contacts in two categories; one name holds the CSV separator, one category an apostrophe.
const QList<Person> people{{"Young", "Gus", "7", "Work", "N", "Anchorage"},
                           {"Baker; Sons", "Al", "1", "O'Brien's", "N", "Boston"},
                           {"Adams", "Ed", "5", "Work", "N", "El Paso"}};

} // namespace

class TestTool : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }

    ProcessResult tool(const QStringList& args) const {
        return ProcessResult::run(QStringLiteral(KESTRUM_TOOL), args, m_dir.path());
    }

private slots:
    void initTestCase() {
        QVERIFY(m_dir.isValid());
        QDir(m_dir.path()).mkdir(QStringLiteral("book"));
        kstest::addPeople(path(QStringLiteral("book")), people);
        QDir(m_dir.path()).mkdir(QStringLiteral("empty"));
    }

    void exportsAndSummarises_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("expected");
        QTest::addColumn<QString>("summary");
        // The contact's 20 fields, notes included, no selection mark; row key order; captions unless
        // switched off.
        QTest::newRow("csv") << QStringList{"export", "--kind", "csv", "--out", "out.csv"}
                             << QByteArray("Business or Last Name;First Name;Home Phone;Category;Contact;"
                                           "Business Phone;Alternate Phone;Fax;Address One;Address Two;City;"
                                           "State;Zip;Country;Notes;E-Mail;User 1;User 2;User 3;"
                                           "Business Entry Flag\r\n")
                             << "Exported 3 contact(s) to out.csv (CSV file).";
        QTest::newRow("category, no captions")
            << QStringList{"export",     "--kind=csv", "--out",        "out.csv",
                           "--category", "O'Brien's",  "--no-captions"}
            << QByteArray("\"Baker; Sons\";\"Al\";\"1\";\"O'Brien's\";")
            << "Exported 1 contact(s) to out.csv (CSV file).";
        QTest::newRow("sylk") << QStringList{"export", "--kind", "SYLK", "--out", "out.slk"}
                              << QByteArray("ID;") << "Exported 3 contact(s) to out.slk (SYLK file).";
        QTest::newRow("dif in utf-8")
            << QStringList{"export", "--kind", "dif", "--out", "out.dif", "--encoding", "UTF-8"}
            << QByteArray("TABLE") << "Exported 3 contact(s) to out.dif (DIFF file).";
    }
    void exportsAndSummarises() {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, expected);
        QFETCH(QString, summary);
        const ProcessResult r = tool(QStringList{"--dir", path("book")} + args);
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QCOMPARE(r.out, summary + QLatin1Char('\n'));
        const QByteArray bytes = readFile(path(args.at(args.indexOf(QRegularExpression("--out")) + 1)));
        QVERIFY2(bytes.startsWith(expected), bytes.left(200).constData());
        QVERIFY(!bytes.contains("RealPrint"));
    }

    void exportOrderAndFieldsFromOptionsFile() {
        // The options file of the export window: its kind (CSV), its formats, its two fields.
        kstest::writeFile(path("last.cfg"),
                          "[General]\r\nExportType=7\r\nFileName=KestrumExport.csv\r\n[Fields]\r\n"
                          "Business or Last Name=1\r\nCity=1\r\nNotes=0\r\n");
        const ProcessResult r =
            tool({"--dir", path("book"), "export", "--out", "opts.csv", "--options", "last.cfg"});
        QCOMPARE(r.status, 0);
        QCOMPARE(readFile(path("opts.csv")), QByteArray("Business or Last Name;City\r\n"
                                                        "\"Adams\";\"El Paso\"\r\n"
                                                        "\"Baker; Sons\";\"Boston\"\r\n"
                                                        "\"Young\";\"Anchorage\"\r\n"));
    }

    void kindOptionOverridesTheOptionsFile_data() {
        QTest::addColumn<QByteArray>("type");
        QTest::newRow("a kind the tool writes") << QByteArray("7");
        QTest::newRow("a kind it can't write") << QByteArray("12");
    }
    void kindOptionOverridesTheOptionsFile() {
        QFETCH(QByteArray, type);
        kstest::writeFile(path("other.cfg"),
                          "[General]\r\nExportType=" + type + "\r\n[Fields]\r\nBusiness or Last Name=1\r\n");
        const ProcessResult r = tool(
            {"--dir", path("book"), "export", "--kind", "sylk", "--out", "o.slk", "--options", "other.cfg"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.status, 0);
        QVERIFY(readFile(path("o.slk")).startsWith("ID;"));
    }

    void failsWithMessage_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("message");
        const QString book = path("book");
        QTest::newRow("unknown kind")
            << QStringList{"--dir", book, "export", "--kind", "xls", "--out", "x"} << 2
            << "unknown kind 'xls'; the kinds are: doc rtf html txt xml dbf csv dif sylk latex sql";
        QTest::newRow("clipboard is no file")
            << QStringList{"--dir", book, "export", "--kind", "clipboard", "--out", "x"} << 2
            << "the kind 'clipboard' is not available without a desktop session";
        QTest::newRow("no out") << QStringList{"--dir", book, "export", "--kind", "csv"} << 2
                                << "--out FILE is needed";
        QTest::newRow("unknown option")
            << QStringList{"--dir", book, "export", "--kind", "csv", "--out", "x", "--comma"} << 2
            << "unknown option '--comma'";
        QTest::newRow("unknown character set")
            << QStringList{"--dir", book, "export", "--kind", "csv", "--out", "x", "--encoding", "latin9"}
            << 2 << "unknown character set 'latin9'; the sets are: utf-8 windows-1252";
        QTest::newRow("no command") << QStringList{"--dir", book} << 2 << "no command given";
        QTest::newRow("missing folder")
            << QStringList{"--dir", path("nowhere"), "export", "--kind", "csv", "--out", "x"} << 1
            << "does not exist";
        QTest::newRow("folder without a table")
            << QStringList{"--dir", path("empty"), "export", "--kind", "csv", "--out", "x"} << 1
            << "no contact table";
        QTest::newRow("unknown category")
            << QStringList{"--dir", book, "export", "--kind", "csv", "--out", "x", "--category", "work"} << 1
            << "no category \"work\"";
        QTest::newRow("missing options file")
            << QStringList{"--dir", book, "export", "--kind", "csv", "--out", "x", "--options", "none.cfg"}
            << 1 << "Cannot read the options file";
        QTest::newRow("output folder missing")
            << QStringList{"--dir", book, "export", "--kind", "csv", "--out", path("nowhere/x.csv")} << 1
            << "Cannot create the file";
    }
    void failsWithMessage() {
        QFETCH(QStringList, args);
        QFETCH(int, status);
        QFETCH(QString, message);
        tool(args).verifyToolError(status, message);
        QVERIFY(!QFile::exists(path("x")));
        // A mistyped folder is never created.
        QVERIFY(!QFile::exists(path("nowhere")));
    }

    void helpNamesEveryOption() {
        const ProcessResult r = tool({"--help"});
        QCOMPARE(r.status, 0);
        for (const char* option :
             {"--dir DIR", "export --kind KIND --out FILE", "--options FILE.cfg", "--category NAME",
              "--no-captions", "txt xml dbf csv dif sylk latex sql", "--encoding SET"})
            QVERIFY2(r.out.contains(QLatin1String(option)), option);
    }
};

QTEST_GUILESS_MAIN(TestTool)
#include "tst_tool.moc"
