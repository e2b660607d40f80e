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

    void printsEnvelopes_data() {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("pages");
        QTest::addColumn<QString>("pageSize");
        QTest::newRow("all, #10 by default") << QByteArray() << QStringList() << 3 << "684 x 297";
        QTest::newRow("one category, stored custom size")
            << QByteArray("[Envelope Settings]\r\nEnvelope Height=3.875\r\nEnvelope Width=7.5\r\n")
            << QStringList{"--category", "Work"} << 2 << "540 x 279";
    }
    void printsEnvelopes() {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, args);
        QFETCH(int, pages);
        QFETCH(QString, pageSize);
        writeBookFile("KESTRUM.INI", ini);
        writeBookFile("rtnAddr.txt", "Kestrum Sender\r\n9 Return Road\r\n");
        writeBookFile("RecipientFont.dat", "damaged");
        const QString pdf = path(QStringLiteral("envelopes-%1.pdf").arg(pages));
        const ProcessResult r = tool(QStringList{"print", "--envelopes", "--pdf", pdf} + args);
        QVERIFY2(r.status == 0, qPrintable(r.err));
        QCOMPARE(r.out, QStringLiteral("Printed %1 envelope(s) to %2.\n").arg(pages).arg(pdf));
        const QString text = pdfText(pdf);
        QCOMPARE(text.count(QLatin1Char('\f')), pages);
        for (const char* t :
             {"Kestrum Sender", "9 Return Road", "Eva Berg Nordwind Ltd", "Gus Young", "Anchorage ,"})
            QVERIFY2(text.contains(QString::fromUtf8(t)),
                     qPrintable(QString::fromUtf8(t) + QStringLiteral(" not in:\n") + text));
        QCOMPARE(text.contains(QStringLiteral("Ed Adams")), pages == 3);
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        QVERIFY(info.waitForFinished(30000));
        QVERIFY(
            QString::fromUtf8(info.readAllStandardOutput()).contains(QStringLiteral("%1 pts").arg(pageSize)));
    }

    void refusesEnvelopesThatCannotPrint() {
        writeBookFile("KESTRUM.INI", "[Envelope Settings]\r\nEnvelope Height=abc\r\n");
        tool({"print", "--envelopes", "--pdf", path("e.pdf")})
            .verifyToolError(
                1, "The address cannot fit the envelope given the envelope dimensions and font selected.");
        QVERIFY(!QFile::exists(path("e.pdf")));
        writeBookFile("KESTRUM.INI", "");
        tool({"print", "--envelopes", "--selected", "--pdf", path("e.pdf")})
            .verifyToolError(1, "There is no contact to print an envelope for.");
        tool({"print", "--envelopes", "--labels", "x", "--pdf", path("e.pdf")})
            .verifyToolError(2, "give one of --report, --labels or --envelopes");
        tool({"print", "--envelopes", "--selected", "--category", "Work", "--pdf", path("e.pdf")})
            .verifyToolError(2, "--category or --selected, not both");
        QFile::remove(path("book/Templates/Envelopes/Envelope.rtm"));
        tool({"print", "--envelopes", "--pdf", path("e.pdf")}).verifyToolError(1, "Envelope.rtm");
    }

private:
    void writeBookFile(const char* name, const QByteArray& bytes) const {
        QFile f(path(QStringLiteral("book/") + QLatin1String(name)));
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        f.write(bytes);
    }
};

QTEST_GUILESS_MAIN(TestToolPrint)
#include "tst_toolprint.moc"
