// Envelope placement rules as pure functions on the dialog's pixel numbers, the nudge buttons,
// the paper list, and what the envelope settings keep between runs (damaged files included).
#include "common/IniFile.h"
#include "common/Paths.h"
#include "print/listings/EnvelopeFont.h"
#include "print/listings/EnvelopePapers.h"
#include "print/listings/EnvelopePlacement.h"
#include "print/listings/EnvelopeSettings.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ks;
using namespace ks::EnvelopePlacement;

namespace {

EnvelopeSize number10(double bandHeightIn = 4.125) {
    return {9.5, 4.125, bandHeightIn, 96};
}

} // namespace

class TestEnvelopePlacement : public QObject {
    Q_OBJECT

    QTemporaryDir m_home;

private slots:
    // Points the program directory at the temporary directory, where the tests below find
    // KESTRUM.INI, rtnAddr.txt and the font files through programFile.
    void initTestCase() { setProgramDirectory(m_home.path()); }
    // Deletes every file there before each test, so each one starts as if nothing had been stored;
    // settingsRoundTrip relies on this for its first load.
    void init() {
        QDir dir(m_home.path());
        for (const QString& f : dir.entryList(QDir::Files))
            dir.remove(f);
    }

    // Rows vary the block size and the band height. Odd sizes exercise the integer halving and
    // fifth: 201 by 83 gives left 456 - 100 = 356 and top 198 - 16 = 182.
    void recipientAtZeroOffsets_data() {
        QTest::addColumn<QSize>("block");
        QTest::addColumn<double>("band");
        QTest::newRow("typical") << QSize(200, 80) << 4.125;
        QTest::newRow("odd sizes") << QSize(201, 83) << 4.115;
        QTest::newRow("small") << QSize(21, 9) << 4.125;
    }
    void recipientAtZeroOffsets() {
        QFETCH(QSize, block);
        QFETCH(double, band);
        const BlockPlacement p = placeRecipient(number10(band), block, QPoint());
        QVERIFY(p.fits);
        // With no offset the block is centred across the 912 px width and sits a fifth of its
        // height above the middle line at 198. For 200 by 80 the rect is (356, 182, 200, 80),
        // whichever band height the row uses.
        QCOMPARE(p.rect,
                 QRect(456 - block.width() / 2, 198 - block.height() / 5, block.width(), block.height()));
        // A block that fits returns the offset it was given.
        QCOMPARE(p.offset, QPoint());
    }

    // Past an edge the block stops there and its offset is corrected, so one step back moves it
    // back at once.
    void recipientEdgesCorrectTheOffset() {
        const EnvelopeSize env = number10();
        const QSize block(200, 80);
        // An offset of 1000 would push the left edge far past 912. The block stops at 712, and the
        // returned offset becomes 712 - 356 = 356, the offset that puts it exactly there.
        BlockPlacement p = placeRecipientQuick(env, block, QPoint(1000, 0));
        QCOMPARE(p.rect.left(), 912 - 200);
        QCOMPARE(p.offset.x(), 912 - 200 - 456 + 100);
        // One pixel back from the corrected offset (355) moves the block to 711 at once. It does
        // not first have to work off the rest of the original 1000.
        p = placeRecipientQuick(env, block, p.offset - QPoint(1, 0));
        QCOMPARE(p.rect.left(), 912 - 200 - 1);

        // On the left the block stops 5 px in, at 5, which is offset -351.
        p = placeRecipientQuick(env, block, QPoint(-1000, 0));
        QCOMPARE(p.rect.left(), 5);
        QCOMPARE(p.offset.x(), 5 - 456 + 100);

        // At the bottom 8 px are kept clear: 396 - 80 - 8 = 308, which is offset 308 - 182 = 126.
        p = placeRecipientQuick(env, block, QPoint(0, 1000));
        QCOMPARE(p.rect.top(), 396 - 80 - 8);
        QCOMPARE(p.offset.y(), 396 - 80 - 8 - 198 + 16);
        // At the top the block may reach 0, which is offset -182.
        p = placeRecipientQuick(env, block, QPoint(0, -1000));
        QCOMPARE(p.rect.top(), 0);
        QCOMPARE(p.offset.y(), -198 + 16);
    }

