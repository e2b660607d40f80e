#include "import/engine/CsvLayoutPresets.h"
#include "import/wizard/TextLayoutDetector.h"
#include "support/TestFiles.h"

#include <QtTest>

using namespace ks;

class TestCsvLayoutPresets : public QObject {
    Q_OBJECT

private slots:
    // The title row of a file decides the layout; the mapping follows the columns wherever they
    // stand. `source` is a fixture file or, when it starts with "line:", the title row itself.
    void recognisesTitleRows_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("layout"); // empty: none
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<QStringList>("someMappings");
        QTest::newRow("mail client, commas")
            << "MailClientExport.csv"
            << "Thunderbird" << QChar(',')
            << QStringList{"Business or Last Name = Field2", "First Name = Field1", "E-Mail = Field5",
                           "Alternate Phone = Field12", "Notes = Field37"};
        QTest::newRow("mail client, tabs")
            << "MailClientExport.txt"
            << "Thunderbird" << QChar('\t') << QStringList{"Home Phone = Field9", "Zip = Field17"};
        QTest::newRow("webmail, older layout")
            << "WebmailExport.csv"
            << "Google CSV" << QChar(',')
            << QStringList{"Business or Last Name = Field4", "First Name = Field2", "E-Mail = Field29",
                           "Contact = Field69", "Notes = Field26"};
        QTest::newRow("current webmail layout")
            << "line:First Name,Middle Name,Last Name,Phonetic First Name,Nickname,File As,Organization "
               "Name,Birthday,Notes,Labels,E-mail 1 - Label,E-mail 1 - Value,Phone 1 - Label,Phone 1 - Value"
            << "Google Contacts" << QChar(',')
            << QStringList{"Business or Last Name = Field3", "Contact = Field7", "E-Mail = Field12",
                           "Home Phone = Field14", "User 2 = Field8"};
        QTest::newRow("desktop mail, semicolons, quoted")
            << "line:\"Title\";\"First Name\";\"Last Name\";\"Company\";\"Business Street\";\"Home "
               "Street\";\"Home City\";\"Business Phone\";\"Mobile Phone\";\"E-mail Address\";\"Categories\""
            << "Outlook" << QChar(';')
            << QStringList{"Business or Last Name = Field3", "Category = Field11", "Address One = Field6",
                           "Alternate Phone = Field9"};
        QTest::newRow("apple") << "line:First name,Last name,Organization,Phone (home),Email (home),Note"
                               << "Apple Contacts" << QChar(',')
                               << QStringList{"Business or Last Name = Field2", "Notes = Field6"};
        QTest::newRow("own titles") << "Contacts.csv"
                                    << "" << QChar() << QStringList{};
        QTest::newRow("some titles only") << "line:First Name,Last Name,Display Name"
                                          << "" << QChar() << QStringList{};
        QTest::newRow("empty line") << "line:"
                                    << "" << QChar() << QStringList{};
    }
    void recognisesTitleRows() {
        QFETCH(QString, source);
        QFETCH(QString, layout);
        QFETCH(QChar, delimiter);
        QFETCH(QStringList, someMappings);
        const QString line =
            source.startsWith("line:")
                ? source.mid(5)
                : TextLayoutDetector::firstLines(kstest::fixturePath("import/" + source)).value(0);
        const CsvLayoutPresets::Match match = CsvLayoutPresets::recognise(line);
        QCOMPARE(match.layout ? match.layout->name : QString(), layout);
        if (!match.layout)
            return;
        QCOMPARE(match.delimiter, delimiter);
        QCOMPARE(match.qualifier, QChar('"'));
        const QStringList mappings = match.mappings();
        for (const QString& m : someMappings)
            QVERIFY2(mappings.contains(m), qPrintable(m + " not in " + mappings.join(", ")));
        // Each contact field at most once, each to a column of the row.
        QSet<QString> fields;
        for (const QString& m : mappings)
            fields.insert(m.section(" = ", 0, 0));
        QCOMPARE(fields.size(), mappings.size());
    }
};

QTEST_GUILESS_MAIN(TestCsvLayoutPresets)
#include "tst_csvlayoutpresets.moc"
