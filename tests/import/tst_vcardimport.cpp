// The vCard reader: one card of each version with its encodings and escapes, the values that fit
// the contact table, damaged cards, and an import through the preset mapping.
#include "import/engine/BatchImport.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/VCardReader.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

namespace {

QString fixture(const QString& name) {
    return kstest::fixturePath(QStringLiteral("vcard/") + name);
}

struct Cards {
    QList<QHash<QString, QString>> values; // the asked sources of each card
    QStringList rowErrors;
    QStringList warnings;
};

Cards readCards(const QString& file, const QStringList& sources, int first = 1, int last = kRowLastDefault) {
    VCardReader reader;
    ImportSettings s;
    s.sourceFileName = file;
    s.rowFirst = first;
    s.rowLast = last;
    Cards out;
    if (!reader.open(s)) {
        qWarning() << reader.errorText();
        return out;
    }
    for (reader.firstRow(); !reader.atEnd(); reader.nextRow()) {
        QHash<QString, QString> card;
        for (const QString& source : sources)
            card.insert(source, reader.value(source).toString());
        out.values << card;
        out.rowErrors << reader.rowError();
    }
    out.warnings = reader.warnings();
    return out;
}

} // namespace

class TestVCardImport : public QObject {
    Q_OBJECT

private slots:
    void readsEachVersion_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<int>("card");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expected");
        auto row = [](const char* file, int card, const char* source, const QString& expected) {
            QTest::addRow("%s %d %s", file, card, source)
                << QString::fromLatin1(file) << card << QString::fromLatin1(source) << expected;
        };
        // 2.1: character sets, quoted-printable with soft breaks, bare types, a photo passed over.
        row("Version21.vcf", 0, "N.family", QStringLiteral("Müller"));
        row("Version21.vcf", 0, "NAME.first", QStringLiteral("Jürgen"));
        row("Version21.vcf", 0, "TEL.home", QStringLiteral("+49 30 1234"));
        row("Version21.vcf", 0, "TEL.fax", QStringLiteral("+49 30 5678"));
        row("Version21.vcf", 0, "TEL.alternate", QStringLiteral("0170 999"));
        row("Version21.vcf", 0, "TITLE", QStringLiteral("Price € 5"));
        row("Version21.vcf", 0, "ADR.home.street", QStringLiteral("Hauptstraße 1\r\nHinterhaus"));
        row("Version21.vcf", 0, "ADR.street", QStringLiteral("Hauptstraße 1"));
        row("Version21.vcf", 0, "ADR.extended", QStringLiteral("Hinterhaus"));
        row("Version21.vcf", 0, "ADR.country", QStringLiteral("Deutschland"));
        row("Version21.vcf", 0, "NOTE",
            QStringLiteral(
                "First line\r\nSecond line with a long text that goes on and on past the soft break; "
                "C:\\temp stays"));
        row("Version21.vcf", 0, "EMAIL.2", QStringLiteral("j2@example.de"));
        // 3.0: groups, TYPE lists, escapes, folding, a structured ORG, a business card.
        row("Version30.vcf", 0, "N.prefix", QStringLiteral("Dr."));
        row("Version30.vcf", 0, "N.additional", QStringLiteral("Patrick"));
        row("Version30.vcf", 0, "ORG", QStringLiteral("Acme, Inc."));
        row("Version30.vcf", 0, "ORG.unit", QStringLiteral("Research"));
        row("Version30.vcf", 0, "NAME.company", QStringLiteral("Acme, Inc."));
        row("Version30.vcf", 0, "TITLE", QStringLiteral("Chief \\\"Tinkerer\\\""));
        row("Version30.vcf", 0, "TEL.work", QStringLiteral("(555) 123-4567"));
        row("Version30.vcf", 0, "ADR.locality", QStringLiteral("Springfield")); // no home address: work
        row("Version30.vcf", 0, "URL", QStringLiteral("https://example.com/a,b"));
        row("Version30.vcf", 0, "NOTE",
            QStringLiteral("Semi; colon, comma\\ backslash\r\nnew line and a folded line with üé and 日本"));
        row("Version30.vcf", 0, "CATEGORIES", QStringLiteral("Friends, old"));
        row("Version30.vcf", 0, "USER.2", QStringLiteral("1970-01-31"));
        row("Version30.vcf", 0, "NAME.business", QStringLiteral("N"));
        row("Version30.vcf", 1, "NAME.last", QStringLiteral("Acme Hardware"));
        row("Version30.vcf", 1, "NAME.business", QStringLiteral("Y"));
        row("Version30.vcf", 1, "ADR.street", QStringLiteral("2 Main St"));
        // 4.0: LF only, KIND, quoted TYPE lists, tel: addresses, a card with only a formatted name.
        row("Version40.vcf", 0, "NAME.last", QStringLiteral("ООО Ромашка"));
        row("Version40.vcf", 0, "NAME.first", QStringLiteral("Иван"));
        row("Version40.vcf", 0, "NAME.business", QStringLiteral("Y"));
        row("Version40.vcf", 0, "TEL.work", QStringLiteral("+7-495-123-45-67"));
        row("Version40.vcf", 0, "TEL.alternate", QStringLiteral("+7-916-000-00-00"));
        row("Version40.vcf", 1, "NAME.last", QStringLiteral("Hopper"));
        row("Version40.vcf", 1, "NAME.first", QStringLiteral("Grace"));
        row("Version40.vcf", 1, "NOTE", QStringLiteral("Emoji 😀 here"));
        row("Version40.vcf", 1, "Constant text", QStringLiteral("Constant text"));
    }
    void readsEachVersion() {
        QFETCH(QString, file);
        QFETCH(int, card);
        QFETCH(QString, source);
        QFETCH(QString, expected);
        const Cards cards = readCards(fixture(file), {source});
        QVERIFY(card < cards.values.size());
        QCOMPARE(cards.values.at(card).value(source), expected);
        QCOMPARE(cards.rowErrors.at(card), QString());
    }

    void damagedCardsAreRowErrors() {
        const Cards cards = readCards(fixture(QStringLiteral("Damaged.vcf")),
                                      {QStringLiteral("N.family"), QStringLiteral("NOTE")});
        QCOMPARE(cards.values.size(), 5);
        QCOMPARE(cards.rowErrors.at(0), QStringLiteral("The card that begins on line 1 has no END:VCARD."));
        QCOMPARE(cards.rowErrors.at(1),
                 QStringLiteral("The card that begins on line 4 is of vCard version 5.0; "
                                "versions 2.1, 3.0 and 4.0 are read."));
        QCOMPARE(cards.rowErrors.at(2), QString());
        QCOMPARE(cards.values.at(2).value(QStringLiteral("NOTE")), QStringLiteral("50=ZZ off"));
        QCOMPARE(cards.values.at(3).value(QStringLiteral("N.family")), QStringLiteral("Café"));
        QCOMPARE(cards.rowErrors.at(4), QStringLiteral("The card that begins on line 19 has no END:VCARD."));
        QCOMPARE(
            cards.warnings,
            (QStringList{QStringLiteral("Values with invalid quoted-printable (first on line 11) were read "
                                        "as written."),
                         QStringLiteral("Values that are not UTF-8 (first on line 16) were read as "
                                        "Windows-1252.")}));
    }

    void sourcesOtherThanCards() {
        QTemporaryDir dir;
        const QString csv = dir.filePath(QStringLiteral("people.csv"));
        kstest::writeFile(csv, "Name;Phone\r\nSmith;1\r\n");
        QVERIFY(!VCardReader::canRead(csv));
        QVERIFY(VCardReader::canRead(fixture(QStringLiteral("Version21.vcf"))));
        VCardReader reader;
        ImportSettings s;
        s.sourceFileName = csv;
        QVERIFY(!reader.open(s));
        QCOMPARE(reader.errorText(),
                 QStringLiteral("The file %1 holds no vCard (no BEGIN:VCARD line).").arg(csv));
        // UTF-16 with its byte-order mark, as some programs write it.
        const QString text = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nN:Łukasz;Ola\r\nEND:VCARD\r\n");
        QByteArray utf16("\xFF\xFE");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        const QString wide = dir.filePath(QStringLiteral("wide.vcf"));
        kstest::writeFile(wide, utf16);
        QVERIFY(VCardReader::canRead(wide));
        QCOMPARE(
            readCards(wide, {QStringLiteral("N.family")}).values.value(0).value(QStringLiteral("N.family")),
            QStringLiteral("Łukasz"));
    }

    void rowRangeCountsCards() {
        const Cards cards =
            readCards(fixture(QStringLiteral("Version30.vcf")), {QStringLiteral("NAME.last")}, 2, 2);
        QCOMPARE(cards.values.size(), 1);
        QCOMPARE(cards.values.at(0).value(QStringLiteral("NAME.last")), QStringLiteral("Acme Hardware"));
    }

    void largePhotoIsPassedOver() {
        QTemporaryDir dir;
        QByteArray card = "BEGIN:VCARD\r\nVERSION:3.0\r\nN:Big;Photo\r\nPHOTO;ENCODING=b;TYPE=JPEG:";
        const QByteArray line = QByteArray(74, 'A') + "\r\n ";
        card += line.repeated(10 * 1024 * 1024 / 76);
        card += "AA==\r\nEMAIL:big@example.com\r\nEND:VCARD\r\n";
        const QString file = dir.filePath(QStringLiteral("photo.vcf"));
        kstest::writeFile(file, card);
        const Cards cards = readCards(file, {QStringLiteral("N.family"), QStringLiteral("EMAIL")});
        QCOMPARE(cards.values.size(), 1);
        QCOMPARE(cards.values.at(0).value(QStringLiteral("EMAIL")), QStringLiteral("big@example.com"));
        QCOMPARE(cards.rowErrors.at(0), QString());
    }

    // The preset mapping fills the contact fields: a person with a company, and a business.
    void presetMappingFillsContacts() {
        const ImportFormat* format = ImportRegistry::instance().formatByName(QStringLiteral("vcard"));
        QVERIFY(format && format->canRead(fixture(QStringLiteral("Version30.vcf"))));
        QCOMPARE(format->caption, QStringLiteral("vCard file (*.vcf;*.vcard)"));
        kstest::ContactTable contacts;
        BatchImport batch(contacts.cursor(), contacts.aux());
        batch.setFormat(SourceFormat::VCard);
        batch.settings().sourceFileName = fixture(QStringLiteral("Version30.vcf"));
        QVERIFY(batch.applyPresetMappings());
        batch.run(contacts.path(QStringLiteral("ImportErrors.txt")));
        QCOMPARE(batch.summary(), QStringLiteral("Processed 2, added 2, updated 0, deleted 0, errors 0."));
        Cursor& c = contacts.cursor();
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("O'Brien")}));
        const QStringList person{c.text(Contact::FirstName),     c.text(Contact::ContactField),
                                 c.text(Contact::BusinessPhone), c.text(Contact::HomePhone),
                                 c.text(Contact::City),          c.text(Contact::Category),
                                 c.text(Contact::BusinessFlag)};
        QCOMPARE(person, (QStringList{QStringLiteral("Seán"), QStringLiteral("Acme, Inc."),
                                      QStringLiteral("(555) 123-4567"), QStringLiteral("555 0000"),
                                      QStringLiteral("Springfield"), QStringLiteral("Friends, old"),
                                      QStringLiteral("N")}));
        QVERIFY(c.locate({Contact::LastName}, {QStringLiteral("Acme Hardware")}));
        QCOMPARE((QStringList{c.text(Contact::FirstName), c.text(Contact::AddressOne),
                              c.text(Contact::BusinessFlag)}),
                 (QStringList{QString(), QStringLiteral("2 Main St"), QStringLiteral("Y")}));
    }
};

QTEST_GUILESS_MAIN(TestVCardImport)
#include "tst_vcardimport.moc"