    void returnAddressPlacement() {
        const EnvelopeSize env = number10();
        // The full placement starts from the measured size and widens it by 20 px. The quick calls
        // below take their sizes as final and do not widen them.
        BlockPlacement p = placeReturnAddress(env, QSize(150, 60), QPoint());
        QVERIFY(p.fits);
        QCOMPARE(p.rect, QRect(5, 5, 170, 60)); // placed with W, then 20 px wider
        // Above or left of the corner the offset goes back to 0.
        p = placeReturnAddressQuick(env, QSize(170, 60), QPoint(-7, -3));
        QCOMPARE(p.rect.topLeft(), QPoint(5, 5));
        QCOMPARE(p.offset, QPoint());
        // A huge offset stops at the right edge and 8 px above the bottom, at (742, 328). The
        // offset is corrected to (737, 323) from the corner.
        p = placeReturnAddressQuick(env, QSize(170, 60), QPoint(5000, 5000));
        QCOMPARE(p.rect.topLeft(), QPoint(912 - 170, 396 - 60 - 8));
        QCOMPARE(p.offset, QPoint(912 - 170 - 5, 396 - 60 - 8 - 5));
        // An empty return address: 8 high, 20 wide.
        p = placeReturnAddress(env, returnAddressSize(0, 0), QPoint());
        QCOMPARE(p.rect, QRect(5, 5, 20, 8));
    }

    // The limit is the envelope less 3/4 in (72 px) each way. So 912 - 72 = 840 wide and 396 - 72
    // = 324 high fit, and one pixel more does not. Zero, negative and huge envelope sizes never
    // fit.
    void fitTest_data() {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<QSize>("block");
        QTest::addColumn<bool>("fits");
        QTest::newRow("#10 roomy") << 9.5 << 4.125 << QSize(300, 100) << true;
        QTest::newRow("exactly the width less 3/4 in") << 9.5 << 4.125 << QSize(840, 100) << true;
        QTest::newRow("one pixel too wide") << 9.5 << 4.125 << QSize(841, 100) << false;
        QTest::newRow("exactly the height less 3/4 in") << 9.5 << 4.125 << QSize(100, 324) << true;
        QTest::newRow("one pixel too high") << 9.5 << 4.125 << QSize(100, 325) << false;
        QTest::newRow("height 0 (letters typed)") << 9.5 << 0.0 << QSize(100, 50) << false;
        QTest::newRow("negative width") << -9.5 << 4.125 << QSize(100, 50) << false;
        QTest::newRow("larger than a PDF page") << 9.5 << 1e6 << QSize(100, 50) << false;
    }
    void fitTest() {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(QSize, block);
        QFETCH(bool, fits);
        // The band is kept 0.01 in under the height, the same gap a custom paper gets in
        // customPaperTakesTheBoxes.
        const EnvelopeSize env{width, height, height - 0.01, 96};
        QCOMPARE(EnvelopePlacement::fits(env, block), fits);
        // The fit check and the full placement must agree for each row.
        QCOMPARE(placeRecipient(env, block, QPoint(3, 4)).fits, fits);
        // A block that does not fit leaves the caller's offset as it was.
        if (!fits)
            QCOMPARE(placeRecipient(env, block, QPoint(3, 4)).offset, QPoint(3, 4));
    }

    void sizingRules() {
        // Recipient width is rounded up and gets 20 px added: 180.2 becomes 181 + 20 = 201. Height
        // gets 8 added: three 18 px lines give 54 + 8 = 62. The return address size adds only the
        // 8, and its 20 px come at placement.
        QCOMPARE(recipientSize(180.2, 3 * 18.0), QSize(181 + 20, 54 + 8));
        QCOMPARE(returnAddressSize(99.5, 36), QSize(100, 44));
    }

