// The one-step backup and restore, without windows: file layout, and a lossless round trip.
#include "bench/ContactGenerator.h"
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "contacts/backup/ContactBackup.h"
#include "export/engine/CsvWriter.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportJob.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QtTest>

using namespace ks;

namespace {

using Row = QStringList; // the 20 fields as text

// Contacts that break naive CSV: separators, quotes and line breaks inside values, tabs, accents,
// full-width forms, values that are only quotes, empty keys.
QList<Row> nastyContacts() {
    // Row(20) makes 20 empty strings; only the indexes set below get values. Every row shares a
    // category that holds a separator and quotes.
    auto row = [](QString last, QString first, QString phone, QString notes, QString city) {
        Row r(20);
        r[0] = last;
        r[1] = first;
        r[2] = phone;
        r[3] = QStringLiteral("Cat;\"x\"");
        r[10] = city;
        r[14] = notes;
        r[19] = QStringLiteral("N");
        return r;
    };
    // The first three fields form the key used by tableRows. The empty phone, the leading blanks
    // and the trailing CR LF must all come back unchanged.
    return {row("Baker; Sons", "Al", "1", "line one\r\nline \"two\"; three\r\n\r\nend", "Boston"),
            row("O\"Brien", "\"Bo\"", "2", "\"", "S\u00e3o Paulo"),
            row("\"\"", "Cy", "", "tab\there;\ttab", "\uFF34\uFF4F\uFF4B\uFF59\uFF4F"),
            row("M\u00fcller", "", "3", "lone\rCR and lone\nLF", "Z\u00fcrich"),
            row("  Lead", "Di\tTab", "4", QStringLiteral("\u65e5\u672c\u8a9e\u306e\u30e1\u30e2; \u00e9"),
                "\"quoted\""),
            row("Ends with quote\"", "Ed", "5", "ends with CR LF\r\n", "")};
}

// Keys each row by its first three fields joined with QChar(1), so ("Zed", "New", "") becomes
// "Zed", QChar(1), "New", QChar(1).
QMap<QString, Row> tableRows(Cursor& c) {
    QMap<QString, Row> out;
    const QStringList names = Contact::scanFieldNames();
    // The unique index visits each record exactly once.
    c.setIndexName(Contact::UniqueIndex);
    for (c.first(); !c.eof(); c.next()) {
        Row r;
        for (const QString& n : names)
            r << c.text(n);
        out.insert(r.at(0) + QChar(1) + r.at(1) + QChar(1) + r.at(2), r);
    }
    return out;
}

} // namespace

class TestBackupRestore : public QObject {
    Q_OBJECT
    std::unique_ptr<kstest::ContactTable> m_contacts;
    Cursor* m_table = nullptr; // all fields: the main cursor
    Cursor* m_aux = nullptr;   // the scan cursor's 20 fields

    void addRows(const QList<Row>& rows) {
        const QStringList names = Contact::scanFieldNames();
        // Controls are switched off for the bulk append and switched back on after it.
        m_table->disableControls();
        for (const Row& r : rows) {
            m_table->append();
            for (int i = 0; i < names.size(); ++i)
                m_table->setValue(names.at(i), r.at(i));
            m_table->post();
        }
        m_table->enableControls();
    }
    // Returns the number of rows written; the tests compare it with the number of rows added.
    int backup() {
        CsvWriter writer;
        return ContactBackup::backup(writer, *m_aux, ContactBackup::fileName());
    }
    // Restores; every row error is collected.
    ImportCounters restore(QStringList* errors = nullptr) {
        ImportJob reader;
        ContactBackup::configureRestore(reader, *m_table, ContactBackup::fileName());
        reader.setAnimatedStatus(false);
        // Setting abort to false lets the restore carry on past each bad row, so that every
        // message is collected.
        reader.onErrorEvent = [errors](ImportJob&, const ImportError& e, bool& abort) {
            if (errors)
                *errors << e.message();
            abort = false;
        };
        reader.execute();
        return reader.counters();
    }

private slots:
    void init() {
        m_contacts = std::make_unique<kstest::ContactTable>();
        m_table = &m_contacts->cursor();
        m_aux = &m_contacts->aux();
        // Points the program directory at the test table's folder; cleanup clears it again and
        // removes the prompt.
        setProgramDirectory(m_contacts->dir());
        // A scripted prompt stands in for dialogs, so nothing waits for a user.
        ScriptedPrompt::installNew();
    }
    void cleanup() {
        setProgramDirectory(QString());
        Prompt::install(nullptr);
        m_contacts.reset();
    }

