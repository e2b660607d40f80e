// kestrum-tool print, run as a user runs it; the PDF is read back with pdftotext.
#include "support/ContactFixtures.h"
#include "support/ProcessResult.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

using kstest::ProcessResult;

class TestToolPrint : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    QString path(const QString& name) const { return QDir(m_dir.path()).filePath(name); }
    ProcessResult tool(const QStringList& args) const {
        return ProcessResult::run(QStringLiteral(KESTRUM_TOOL), QStringList{"--dir", path("book")} + args,
                                  m_dir.path());
    }
    static QString pdfText(const QString& pdf) {
        QProcess p;
        p.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
        p.waitForFinished(30000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }

private slots:
    void initTestCase() {
        if (QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty())
            QSKIP("pdftotext (poppler-utils) is not installed");
        QDir(m_dir.path()).mkdir(QStringLiteral("book"));
        kstest::addPeople(path("book"), {{"Young", "Gus", "7", "Work", "N", "Anchorage"},
                                         {"Adams", "Ed", "5", "Home", "N", "El Paso"},
                                         {"Nordwind Ltd", "Eva Berg", "1", "Work", "Y", "Dayton"}});
    }

    void printsListingsAndLabels_data() {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QStringList>("texts");
        QTest::newRow("cards") << QStringList{"--report", "addresses"}
                               << QStringList{"Kestrum - Address Listing", "Primary Contact:", "Eva Berg",
                                              "Page"};
        QTest::newRow("condensed") << QStringList{"--report", "condensed"}
                                   << QStringList{"Kestrum - Address Listing (condensed)", "Adams",
                                                  "Page 1 of 1"};
        QTest::newRow("by category") << QStringList{"--report", "address-listing", "--category", "Work"}
                                     << QStringList{"By Category with Notes", "Nordwind Ltd", "Young"};
        QTest::newRow("notes") << QStringList{"--report", "notes"}
                               << QStringList{"Kestrum - Note Listing", "Home"};
        QTest::newRow("labels") << QStringList{"--labels", "Letter 30 per sheet 1 x 2⅝ in (5160, 8160)"}
                                << QStringList{"Eva Berg Nordwind Ltd", "El Paso ,"};
    }

    void printsListingsAndLabels() {
        QFETCH(QStringList, args);
        QFETCH(QStringList, texts);
        const QString pdf = path(QStringLiteral("%1.pdf").arg(QTest::currentDataTag()));
        const ProcessResult r = tool(QStringList{"print", "--pdf", pdf} + args);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QVERIFY2(r.out.startsWith(QStringLiteral("Printed ")), qPrintable(r.out));
        const QString text = pdfText(pdf);
        for (const QString& t : texts)
            QVERIFY2(text.contains(t), qPrintable(t + QStringLiteral(" not in:\n") + text));
        if (args.contains(QStringLiteral("--category")))
            QVERIFY(!text.contains(QStringLiteral("Adams")));
    }

    void refusesWhatItCannotPrint() {
        tool({"print", "--report", "bogus", "--pdf", path("x.pdf")})
            .verifyToolError(2, "unknown report 'bogus'");
        tool({"print", "--report", "notes"}).verifyToolError(2, "--pdf FILE or --printer NAME");
        tool({"print", "--labels", "No Such Sheet", "--pdf", path("x.pdf")})
            .verifyToolError(1, "There is no label style \"No Such Sheet\"");
        tool({"print", "--report", "notes", "--pdf", path("missing/dir/x.pdf")}).verifyToolError(1, "x.pdf");
        QFile bad(path("book/Templates/Reports/CondensedListing.rtm"));
        QVERIFY(bad.open(QIODevice::WriteOnly | QIODevice::Truncate));
        bad.write("not json");
        bad.close();
        tool({"print", "--report", "condensed", "--pdf", path("c.pdf")})
            .verifyToolError(1, "CondensedListing.rtm\": it is not JSON");
        QVERIFY(!QFile::exists(path("c.pdf")));
    }
};

QTEST_GUILESS_MAIN(TestToolPrint)
#include "tst_toolprint.moc"