    // A held button repeats with a growing repetition count and larger steps. The asserts pin
    // repetition 0 at 1 px, 5 at 2 px and 10 at 3 px, and repetitions 0 to 11 together move 21 px.
    void heldButtonSpeedsUp() {
        EnvelopeOffsets offsets;
        for (int repetition = 0; repetition < 12; ++repetition)
            applyNudge(offsets, NudgeButton::RecipientRight, repetition);
        // Only the pressed block's offset changes.
        QCOMPARE(offsets.recipient, QPoint(21, 0));
        QCOMPARE(offsets.returnAddress, QPoint());
        applyNudge(offsets, NudgeButton::RecipientUp, 0);
        applyNudge(offsets, NudgeButton::ReturnDown, 5);
        applyNudge(offsets, NudgeButton::ReturnLeft, 10);
        QCOMPARE(offsets.recipient, QPoint(21, -1));
        QCOMPARE(offsets.returnAddress, QPoint(-3, 2));
        // A reset zeroes its own block's offset whatever the repetition and leaves the other
        // block's offset alone.
        applyNudge(offsets, NudgeButton::ReturnReset, 7);
        QCOMPARE(offsets.returnAddress, QPoint());
        QCOMPARE(offsets.recipient, QPoint(21, -1));
        QVERIFY(isResetButton(NudgeButton::RecipientReset));
        // nudgeTarget names the one block a button concerns, and so the block to refresh.
        QCOMPARE(nudgeTarget(NudgeButton::RecipientReset), RefreshTarget::Recipient);
        QCOMPARE(nudgeTarget(NudgeButton::ReturnUp), RefreshTarget::ReturnAddress);
    }

    void builtInPapers() {
        // Eight named envelopes, then one custom entry last.
        const QVector<EnvelopePaper> papers = EnvelopePapers::builtIn();
        QCOMPARE(papers.size(), 9);
        QVERIFY(EnvelopePapers::isCustom(papers.last().name));
        const AppliedEnvelopeSize first =
            EnvelopePapers::apply(papers.first(), QStringLiteral("x"), QString());
        QVERIFY(!first.custom);
        QCOMPARE(first.widthText, QStringLiteral("9.5"));
        QCOMPARE(first.heightText, QStringLiteral("4.125"));
        QCOMPARE(first.bandHeightIn, 4.125);
        for (const EnvelopePaper& p : papers.mid(0, 8))
            QVERIFY2(!EnvelopePapers::isCustom(p.name) && !p.sizeMm.isEmpty(), qPrintable(p.name));
        // Metric sizes are shown in inches to four decimals: 220 mm / 25.4 = 8.66142 gives
        // "8.6614".
        const AppliedEnvelopeSize dl = EnvelopePapers::apply(papers.at(3), QString(), QString());
        QCOMPARE(dl.widthText, QStringLiteral("8.6614"));  // 220 mm
        QCOMPARE(dl.heightText, QStringLiteral("4.3307")); // 110 mm
    }

