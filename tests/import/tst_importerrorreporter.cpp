// What the import's error reporter records and writes for each kind of failure text.
#include "common/ScriptedPrompt.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportErrorReporter.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QtTest>

using namespace ks;

// Test slots share one ContactTable, created once in initTestCase and released in cleanupTestCase.
class TestImportErrorReporter : public QObject {
    Q_OBJECT
    std::unique_ptr<kstest::ContactTable> m_contacts;

private slots:
    void initTestCase() {
        m_contacts = std::make_unique<kstest::ContactTable>();
        // A scripted prompt is installed for the whole class; cleanupTestCase removes it by
        // installing a null prompt.
        ScriptedPrompt::installNew();
    }
    void cleanupTestCase() {
        m_contacts.reset();
        Prompt::install(nullptr);
    }

    void recordsEachError_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("lines");
        // These lines repeat the key values set on the pending row below, including the unescaped
        // apostrophe, the semicolon and the non-ASCII ë, which must survive the UTF-8 comparison
        // of the written file.
        const QStringList tail{"Record with the error contained:", "Business or Last Name = 'O'Neil; Sons'",
                               "First Name = 'Zo\u00eb'", "Phone = '555'"};
        QTest::newRow("duplicate key") << "7057 Duplicate key in Kestrum95.ADT"
                                       << QStringList{"The record to be imported did not contain a unique "
                                                      "combination of First Name, Last Name, and Phone.  The "
                                                      "record was skipped."} +
                                              tail;
        QTest::newRow("other failure")
            << "\"x\" is not a valid value for the field City."
            << QStringList{"\"x\" is not a valid value for the field City."} + tail;
        // Listed like any other, since the run counts it.
        QTest::newRow("selection mark")
            << "Cannot set RealPrint" << QStringList{"Cannot set RealPrint"} + tail;
    }
    void recordsEachError() {
        QFETCH(QString, text);
        QFETCH(QStringList, lines);
        Cursor& table = m_contacts->cursor();
        ImportErrorReporter reporter(table, m_contacts->aux());
        reporter.begin(true);
        // The error handler reads the key of the row that failed, still pending.
        table.append();
        table.setValue(Contact::LastName, QStringLiteral("O'Neil; Sons"));
        table.setValue(Contact::FirstName, QStringLiteral("Zo\u00eb"));
        table.setValue(Contact::HomePhone, QStringLiteral("555"));
        // Starting as true lets the check after onError show that the reporter cleared it and let
        // the import continue.
        bool abort = true;
        reporter.onError(text, abort);
        // Cancelling drops the pending row, so the next data row starts from an unmodified table.
        table.cancel();
        QVERIFY(!abort);
        QCOMPARE(reporter.errorList(), lines);

        const QString file = m_contacts->path(QStringLiteral("ImportErrors.txt"));
        reporter.writeErrorFile(file);
        QVERIFY(QFile::exists(file));
        // Every line, the last included, ends in CRLF: four tail lines plus one message gives five
        // CRLF pairs; an empty list expects an empty file.
        QCOMPARE(kstest::readFile(file),
                 lines.isEmpty() ? QByteArray() : (lines.join("\r\n") + "\r\n").toUtf8());
        // Writing the file also empties the recorded list.
        QVERIFY(reporter.errorList().isEmpty());
    }

    void unwritableErrorFileFails() {
        ImportErrorReporter reporter(m_contacts->cursor(), m_contacts->aux());
        // The parent directory does not exist, so writing must throw ImportError instead of
        // failing silently.
        QVERIFY_THROWS_EXCEPTION(ImportError, reporter.writeErrorFile(m_contacts->path("no/such/dir/x.txt")));
    }
};

// Runs the tests under a QCoreApplication with no GUI.
QTEST_GUILESS_MAIN(TestImportErrorReporter)
#include "tst_importerrorreporter.moc"
