// The vCard writer: escaping, folding at 75 octets, the bytes of both versions, its saved option,
// and the round trip through the program's own vCard reader.
#include "common/IniFile.h"
#include "export/engine/VCardWriter.h"
#include "import/engine/BatchImport.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

namespace {

using Entry = QList<QPair<QString, QString>>;

// Contacts that try the escaping, the line breaks, the character sets and the field widths.
QList<Entry> awkwardContacts() {
    const QString longText = QString(200, QLatin1Char('x')) + QStringLiteral("é日😀,;\\") + QString(45, u'ü');
    return {
        {{Contact::LastName, QStringLiteral("O'Brien \"Bob\"")},
         {Contact::FirstName, QStringLiteral("Seán, Jr.; the 2nd")},
         {Contact::HomePhone, QStringLiteral("+1 (555) 123-4567")},
         {Contact::Category, QStringLiteral("Friends, old")},
         {Contact::ContactField, QStringLiteral("Acme; Inc.\\Labs")},
         {Contact::BusinessPhone, QStringLiteral("555,1")},
         {Contact::AlternatePhone, QStringLiteral("0170 999")},
         {Contact::Fax, QStringLiteral("555;2")},
         {Contact::AddressOne, QStringLiteral("1 \"Long\" Road, Apt; 5")},
         {Contact::AddressTwo, QStringLiteral("Back \\ door")},
         {Contact::City, QStringLiteral("Москва")},
         {Contact::State, QStringLiteral("MO")},
         {Contact::Zip, QStringLiteral("101000")},
         {Contact::Country, QStringLiteral("Россия")},
         {Contact::Notes,
          QStringLiteral("Line one\r\nLine two; with, all\\sorts\r\n\r\n日本語 and 😀") + longText},
         {Contact::EMail, QStringLiteral("sean+tag@example.com")},
         {Contact::User1, QStringLiteral("https://example.com/?a=1,b=2;c")},
         {Contact::User2, QStringLiteral("31.01.1970")},
         {Contact::User3, longText.left(40)},
         {Contact::BusinessFlag, QStringLiteral("N")}},
        {{Contact::LastName, QStringLiteral("Ромашка, ООО")},
         {Contact::FirstName, QStringLiteral("Иван")},
         {Contact::HomePhone, QStringLiteral("1")},
         {Contact::ContactField, QStringLiteral("张伟")},
         {Contact::BusinessPhone, QStringLiteral("+7 495 123")},
         {Contact::AddressOne, longText.left(60)},
         {Contact::City, QStringLiteral("東京")},
         {Contact::Notes, longText},
         {Contact::BusinessFlag, QStringLiteral("Y")}},
        {{Contact::LastName, QStringLiteral("Plain")}, {Contact::BusinessFlag, QStringLiteral("N")}},
        {{Contact::LastName, QString()},
         {Contact::ContactField, QStringLiteral("Only a company")},
         {Contact::HomePhone, QStringLiteral("2")},
         {Contact::BusinessFlag, QStringLiteral("N")}},
    };
}

void addContacts(Cursor& c, const QList<Entry>& contacts) {
    for (const Entry& contact : contacts) {
        c.append();
        for (const auto& [field, value] : contact)
            c.setValue(field, value);
        c.post();
    }
}

QByteArray exportAll(Cursor& c, VCardWriter::Version version) {
    VCardWriter w;
    w.setVersion(version);
    w.setDataset(&c);
    w.setExportedFields(Contact::scanFieldNames());
    QBuffer buffer;
    w.execute(buffer);
    return buffer.data();
}

} // namespace

