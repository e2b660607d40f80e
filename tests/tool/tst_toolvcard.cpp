// kestrum-tool with vCard files: an export in either version and its import without a
// specification, and the command lines it refuses.
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "support/ContactFixtures.h"
#include "support/ProcessResult.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;
using kstest::ProcessResult;

namespace {

ProcessResult tool(const QTemporaryDir& dir, const QStringList& args) {
    return ProcessResult::run(QStringLiteral(KESTRUM_TOOL), QStringList{"--dir", dir.path()} + args,
                              dir.path());
}

} // namespace

class TestToolVCard : public QObject {
    Q_OBJECT

private slots:
    void exportsAndImportsCards_data() {
        QTest::addColumn<QStringList>("versionArgs");
        QTest::addColumn<QByteArray>("versionLine");
        QTest::newRow("default") << QStringList() << QByteArray("VERSION:3.0\r\n");
        QTest::newRow("4.0") << QStringList{"--vcard-version", "4.0"} << QByteArray("VERSION:4.0\r\n");
    }
    void exportsAndImportsCards() {
        QFETCH(QStringList, versionArgs);
        QFETCH(QByteArray, versionLine);
        QTemporaryDir from;
        kstest::addPeople(from.path(), {{"Young", "Gus", "7", "Friends", "N", "Anchorage", "gus@example.com"},
                                        {"Baker; Sons", "Al", "1", "", "Y", "Boston"}});
        const QString file = from.filePath(QStringLiteral("all.vcf"));
        ProcessResult r = tool(from, QStringList{"export", "--kind", "vcard", "--out", file} + versionArgs);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QByteArray bytes = kstest::readFile(file);
        QCOMPARE(bytes.count("BEGIN:VCARD\r\n" + versionLine), 2);

        QTemporaryDir to;
        kstest::addPeople(to.path(), {});
        r = tool(to, {"import", "--format", "vcard", "--source", file});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith("Processed 2, added 2, updated 0, deleted 0, errors 0."),
                 qPrintable(r.out));
        Connection conn(to.path());
        Cursor c(conn, Contact::TableFile);
        c.open();
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Baker; Sons")}));
        QCOMPARE(
            (QStringList{c.text(Contact::FirstName), c.text(Contact::City), c.text(Contact::BusinessFlag)}),
            (QStringList{"Al", "Boston", "Y"}));
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Young")}));
        QCOMPARE(
            (QStringList{c.text(Contact::Category), c.text(Contact::EMail), c.text(Contact::BusinessFlag)}),
            (QStringList{"Friends", "gus@example.com", "N"}));
    }

    // A card too damaged to read is an error row; the error file must not name the contact
    // imported before it as the record in error.
    void damagedCardsNameNoOtherContact() {
        QTemporaryDir dir;
        kstest::addPeople(dir.path(), {});
        const ProcessResult r =
            tool(dir, {"import", "--format", "vcard", "--source", kstest::fixturePath("vcard/Damaged.vcf")});
        QVERIFY2(r.status == 0, qPrintable(r.err));
        const QString errors = QString::fromUtf8(kstest::readFile(dir.filePath("ImportErrors.txt")));
        QVERIFY2(errors.contains("has no END:VCARD"), qPrintable(errors));
        QVERIFY2(errors.contains("Business or Last Name = ''"), qPrintable(errors));
        for (const char* imported : {"Broken", "Caf"})
            QVERIFY2(!errors.contains(QLatin1String(imported)), qPrintable(errors));
    }

    void refusedCommandLines_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown version")
            << QStringList{"export", "--kind", "vcard", "--out", "x.vcf", "--vcard-version", "2.1"}
            << "unknown vCard version '2.1'";
        QTest::newRow("version of another kind")
            << QStringList{"export", "--kind", "csv", "--out", "x.csv", "--vcard-version", "4.0"}
            << "--vcard-version applies to the kind vcard only.";
        QTest::newRow("text needs a specification")
            << QStringList{"import", "--format", "text", "--source", "x.txt"} << "--spec FILE.plx is needed.";
        QTest::newRow("vcard needs a source")
            << QStringList{"import", "--format", "vcard"} << "--spec FILE.plx is needed.";
    }
    void refusedCommandLines() {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        QTemporaryDir dir;
        kstest::addPeople(dir.path(), {{"Young", "Gus", "7"}});
        tool(dir, args).verifyToolError(2, message);
    }
};

QTEST_GUILESS_MAIN(TestToolVCard)
#include "tst_toolvcard.moc"