    void backupFileLayout() {
        Row young(20), adams(20);
        young[0] = "Young";
        young[1] = "Gus";
        young[2] = "7";
        young[14] = "a;b\r\nc";
        young[19] = "N";
        adams[0] = "Adams";
        adams[1] = "Ed";
        adams[3] = "Say \"hi\"";
        adams[19] = "Y";
        addRows({young, adams});
        // Category order would put Young first; the expected bytes list Adams first, which shows
        // the backup ignores the cursor's order.
        m_aux->setIndexName(QStringLiteral("ACATEGORY")); // the backup sets its own order
        QCOMPARE(backup(), 2);
        QVERIFY(QFile::exists(ContactBackup::fileName()));
        // The header line holds the field names joined by ';'. Every value is quoted, inner quotes
        // are doubled, the CR LF inside a value is written as is, and each row ends in CRLF.
        const QByteArray expected =
            Contact::scanFieldNames().join(QLatin1Char(';')).toUtf8() + "\r\n" +
            "\"Adams\";\"Ed\";\"\";\"Say "
            "\"\"hi\"\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";"
            "\"\";\"\";\"Y\"\r\n"
            "\"Young\";\"Gus\";\"7\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"\";\"a;b\r\nc\";"
            "\"\";\"\";\"\";"
            "\"\";\"N\"\r\n";
        QCOMPARE(kstest::readFile(ContactBackup::fileName()), expected);
    }

    // Generated contacts plus the nasty ones: backed up, changed, partly removed, a contact added,
    // restored; every backed-up contact comes back exactly and the added one stays.
    void roundTripIsLossless() {
        ContactGenerator gen;
        QList<Row> rows;
        // 2000 generated contacts plus the six nasty ones.
        for (int i = 0; i < 2000; ++i)
            rows << gen.contact(i);
        rows << nastyContacts();
        addRows(rows);
        const QMap<QString, Row> before = tableRows(*m_aux);
        QCOMPARE(before.size(), rows.size());
        QCOMPARE(backup(), rows.size());

        // Change every tenth contact in every non-key field, remove every seventh, add one.
        m_table->setIndexName(Contact::UniqueIndex);
        int n = 0;
        m_table->disableControls();
        // The loop advances only when it did not delete, so deleteRecord has to leave the cursor
        // on the following record.
        for (m_table->first(); !m_table->eof(); ++n) {
            // The multiple-of-7 check comes first, so n = 70 is deleted rather than changed, while
            // n = 10 is changed.
            if (n % 7 == 0) {
                m_table->deleteRecord();
                continue;
            }
            if (n % 10 == 0) {
                m_table->edit();
                // mid(3) skips the three key fields, so each changed record still matches its
                // backup row by key.
                for (const QString& f : Contact::scanFieldNames().mid(3))
                    m_table->setValue(f, QStringLiteral("X"));
                m_table->post();
            }
            m_table->next();
        }
        m_table->enableControls();
        Row extra(20);
        extra[0] = "Zed";
        extra[1] = "New";
        extra[19] = "N";
        addRows({extra});

        QStringList errors;
        const ImportCounters c = restore(&errors);
        QCOMPARE(errors, QStringList());
        QCOMPARE(c.errors, 0);
        // Deleted contacts come back as added and changed ones as updated, which together make up
        // every backed-up row.
        QCOMPARE(c.added + c.updated, rows.size());
        QVERIFY(c.added > 0);

        QMap<QString, Row> after = tableRows(*m_aux);
        QCOMPARE(after.size(), rows.size() + 1);
        // The added contact, with its empty third key field, is not in the backup and must still
        // be there.
        QVERIFY(after.remove(QStringLiteral("Zed") + QChar(1) + QStringLiteral("New") + QChar(1)));
        // Each backed-up contact must match field for field.
        for (auto it = before.begin(); it != before.end(); ++it)
            QCOMPARE(after.value(it.key()), it.value());
    }

    // Two contacts backed up; the first then changed. `damage` makes a file of the backup's bytes.
    QByteArray backupTwoThenChangeFirst() {
        Row adams(20), young(20);
        adams[0] = "Adams";
        adams[1] = "Ed";
        adams[10] = "Z\u00fcrich";
        young[0] = "Young";
        young[1] = "Gus";
        young[10] = "Gen\u00e8ve";
        addRows({adams, young});
        backup();
        m_table->setIndexName(Contact::UniqueIndex);
        m_table->first();
        m_table->edit();
        m_table->setValue(Contact::City, QStringLiteral("Changed"));
        m_table->post();
        return kstest::readFile(ContactBackup::fileName());
    }
    QStringList cities() {
        QStringList out;
        for (m_table->first(); !m_table->eof(); m_table->next())
            out << m_table->text(Contact::City);
        return out;
    }

