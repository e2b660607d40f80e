#include "common/IniFile.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/ImportSpecification.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

namespace {

void configure(ImportSettings& c) {
    c.datasetKeys = QStringLiteral("Last;First");
    c.mode = ImportMode::AppendUpdate;
    c.sourceFileName = QStringLiteral("/data/people.csv");
    c.mappings = {QStringLiteral("Last = Field1"), QStringLiteral("First = Field2"),
                  QStringLiteral("City =")};
    c.setFieldDelimiter(FieldDelimiter::Semicolon);
    c.setTextQualifier(TextQualifier::Apostrophe);
    c.setRecordSeparator(RecordSeparator::CrLf);
    c.fixedWidth = true;
    c.rowFirst = 2;
    c.rowLast = 500;
    c.valueFormats.dateOrder = DateOrder::YearMonthDay;
    c.valueFormats.dateSeparator = QLatin1Char('.');
    c.valueFormats.timeSeparator = QLatin1Char('h');
    c.valueFormats.decimalSeparator = QLatin1Char(',');
    c.valueFormats.fourDigitYear = false;
    c.valueFormats.leadingZerosInDate = true;
}

// Everything a specification carries, as one comparable text.
QString settings(const ImportSettings& c) {
    const ImportValueFormats& f = c.valueFormats;
    return QStringList{c.datasetKeys,
                       QString::number(int(c.mode)),
                       c.sourceFileName,
                       c.mappings.join(QLatin1Char('|')),
                       QString::number(int(c.fieldDelimiterKind())),
                       QString(c.fieldDelimiter),
                       QString::number(int(c.textQualifierKind())),
                       QString(c.textQualifier),
                       QString::number(int(c.recordSeparatorKind())),
                       c.recordSeparator,
                       QString::number(c.fixedWidth),
                       QString::number(c.rowFirst),
                       QString::number(c.rowLast),
                       QString::number(int(f.dateOrder)),
                       QString(f.dateSeparator),
                       QString(f.timeSeparator),
                       QString(f.decimalSeparator),
                       QString::number(f.fourDigitYear),
                       QString::number(f.leadingZerosInDate)}
        .join(QLatin1Char('/'));
}

} // namespace

class TestImportSpecification : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