    // A name containing "custom" in any case makes the paper custom, and then the typed width and
    // height are used.
    void customPaperTakesTheBoxes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("height");
        QTest::addColumn<double>("heightIn");
        QTest::addColumn<QString>("shown");
        QTest::newRow("custom") << "Custom"
                                << "5" << 5.0 << "5";
        QTest::newRow("any case") << "my cUsToM size"
                                  << "3.875" << 3.875 << "3.875";
        // Height text that is not a number becomes 0 and is shown as "0".
        QTest::newRow("letters count as 0") << "Custom"
                                            << "abc" << 0.0 << "0";
        // The shown text is shortened as in the row, while heightIn keeps the typed value.
        QTest::newRow("decimal places") << "Custom"
                                        << "4.1234567" << 4.1234567 << "4.123457";
    }
    void customPaperTakesTheBoxes() {
        QFETCH(QString, name);
        QFETCH(QString, height);
        QFETCH(double, heightIn);
        QFETCH(QString, shown);
        const AppliedEnvelopeSize a =
            EnvelopePapers::apply({name, QSizeF(), QPageSize::Custom}, QStringLiteral("9.5"), height);
        QVERIFY(a.custom);
        QCOMPARE(a.heightIn, heightIn);
        QCOMPARE(a.heightText, shown);
        // For a custom paper the band is 0.01 in below the height, unlike a built-in paper, where
        // band and height match.
        QCOMPARE(a.bandHeightIn, heightIn - 0.01);
        QCOMPARE(a.widthIn, 9.5);
    }

    void printerListGetsTheMissingEnvelopes() {
        // The printer's papers come first, in their own order. The built-in envelopes it lacks
        // follow, then the custom entry. Comm10E matches the built-in #10, so 7 of the 8 are
        // added.
        const QVector<EnvelopePaper> printer = EnvelopePapers::fromPageSizes(
            {QPageSize(QPageSize::Letter), QPageSize(QPageSize::A4), QPageSize(QPageSize::Comm10E)});
        const QVector<EnvelopePaper> merged = EnvelopePapers::merged(printer);
        QCOMPARE(merged.mid(0, 3), printer);
        QCOMPARE(merged.size(), 3 + 7 + 1); // #10 is the printer's own
        QVERIFY(EnvelopePapers::isCustom(merged.last().name));

        // A driver's own custom entry, and an envelope known only by its size, are not repeated.
        QVector<EnvelopePaper> withCustom{
            {QStringLiteral("Env DL"), QSizeF(110, 220), QPageSize::Custom},
            {QStringLiteral("Custom.WidthxHeight"), QSizeF(), QPageSize::Custom}};
        // Env DL carries no recognised id here, only a size, yet it still counts as the built-in
        // DL. The driver's custom entry means no second custom is appended, so the list has 2 + 7
        // entries.
        const QVector<EnvelopePaper> merged2 = EnvelopePapers::merged(withCustom);
        QCOMPARE(merged2.size(), 2 + 7);
        QCOMPARE(EnvelopePapers::indexOfName(merged2, QStringLiteral("Env DL")), 0);
        // An unknown name gives index 0.
        QCOMPARE(EnvelopePapers::indexOfName(merged2, QStringLiteral("A4")), 0);
        // validIndex keeps any index from 0 to size - 1 and maps anything else to 0.
        QCOMPARE(EnvelopePapers::validIndex(merged2, 8), 8);
        QCOMPARE(EnvelopePapers::validIndex(merged2, 9), 0);
        QCOMPARE(EnvelopePapers::validIndex(merged2, -1), 0);
    }

    // Spaces are trimmed, and the rest must be a finite number in full; anything else gives 0.
    void inchesFromText_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<double>("inches");
        QTest::newRow("decimal") << " 4.125 " << 4.125;
        QTest::newRow("letters") << "four" << 0.0;
        QTest::newRow("empty") << "" << 0.0;
        QTest::newRow("infinite") << "inf" << 0.0;
        QTest::newRow("trailing letters") << "4in" << 0.0;
    }
    void inchesFromText() {
        QFETCH(QString, text);
        QFETCH(double, inches);
        QCOMPARE(ks::inchesFromText(text), inches);
    }

    void settingsRoundTrip() {
        // With the directory emptied by init, load finds nothing and yields default settings.
        QCOMPARE(EnvelopeSettings::load(), EnvelopeSettings()); // nothing stored yet
        EnvelopeSettings s;
        s.printer = 2;
        s.envelope = 5;
        s.heightText = QStringLiteral("3.875");
        s.widthText = QStringLiteral("7.5");
        s.whatToPrint = 1;
        s.returnAddress = {QStringLiteral("Jane Roe"), QString(), QStringLiteral("12 Main Street, Åre")};
        s.recipientFont.font = QFont(QStringLiteral("DejaVu Serif"));
        s.recipientFont.font.setPointSizeF(14.5);
        s.recipientFont.font.setBold(true);
        s.recipientFont.font.setUnderline(true);
        s.recipientFont.color = QColor(0x12, 0x34, 0x56);
        s.recipientFont.charset = 0;
        s.returnFont.font.setItalic(true);
        QString error;
        QVERIFY2(s.save(&error), qPrintable(error));
        QCOMPARE(EnvelopeSettings::load(), s);
        // The return address is written one line per entry in UTF-8 with CR LF endings; an empty
        // entry stays an empty line.
        QCOMPARE(kstest::readFile(programFile(QStringLiteral("rtnAddr.txt"))),
                 QByteArray("Jane Roe\r\n\r\n12 Main Street, \xc3\x85re\r\n"));
        const QByteArray ini = kstest::readFile(programFile(QStringLiteral("KESTRUM.INI")));
        // Settings go into the shared INI file in their own section with CR LF lines, in the key
        // order these asserts fix.
        QVERIFY(ini.contains("[Envelope Settings]\r\nPrinter=2\r\nEnvelope Height=3.875\r\n"));
        QVERIFY(ini.contains("Envelope Width=7.5\r\nEnvelope=5\r\nWhatToPrint=1\r\n"));
        // Font files use bare LF endings.
        QVERIFY(kstest::readFile(programFile(QStringLiteral("RecipientFont.dat")))
                    .contains("Face=DejaVu Serif\n"));
    }

    // Each stored file is damaged in a different way. Load must still return, with each bad field
    // falling back to its default.
    void damagedSettingsGiveDefaults() {
        kstest::writeFile(programFile(QStringLiteral("KESTRUM.INI")),
                          "[Envelope Settings]\r\nPrinter=laser\r\nEnvelope=9x\r\nWhatToPrint=7\r\n");
        kstest::writeFile(programFile(QStringLiteral("RecipientFont.dat")),
                          QByteArray("\x00\xff\x01garbage", 10));
        kstest::writeFile(programFile(QStringLiteral("ReturnFont.dat")), "Face=Arial\nSize=-3\n");
        QByteArray longAddress;
        for (int i = 0; i < 40; ++i)
            longAddress += "line " + QByteArray::number(i) + "\r\n";
        kstest::writeFile(programFile(QStringLiteral("rtnAddr.txt")), longAddress);
        const EnvelopeSettings s = EnvelopeSettings::load();
        // A non-numeric printer or envelope, and a WhatToPrint out of range, all read as 0.
        QCOMPARE(s.printer, 0);
        QCOMPARE(s.envelope, 0);
        QCOMPARE(s.whatToPrint, 0);
        // A binary font file and one with a negative size both give the default font.
        QCOMPARE(s.recipientFont, EnvelopeFont::defaultFont());
        QCOMPARE(s.returnFont, EnvelopeFont::defaultFont());
        // All forty lines are read; no line cap applies.
        QCOMPARE(s.returnAddress.size(), 40);
        QCOMPARE(s.returnAddress.last(), QStringLiteral("line 39"));

        // An older release's address in Windows-1252, lines ended by a lone CR or LF.
        kstest::writeFile(programFile(QStringLiteral("rtnAddr.txt")), "M\xfc"
                                                                      "ller GmbH\rHauptstra\xdf"
                                                                      "e 1\n");
        // Text that is not valid UTF-8 is read as Windows-1252, and a lone CR or LF ends a line
        // just as CR LF does.
        QCOMPARE(EnvelopeSettings::load().returnAddress,
                 QStringList({QStringLiteral("Müller GmbH"), QStringLiteral("Hauptstraße 1")}));
    }

    // A face and a sane numeric size are required. CR LF endings, # comments, spaces around keys
    // and values, and unknown keys are tolerated. A bad colour is skipped rather than failing the
    // whole file.
    void fontFileText_data() {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read");
        QTest::newRow("complete") << QByteArray("Face=Serif\nSize=11\nBold=1\nColor=#ff0000\nCharSet=2\n")
                                  << true;
        QTest::newRow("CR LF, comments, unknown keys")
            << QByteArray("# x\r\nFace = Serif \r\nSize=11\r\nWeird=1\r\n") << true;
        QTest::newRow("no face") << QByteArray("Size=11\n") << false;
        QTest::newRow("size not a number") << QByteArray("Face=Serif\nSize=big\n") << false;
        QTest::newRow("size absurd") << QByteArray("Face=Serif\nSize=1e9\n") << false;
        QTest::newRow("bad colour kept black") << QByteArray("Face=Serif\nSize=11\nColor=#zz\n") << true;
    }
    void fontFileText() {
        QFETCH(QByteArray, text);
        QFETCH(bool, read);
        EnvelopeFont font = EnvelopeFont::defaultFont();
        // fromText reports success, and on failure it leaves the font passed in untouched.
        QCOMPARE(EnvelopeFontFile::fromText(text, font), read);
        if (!read) {
            QCOMPARE(font, EnvelopeFont::defaultFont());
            return;
        }
        QCOMPARE(font.font.family(), QStringLiteral("Serif"));
        QCOMPARE(font.font.pointSizeF(), 11.0);
        EnvelopeFont again = EnvelopeFont::defaultFont();
        // toText output must read back to an equal font.
        QVERIFY(EnvelopeFontFile::fromText(EnvelopeFontFile::toText(font), again));
        QCOMPARE(again, font);
    }
};

QTEST_GUILESS_MAIN(TestEnvelopePlacement)
#include "tst_envelopeplacement.moc"
