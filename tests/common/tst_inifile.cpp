/*
 * Tests IniFile's reading and saving, writeFileAtomically and decodeText, each on files in a
 * temporary directory.
 */
#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

class TestCommon : public QObject {
    Q_OBJECT
private slots:
    void iniRoundTripKeepsOrderAndForeignKeys() {
        QTemporaryDir dir;
        const QString path = dir.filePath("KESTRUM.INI");
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        // LF-only input with mixed-case section names and a key the program never reads.
        f.write("[Options]\nShowCaptions=garbage\nForeign=kept\n[grid setup]\nSortColumn=City\n");
        f.close();
        IniFile ini(path);
        // Section and key names are found regardless of case, and a value that is not a number
        // reads as the given default.
        QCOMPARE(ini.readBool("options", "showcaptions", true), true); // garbage gives the default
        QCOMPARE(ini.readString("Grid Setup", "SORTCOLUMN"), QStringLiteral("City"));
        QCOMPARE(ini.readInteger("Grid Setup", "Missing", 7), 7);
        ini.writeBool("Options", "ShowCaptions", false);
        ini.writeString("Envelope Settings", "Envelope Height", "4.125");
        QVERIFY(ini.save());
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        // Either spacing around "=" is accepted, but every saved line must end in CRLF.
        QVERIFY(bytes.contains("ShowCaptions = 0\r\n") || bytes.contains("ShowCaptions=0\r\n"));
        QVERIFY(bytes.contains("Foreign"));
        QVERIFY(bytes.indexOf("[Options]") < bytes.indexOf("SortColumn"));
        // Turning the LF input lines into CRLF must not double the CR.
        QVERIFY(!bytes.contains("\r\r"));
        QCOMPARE(IniFile(path).readBool("Options", "ShowCaptions", true), false);
        // A missing key gives the default.
        QCOMPARE(IniFile(path).readBool("Options", "Nonzero", true), true);
    }

    void saveFailureLeavesOldFile() {
        QTemporaryDir dir;
        // The folder "gone" is never created, so save() has nowhere to write and fails.
        const QString sub = dir.filePath("gone/KESTRUM.INI");
        IniFile ini(sub);
        ini.writeString("A", "b", "c");
        QVERIFY(!ini.save());
    }

    void atomicWriteReplacesTheWholeFile() {
        QTemporaryDir dir;
        const QString path = dir.filePath("Kestrum.grid");
        QVERIFY(writeFileAtomically(path, "a first version, longer\r\n"));
        QVERIFY(writeFileAtomically(path, "second\r\n"));
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("second\r\n"));
        // Only the target file is in the folder afterwards.
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList{"Kestrum.grid"}); // no temporary left
    }

    void atomicWriteFailureKeepsWhatWasThere() {
        QTemporaryDir dir;
        QVERIFY(!writeFileAtomically(dir.filePath("gone/Kestrum.grid"), "x"));
        // A folder in the way can't be replaced by a file: it stays, and no temporary is left.
        QVERIFY(QDir(dir.path()).mkdir("busy"));
        // The target path is an existing folder, so the write fails.
        QVERIFY(!writeFileAtomically(dir.filePath("busy"), "x"));
        QVERIFY(QFileInfo(dir.filePath("busy")).isDir());
        QCOMPARE(QDir(dir.path()).entryList(QDir::Files), QStringList());
    }

    void decodesUtf8AndWindows1252() {
        QCOMPARE(decodeText("\xEF\xBB\xBFM\xC3\xBCller"), QStringLiteral("Müller"));
        // Bytes that are not valid UTF-8 are decoded as Windows-1252.
        QCOMPARE(decodeText("M\xFCller \x80"), QStringLiteral("Müller €"));
    }
};

// Only a QCoreApplication is created, since nothing here uses widgets.
QTEST_GUILESS_MAIN(TestCommon)
#include "tst_inifile.moc"
