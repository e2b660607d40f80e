// A specification run into the contact table without a window: counters, the error file, the
// summary line, and the failures that stop it.
#include "common/ScriptedPrompt.h"
#include "import/engine/BatchImport.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportSpecification.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QFile>
#include <QtTest>

using namespace ks;

class TestBatchImport : public QObject {
    Q_OBJECT
    std::unique_ptr<kstest::ContactTable> m_contacts;
    ScriptedPrompt* m_prompt = nullptr;

    Cursor& table() const { return m_contacts->cursor(); }
    QString path(const QString& name) const { return m_contacts->path(name); }
    QString write(const QString& name, const QByteArray& bytes) const {
        return m_contacts->writeFile(name, bytes);
    }
    QByteArray read(const QString& name) const {
        return QFile::exists(path(name)) ? kstest::readFile(path(name)) : QByteArray("<none>");
    }
    QString city(const QString& last) const {
        return table().locate({Contact::LastName}, {last}) ? table().text(Contact::City)
                                                           : QStringLiteral("<none>");
    }

private slots:
    // Adams is in the table; the specification reads "last;first;phone;city" lines of people.txt.
    void init() {
        m_contacts = std::make_unique<kstest::ContactTable>();
        m_prompt = ScriptedPrompt::installNew();
        table().append();
        table().setValue(Contact::LastName, QStringLiteral("Adams"));
        table().setValue(Contact::FirstName, QStringLiteral("Ed"));
        table().setValue(Contact::HomePhone, QStringLiteral("5"));
        table().setValue(Contact::City, QStringLiteral("El Paso"));
        table().post();
        ImportSettings spec;
        spec.sourceFileName =
            write(QStringLiteral("people.txt"), "Adams;Ed;5;Elsewhere\r\nNewman;Nell;9;Nome\r\n");
        spec.setFieldDelimiter(FieldDelimiter::Semicolon);
        spec.datasetKeys = Contact::RowKeyFields;
        spec.mappings = {QStringLiteral("Business or Last Name=Field1"), QStringLiteral("First Name=Field2"),
                         QStringLiteral("Home Phone=Field3"), QStringLiteral("City=Field4")};
        ImportSpecification::save(spec, QStringLiteral("People"), path(QStringLiteral("people.plx")));
    }
    void cleanup() {
        m_contacts.reset();
        Prompt::install(nullptr);
    }

    void runStoringNothingFails() {
        // Every row is a duplicate: nothing stored is a failed run, with its errors still listed.
        BatchImport batch(table(), m_contacts->aux());
        batch.loadSpecification(path(QStringLiteral("people.plx")));
        batch.settings().sourceFileName =
            write(QStringLiteral("dups.txt"), "Adams;Ed;5;X\r\nAdams;Ed;5;Y\r\n");
        const QString errors = path(QStringLiteral("ImportErrors.txt"));
        try {
            batch.run(errors);
            QFAIL("a run that stored nothing succeeded");
        } catch (const ImportError& e) {
            QVERIFY2(
                e.message().startsWith(QStringLiteral("No record was stored: every row failed (2 errors")),
                qPrintable(e.message()));
        }
        QCOMPARE(read(QStringLiteral("ImportErrors.txt")).count("Record with the error contained:"), 2);
        QCOMPARE(city(QStringLiteral("Adams")), QStringLiteral("El Paso"));
    }

    void duplicatesGoToTheErrorFile() {
        BatchImport batch(table(), m_contacts->aux());
        batch.loadSpecification(path(QStringLiteral("people.plx")));
        const QString errors = path(QStringLiteral("ImportErrors.txt"));
        batch.run(errors);
        const ImportCounters& c = batch.counters();
        QCOMPARE((QList<int>{c.processed, c.added, c.updated, c.deleted, c.errors}),
                 (QList<int>{2, 1, 0, 0, 1}));
        QCOMPARE(batch.summary(),
                 QStringLiteral("Processed 2, added 1, updated 0, deleted 0, errors 1. The errors "
                                "are listed in ") +
                     QDir::toNativeSeparators(errors) + QLatin1Char('.'));
        QCOMPARE(
            read(QStringLiteral("ImportErrors.txt")),
            QByteArray("The record to be imported did not contain a unique combination of First Name, Last "
                       "Name, and Phone.  The record was skipped.\r\nRecord with the error contained:\r\n"
                       "Business or Last Name = 'Adams'\r\nFirst Name = 'Ed'\r\nPhone = '5'\r\n"));
        QCOMPARE(city(QStringLiteral("Newman")), QStringLiteral("Nome"));
        QVERIFY(m_prompt->messages.isEmpty()); // nothing is asked or shown
    }

    void settingsOverrideTheSpecification() {
        BatchImport batch(table(), m_contacts->aux());
        batch.loadSpecification(path(QStringLiteral("people.plx")));
        batch.settings().mode = ImportMode::Update;
        batch.settings().sourceFileName = write(QStringLiteral("update.txt"), "Adams;Ed;5;Austin\r\n");
        batch.run(path(QStringLiteral("errors.txt")));
        QCOMPARE(batch.summary(), QStringLiteral("Processed 1, added 0, updated 1, deleted 0, errors 0."));
        QCOMPARE(read(QStringLiteral("errors.txt")), QByteArray());
        QCOMPARE(city(QStringLiteral("Adams")), QStringLiteral("Austin"));
    }

    void failuresSayWhy() {
        BatchImport batch(table(), m_contacts->aux());
        QVERIFY_THROWS_EXCEPTION(ImportError, batch.setFormat(SourceFormat::Lotus));
        QVERIFY_THROWS_EXCEPTION(ImportError, batch.loadSpecification(kstest::fixturePath(
                                                  QStringLiteral("import/InvalidHex.plx"))));
        batch.loadSpecification(path(QStringLiteral("people.plx")));
        batch.settings().sourceFileName = path(QStringLiteral("gone.txt"));
        try {
            batch.run(path(QStringLiteral("errors.txt")));
            QFAIL("a missing source ran");
        } catch (const ImportError& e) {
            QVERIFY2(e.message().startsWith(QStringLiteral("Error of data import. The file ")),
                     qPrintable(e.message()));
            QVERIFY(e.message().contains(QStringLiteral("gone.txt")));
        }
        QCOMPARE(read(QStringLiteral("errors.txt")), QByteArray()); // written all the same
        QCOMPARE(table().recordCount(), 1);
    }
};

QTEST_GUILESS_MAIN(TestBatchImport)
#include "tst_batchimport.moc"