class TestVCardExport : public QObject {
    Q_OBJECT

private slots:
    void escapes_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("escaped");
        QTest::newRow("plain") << QStringLiteral("Smith") << QStringLiteral("Smith");
        QTest::newRow("separators") << QStringLiteral("a,b;c") << QStringLiteral("a\\,b\\;c");
        QTest::newRow("backslash") << QStringLiteral("C:\\new") << QStringLiteral("C:\\\\new");
        QTest::newRow("line breaks") << QStringLiteral("a\r\nb\nc\rd") << QStringLiteral("a\\nb\\nc\\nd");
        QTest::newRow("colon and quotes") << QStringLiteral("\"x\": y") << QStringLiteral("\"x\": y");
    }
    void escapes() {
        QFETCH(QString, text);
        QFETCH(QString, escaped);
        QCOMPARE(VCardWriter::escaped(text), escaped);
    }

    void foldsWithoutSplittingCharacters_data() {
        QTest::addColumn<QString>("piece");
        QTest::newRow("ascii") << QStringLiteral("a");
        QTest::newRow("two octets") << QStringLiteral("é");
        QTest::newRow("three octets") << QStringLiteral("日");
        QTest::newRow("four octets") << QStringLiteral("😀");
        QTest::newRow("mixed") << QStringLiteral("aé日😀");
    }
    void foldsWithoutSplittingCharacters() {
        QFETCH(QString, piece);
        for (int prefix = 0; prefix < 4; ++prefix) {
            const QString line =
                QStringLiteral("NOTE:") + QString(prefix, QLatin1Char('p')) + piece.repeated(90);
            const QByteArray folded = VCardWriter::folded(line);
            QVERIFY(folded.endsWith("\r\n"));
            const QList<QByteArray> lines = folded.chopped(2).split('\n');
            QByteArray unfolded;
            for (int i = 0; i < lines.size(); ++i) {
                const QByteArray l = i + 1 < lines.size() ? lines.at(i).chopped(1) : lines.at(i); // the CR
                QVERIFY2(l.size() <= 75, l.constData());
                QVERIFY(QString::fromUtf8(l).toUtf8() == l); // whole characters only
                QCOMPARE(i > 0, l.startsWith(' '));
                unfolded += i > 0 ? l.mid(1) : l;
            }
            QCOMPARE(QString::fromUtf8(unfolded), line);
        }
        QCOMPARE(VCardWriter::folded(QString(75, QLatin1Char('a'))).count("\r\n"), 1);
        QCOMPARE(VCardWriter::folded(QString(76, QLatin1Char('a'))).count("\r\n"), 2);
    }

    void writesReferenceCards_data() {
        QTest::addColumn<int>("version");
        QTest::addColumn<QString>("reference");
        QTest::newRow("3.0") << int(VCardWriter::Version::V30) << QStringLiteral("Contacts30.vcf");
        QTest::newRow("4.0") << int(VCardWriter::Version::V40) << QStringLiteral("Contacts40.vcf");
    }
    void writesReferenceCards() {
        QFETCH(int, version);
        QFETCH(QString, reference);
        kstest::ContactTable table;
        addContacts(table.cursor(), awkwardContacts());
        QString why;
        QVERIFY2(kstest::matchesReference(exportAll(table.cursor(), VCardWriter::Version(version)), reference,
                                          &why),
                 qPrintable(why));
    }

    // What the writer exports, the reader brings back field for field.
    void roundTrip_data() { writesReferenceCards_data(); }
    void roundTrip() {
        QFETCH(int, version);
        kstest::ContactTable source;
        addContacts(source.cursor(), awkwardContacts());
        const QString file = source.writeFile(QStringLiteral("out.vcf"),
                                              exportAll(source.cursor(), VCardWriter::Version(version)));
        kstest::ContactTable target;
        BatchImport batch(target.cursor(), target.aux());
        batch.setFormat(SourceFormat::VCard);
        batch.settings().sourceFileName = file;
        QVERIFY(batch.applyPresetMappings());
        batch.run(target.path(QStringLiteral("ImportErrors.txt")));
        QCOMPARE(batch.summary(), QStringLiteral("Processed 4, added 4, updated 0, deleted 0, errors 0."));
        Cursor& c = target.cursor();
        for (const Entry& contact : awkwardContacts()) {
            auto expected = [&contact](const QString& field) {
                for (const auto& [name, value] : contact)
                    if (name == field)
                        return value;
                return QString();
            };
            QVERIFY(c.locate({Contact::LastName, Contact::HomePhone},
                             {expected(Contact::LastName), expected(Contact::HomePhone)}));
            for (const QString& field : Contact::scanFieldNames())
                QCOMPARE(field + QLatin1Char('=') + c.text(field),
                         field + QLatin1Char('=') + expected(field));
        }
    }

    void versionIsSavedWithTheOptions() {
        QTemporaryDir dir;
        IniFile ini(dir.filePath(QStringLiteral("options.cfg")));
        VCardWriter w;
        w.setVersion(VCardWriter::Version::V40);
        w.saveOptions(ini);
        QCOMPARE(ini.readString(QStringLiteral("vCard"), QStringLiteral("Version")), QStringLiteral("4.0"));
        VCardWriter r;
        r.loadOptions(ini);
        QCOMPARE(r.version(), VCardWriter::Version::V40);
        ini.writeString(QStringLiteral("vCard"), QStringLiteral("Version"), QStringLiteral("9.9"));
        r.loadOptions(ini); // an unknown version keeps the current one
        QCOMPARE(r.version(), VCardWriter::Version::V40);
    }
};

QTEST_GUILESS_MAIN(TestVCardExport)
#include "tst_vcardexport.moc"