private slots:
    void roundTrip() {
        ImportSettings saved;
        configure(saved);
        const QString file = m_dir.filePath(QStringLiteral("people.plx"));
        ImportSpecification::save(saved, QStringLiteral("People"), file);

        const IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("Common"), QStringLiteral("Specification")),
                 QStringLiteral("People"));
        QCOMPARE(ini.readString(QStringLiteral("Common"), QStringLiteral("Description")),
                 QStringLiteral("Pellax: specification"));
        QCOMPARE(ini.readString(QStringLiteral("Text"), QStringLiteral("FieldDelimiter")),
                 QStringLiteral("3B"));
        QCOMPARE(ini.readString(QStringLiteral("Text"), QStringLiteral("TextQualifier")),
                 QStringLiteral("27"));
        QCOMPARE(ini.readString(QStringLiteral("Text"), QStringLiteral("RecordSeparator")),
                 QStringLiteral("0D0A"));
        QCOMPARE(ini.readString(QStringLiteral("Mappings"), QStringLiteral("Map2")),
                 QStringLiteral("City ="));
        QCOMPARE(ini.readString(QStringLiteral("Text"), QStringLiteral("Fixed")), QStringLiteral("1"));

        ImportSettings loaded;
        loaded.valueFormats.booleanTrue = QStringLiteral("Ja");
        ImportSpecification::load(loaded, file);
        QCOMPARE(settings(loaded), settings(saved));
        QCOMPARE(loaded.fieldDelimiterKind(), FieldDelimiter::Semicolon);
        QCOMPARE(loaded.recordSeparatorKind(), RecordSeparator::CrLf);
        QCOMPARE(loaded.valueFormats.booleanTrue, QStringLiteral("Ja")); // not part of a specification
    }

    void charactersRoundTrip_data() {
        QTest::addColumn<QString>("qualifier");
        QTest::addColumn<QString>("separator");
        QTest::addColumn<QString>("hexQualifier");
        QTest::newRow("no qualifier") << QString(QChar(0)) << "\n"
                                      << "00";
        QTest::newRow("custom non-ASCII") << QStringLiteral("\u00a7") << "\r"
                                          << "C2A7";
        QTest::newRow("custom separator text") << "~"
                                               << "||"
                                               << "7E";
    }
    void charactersRoundTrip() {
        QFETCH(QString, qualifier);
        QFETCH(QString, separator);
        QFETCH(QString, hexQualifier);
        ImportSettings saved;
        saved.textQualifier = qualifier.at(0);
        saved.recordSeparator = separator;
        const QString file = m_dir.filePath(QStringLiteral("chars.plx"));
        ImportSpecification::save(saved, QStringLiteral("Chars"), file);
        QCOMPARE(IniFile(file).readString(QStringLiteral("Text"), QStringLiteral("TextQualifier")),
                 hexQualifier);
        ImportSettings loaded;
        ImportSpecification::load(loaded, file);
        QCOMPARE(loaded.textQualifier, qualifier.at(0));
        QCOMPARE(loaded.textQualifierKind(), saved.textQualifierKind());
        QCOMPARE(loaded.recordSeparator, separator);
        QCOMPARE(loaded.recordSeparatorKind(), saved.recordSeparatorKind());
    }

    void loadKeepsWhatTheFileLacks() {
        // An old 8-bit file, a missing file, and a damaged mapping count.
        const QString old = m_dir.filePath(QStringLiteral("old.plx"));
        kstest::writeFile(old, "[Common]\r\nApp=Kestrum\r\n[Mappings]\r\nCount=2000000000\r\nMap0=Last = "
                               "Field1\r\n[Text]\r\nFieldDelimiter=A7\r\nRowFirst=abc\r\n");
        ImportSettings c;
        configure(c);
        const QString before = settings(c);
        ImportSpecification::load(c, old);
        QCOMPARE(c.mappings, (QStringList{"Last = Field1", ""}));
        QCOMPARE(c.fieldDelimiter, QChar(0xA7));
        QCOMPARE(c.fieldDelimiterKind(), FieldDelimiter::Custom);
        QCOMPARE(c.rowFirst, 2);
        QCOMPARE(c.sourceFileName, QStringLiteral("/data/people.csv"));

        configure(c);
        QVERIFY_THROWS_EXCEPTION(ImportError,
                                 ImportSpecification::load(c, m_dir.filePath(QStringLiteral("missing.plx"))));
        QCOMPARE(settings(c), before);
    }

    // Files that are no specification, or hold what can't be run, are refused and change nothing.
    void refusesWhatIsNoSpecification_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("message");
        const QString notOne = QStringLiteral("is not an import specification");
        QTest::newRow("empty") << QByteArray() << notOne;
        QTest::newRow("a program") << kstest::readFile(QStringLiteral("/bin/ls")) << notOne;
        QTest::newRow("a comma file") << QByteArray("Last,First\r\nAdams,Ed\r\n") << notOne;
        QTest::newRow("no [Common]") << QByteArray("[Text]\r\nFixed=1\r\n") << notOne;
        QTest::newRow("mode no number")
            << QByteArray("[Common]\r\nMode=update\r\n") << "invalid value for Mode: \"update\"";
        QTest::newRow("mode out of range")
            << QByteArray("[Common]\r\nMode=5\r\n") << "invalid value for Mode: \"5\"";
        QTest::newRow("count no number") << QByteArray("[Common]\r\n[Mappings]\r\nCount=two\r\nMap0=A=B\r\n")
                                         << "invalid value for Count: \"two\"";
    }
    void refusesWhatIsNoSpecification() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, message);
        const QString file = m_dir.filePath(QStringLiteral("bad.plx"));
        kstest::writeFile(file, bytes);
        ImportSettings c;
        configure(c);
        const QString before = settings(c);
        try {
            ImportSpecification::load(c, file);
            QFAIL("loaded");
        } catch (const ImportError& e) {
            QVERIFY2(e.message().contains(message), qPrintable(e.message()));
        }
        QCOMPARE(settings(c), before);
    }

    void relativeSourceLiesBesideTheSpecification() {
        QDir(m_dir.path()).mkdir(QStringLiteral("specs"));
        const QString file = m_dir.filePath(QStringLiteral("specs/rel.plx"));
        kstest::writeFile(file, "[Common]\r\nSourceFileName=people.txt\r\n");
        ImportSettings c;
        ImportSpecification::load(c, file);
        QCOMPARE(c.sourceFileName, m_dir.filePath(QStringLiteral("specs/people.txt")));
        kstest::writeFile(file, "[Common]\r\nSourceFileName=/data/abs.txt\r\n");
        ImportSpecification::load(c, file);
        QCOMPARE(c.sourceFileName, QStringLiteral("/data/abs.txt"));
    }

    void invalidFileChangesNothing() {
        ImportSettings c;
        configure(c);
        const QString before = settings(c);
        try {
            ImportSpecification::load(c, kstest::fixturePath(QStringLiteral("import/InvalidHex.plx")));
            QFAIL("an invalid hexadecimal value loaded");
        } catch (const ImportError& e) {
            QVERIFY(e.message().contains(QStringLiteral("FieldDelimiter")));
            QVERIFY(e.message().contains(QStringLiteral("3G")));
        }
        QCOMPARE(settings(c), before);
    }

    void saveKeepsOtherKeys() {
        const QString file = m_dir.filePath(QStringLiteral("keep.plx"));
        kstest::writeFile(file, "[Common]\r\nNote=mine\r\n[Extra]\r\nKey=value\r\n");
        ImportSpecification::save(ImportSettings(), QStringLiteral("Kept"), file);
        const IniFile ini(file);
        QCOMPARE(ini.readString(QStringLiteral("Common"), QStringLiteral("Note")), QStringLiteral("mine"));
        QCOMPARE(ini.readString(QStringLiteral("Extra"), QStringLiteral("Key")), QStringLiteral("value"));
    }

    void listing() {
        QTemporaryDir dir;
        const ImportSettings c;
        ImportSpecification::save(c, QStringLiteral("Zeta"), dir.filePath(QStringLiteral("a.plx")));
        ImportSpecification::save(c, QStringLiteral("Alpha"), dir.filePath(QStringLiteral("B.PLX")));
        kstest::writeFile(dir.filePath(QStringLiteral("c.plx")), QByteArray());
        kstest::writeFile(dir.filePath(QStringLiteral("d.txt")), QByteArray());
        QStringList names;
        for (const ImportSpecification::Entry& e : ImportSpecification::list(dir.path()))
            names << e.name + QLatin1Char('=') + QFileInfo(e.fileName).fileName();
        QCOMPARE(names, (QStringList{"Zeta=a.plx", "Alpha=B.PLX", "c.plx=c.plx"}));
    }
};

QTEST_GUILESS_MAIN(TestImportSpecification)
#include "tst_importspecification.moc"