    void refusesWhatIsNoBackup_data() {
        QTest::addColumn<QString>("damage");
        QTest::addColumn<QString>("message");
        QTest::newRow("empty") << "empty"
                               << "is not a Kestrum backup";
        QTest::newRow("a program") << "binary"
                                   << "is not a Kestrum backup";
        QTest::newRow("a comma file") << "comma"
                                      << "is not a Kestrum backup";
        QTest::newRow("cut inside a character") << "cut"
                                                << "is a damaged backup: invalid text at byte %1";
        QTest::newRow("Windows-1252 text") << "latin"
                                           << "is a damaged backup: invalid text at byte %1";
    }
    void refusesWhatIsNoBackup() {
        QFETCH(QString, damage);
        QFETCH(QString, message);
        QByteArray bytes = backupTwoThenChangeFirst();
        // The byte offset of the accented letter. It is used to cut the file inside that
        // character, to replace the letter with a single byte, and as the %1 in the expected
        // message.
        const qsizetype accent = bytes.lastIndexOf("\xc3\xa8"); // in "Geneve"
        if (damage == "empty")
            bytes.clear();
        if (damage == "binary")
            bytes = kstest::readFile(QStringLiteral("/bin/ls"));
        if (damage == "comma")
            bytes = "Last,First,City\r\nAdams,Ed,Nowhere\r\n";
        if (damage == "cut")
            bytes.truncate(accent + 1);
        if (damage == "latin")
            bytes.replace(accent, 2, "\xe8");
        kstest::writeFile(ContactBackup::fileName(), bytes);
        ImportJob reader;
        ContactBackup::configureRestore(reader, *m_table, ContactBackup::fileName());
        reader.setAnimatedStatus(false);
        // Options are cleared so that only the file's content decides the outcome.
        reader.setOptions({});
        reader.execute();
        QCOMPARE(reader.result(), ImportResult::Failed);
        QVERIFY2(reader.errorText().contains(message.arg(accent)), qPrintable(reader.errorText()));
        // A refused file leaves the table as it was, including the change made after the backup.
        QCOMPARE(cities(), (QStringList{"Changed", "Gen\u00e8ve"}));
    }

    void rowsCutShortAreErrors() {
        // The backup breaks off in the middle of its last row: that row is an error, and the
        // contact it names keeps every field instead of having the missing ones blanked.
        QByteArray bytes = backupTwoThenChangeFirst();
        m_table->last();
        m_table->edit();
        m_table->setValue(Contact::City, QStringLiteral("Kept"));
        m_table->post();
        const qsizetype young = bytes.indexOf("\"Young\"");
        // Cuts at the first ';' at least 20 bytes past the start of "Young", so the last row stops
        // partway through its fields; the header is row 1, which makes that row 3.
        bytes.truncate(bytes.indexOf(';', young + 20));
        kstest::writeFile(ContactBackup::fileName(), bytes);
        QStringList errors;
        const ImportCounters c = restore(&errors);
        QCOMPARE(c.errors, 1);
        // Adams is updated back to its backed-up city, while Young's bad row keeps "Kept".
        QCOMPARE(c.updated, 1);
        QCOMPARE(errors.size(), 1);
        QVERIFY2(errors.at(0).contains(QStringLiteral("Row 3 of the backup has")), qPrintable(errors.at(0)));
        QCOMPARE(cities(), (QStringList{"Z\u00fcrich", "Kept"}));
    }

    void restoreWithoutBackupChangesNothing() {
        Row r(20);
        r[0] = "Kept";
        addRows({r});
        ImportJob reader;
        ContactBackup::configureRestore(reader, *m_table, ContactBackup::fileName());
        reader.setAnimatedStatus(false);
        reader.setOptions({});
        reader.execute();
        QCOMPARE(reader.result(), ImportResult::Failed);
        // A missing backup file gives this general message, and the one record in the table stays.
        QCOMPARE(reader.resultText(), QStringLiteral("Error of data import."));
        QCOMPARE(m_table->recordCount(), 1);
    }
};

// A guiless main, since the backup and restore run without windows.
QTEST_GUILESS_MAIN(TestBackupRestore)
#include "tst_backuprestore.moc"
