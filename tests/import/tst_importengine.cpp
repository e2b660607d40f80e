#include "common/ScriptedPrompt.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportJob.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/TextFileReader.h"
#include "store/engine/EngineError.h"
#include "support/ExclusiveLock.h"
#include "support/ImportTestTable.h"

#include <QtTest>
#include <sqlite3.h>

using namespace ks;
using kstest::ImportTestTable;

namespace {

// A reader of named columns held in memory: what any later reader plugs in as. It can fail on
// moving to a given row, as a file that breaks off would.
class MemoryReader : public SourceReader {
public:
    QList<QVariantMap> rows;
    int failAt = -1;

    bool open(const ImportSettings&) override {
        m_error.clear();
        return true;
    }
    void close() override {}
    void firstRow() override { moveTo(0); }
    void nextRow() override { moveTo(m_index + 1); }
    bool atEnd() const override { return !m_error.isEmpty() || m_index >= rows.size(); }
    QVariant value(const QString& name) const override {
        const QVariantMap& row = rows.at(m_index);
        return row.contains(name) ? row.value(name) : QVariant(name);
    }
    QString errorText() const override { return m_error; }

private:
    void moveTo(int index) {
        m_index = index;
        if (index == failAt)
            m_error = QStringLiteral("The source broke off.");
    }
    int m_index = 0;
    QString m_error;
};

// Records what the engine shows and cancels after a given number of refreshes.
class RecordingProgress : public ImportProgress {
public:
    struct Log {
        QString caption;
        QStringList statuses;
        QList<QPair<Counter, int>> counters;
        int updates = 0;
        int cancelAfter = -1;
        bool finished = false;
    };
    explicit RecordingProgress(Log& log) : m_log(log) {}
    void start(const QString& caption, bool) override { m_log.caption = caption; }
    void setStatus(const QString& text) override { m_log.statuses << text; }
    void setCounter(Counter which, int value) override { m_log.counters << qMakePair(which, value); }
    void refresh() override { ++m_log.updates; }
    bool cancelRequested() const override {
        return m_log.cancelAfter >= 0 && m_log.updates >= m_log.cancelAfter;
    }
    void finish() override { m_log.finished = true; }

private:
    Log& m_log;
};

QByteArray lines(int count, int from = 1) {
    QByteArray out;
    for (int i = from; i < from + count; ++i)
        out += "Name" + QByteArray::number(i) + ";First;" + QByteArray::number(i) + ";City" +
               QByteArray::number(i) + "\r\n";
    return out;
}

QStringList keyMappings() {
    return {QStringLiteral("Last=Field1"), QStringLiteral("First=Field2"), QStringLiteral("Phone=Field3"),
            QStringLiteral("City=Field4")};
}

} // namespace

class TestImportEngine : public QObject {
    Q_OBJECT
    std::unique_ptr<ImportTestTable> m_table;
    ScriptedPrompt* m_prompt = nullptr;

    // A text import of `bytes` (";" delimited) into the table, with no window and no messages.
    std::unique_ptr<ImportJob> textImport(const QByteArray& bytes,
                                          const QStringList& mappings = keyMappings()) {
        auto imp = std::make_unique<ImportJob>(std::make_unique<TextFileReader>());
        imp->setDataSet(&m_table->cursor());
        imp->settings().sourceFileName = m_table->writeFile(QStringLiteral("source.txt"), bytes);
        imp->settings().setFieldDelimiter(FieldDelimiter::Semicolon);
        imp->settings().mappings = mappings;
        imp->setAnimatedStatus(false);
        imp->setOptions({});
        return imp;
    }

private slots:
    void init() {
        m_table = std::make_unique<ImportTestTable>();
        m_prompt = ScriptedPrompt::installNew();
    }
    void cleanup() {
        m_table.reset();
        Prompt::install(nullptr);
    }

    void modes_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QByteArray>("source");
        QTest::addColumn<QList<int>>("counters"); // processed, added, updated, deleted, errors
        QTest::addColumn<QStringList>("rows");
        const QByteArray source("Ann;A;1;New\r\nCid;C;3;New\r\n");
        QTest::newRow("append (a duplicate key is an error)")
            << int(ImportMode::Append) << source << QList<int>{2, 1, 0, 0, 1}
            << QStringList{"Ann|A|1|Old", "Bob|B|2|Old", "Cid|C|3|New"};
        QTest::newRow("update leaves unmatched rows")
            << int(ImportMode::Update) << source << QList<int>{2, 0, 1, 0, 0}
            << QStringList{"Ann|A|1|New", "Bob|B|2|Old"};
        QTest::newRow("append/update appends unmatched")
            << int(ImportMode::AppendUpdate) << source << QList<int>{2, 1, 1, 0, 0}
            << QStringList{"Ann|A|1|New", "Bob|B|2|Old", "Cid|C|3|New"};
        QTest::newRow("delete") << int(ImportMode::Delete) << source << QList<int>{2, 0, 0, 1, 0}
                                << QStringList{"Bob|B|2|Old"};
        QTest::newRow("copy") << int(ImportMode::Copy) << source << QList<int>{2, 2, 0, 2, 0}
                              << QStringList{"Ann|A|1|New", "Cid|C|3|New"};
        QTest::newRow("keys compare with case")
            << int(ImportMode::AppendUpdate) << QByteArray("ann;A;1;New\r\n") << QList<int>{1, 1, 0, 0, 0}
            << QStringList{"Ann|A|1|Old", "Bob|B|2|Old", "ann|A|1|New"};
    }
    void modes() {
        QFETCH(int, mode);
        QFETCH(QByteArray, source);
        QFETCH(QList<int>, counters);
        QFETCH(QStringList, rows);
        m_table->add(QStringLiteral("Ann"), QStringLiteral("A"), QStringLiteral("1"), QStringLiteral("Old"));
        m_table->add(QStringLiteral("Bob"), QStringLiteral("B"), QStringLiteral("2"), QStringLiteral("Old"));
        auto imp = textImport(source);
        imp->settings().mode = ImportMode(mode);
        imp->settings().datasetKeys = QStringLiteral("Last;First;Phone");
        imp->execute();
        QCOMPARE(imp->result(), ImportResult::Finished);
        QCOMPARE(imp->resultText(), QStringLiteral("The data importing successfuly is finished."));
        const ImportCounters& c = imp->counters();
        QCOMPARE((QList<int>{c.processed, c.added, c.updated, c.deleted, c.errors}), counters);
        QCOMPARE(m_table->rows(), rows);
    }

    void copyIntoEmptyTable() {
        auto imp = textImport(lines(3));
        imp->settings().mode = ImportMode::Copy;
        imp->execute();
        QCOMPARE(imp->counters().deleted, 0);
        QCOMPARE(imp->counters().added, 3);
        QCOMPARE(m_table->rows().size(), 3);
    }

    void unmappedFieldsKeepTheirValues() {
        // Lines without a source (the wizard writes one for every field) must not wipe existing data.
        m_table->add(QStringLiteral("Ann"), QStringLiteral("A"), QStringLiteral("1"),
                     QStringLiteral("Paris"));
        auto imp =
            textImport("Ann;A;1\r\n", {"Last = Field1", "First = Field2", "Phone = Field3", "City = "});
        imp->settings().mode = ImportMode::Update;
        imp->settings().datasetKeys = QStringLiteral("Last;First;Phone");
        imp->execute();
        QCOMPARE(imp->counters().updated, 1);
        QCOMPARE(m_table->rows(), QStringList{"Ann|A|1|Paris"});
    }

    void missingSettings_data() {
        QTest::addColumn<bool>("withTable");
        QTest::addColumn<bool>("withReader");
        QTest::addColumn<QString>("source");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("message");
        QTest::newRow("no table") << false << true << "x.txt" << int(ImportMode::Append)
                                  << "Property DataSet wasn't specified.";
        QTest::newRow("no reader") << true << false << "x.txt" << int(ImportMode::Append)
                                   << "Property SourceReader wasn't specified.";
        QTest::newRow("no file") << true << true << "" << int(ImportMode::Append)
                                 << "Property SourceFileName wasn't specified.";
        QTest::newRow("keyed mode without keys")
            << true << true << "x.txt" << int(ImportMode::Update) << "Property DatasetKeys wasn't specified.";
    }
    void missingSettings() {
        QFETCH(bool, withTable);
        QFETCH(bool, withReader);
        QFETCH(QString, source);
        QFETCH(int, mode);
        QFETCH(QString, message);
        ImportJob imp(withReader ? std::make_unique<TextFileReader>() : nullptr);
        imp.setDataSet(withTable ? &m_table->cursor() : nullptr);
        imp.settings().sourceFileName = source;
        imp.settings().mode = ImportMode(mode);
        try {
            imp.execute();
            QFAIL("no failure");
        } catch (const ImportError& e) {
            QCOMPARE(e.message(), message);
        }
        QVERIFY(m_prompt->messages.isEmpty());
    }

    void failedRunsSayWhy() {
        m_table->add(QStringLiteral("Ann"), QStringLiteral("A"), QStringLiteral("1"));
        auto imp = textImport("");
        imp->settings().sourceFileName = m_table->path(QStringLiteral("gone.csv"));
        imp->settings().mode = ImportMode::Copy;
        imp->setOptions(ImportOption::ShowMessage);
        imp->execute();
        QCOMPARE(imp->result(), ImportResult::Failed);
        QCOMPARE(imp->resultText(), QStringLiteral("Error of data import."));
        QCOMPARE(m_prompt->messages.size(), 1);
        QVERIFY(m_prompt->messages.at(0).startsWith(QStringLiteral("Error of data import.")));
        QVERIFY(m_prompt->messages.at(0).contains(QStringLiteral("gone.csv")));
        QCOMPARE(m_table->rows().size(), 1); // the source is opened before copy mode empties the table
    }

    void messagesByOptions() {
        auto imp = textImport(lines(2));
        imp->execute(); // no window, no options: nothing shown
        QVERIFY(m_prompt->messages.isEmpty());
        imp->setOptions(ImportOption::ShowMessage);
        imp->execute();
        QCOMPARE(m_prompt->messages, QStringList{"The data importing successfuly is finished."});
    }

    void emptyMappingsTakeSameNamedColumns() {
        auto memory = std::make_unique<MemoryReader>();
        MemoryReader& reader = *memory;
        ImportJob job(std::move(memory));
        job.setDataSet(&m_table->cursor());
        job.setAnimatedStatus(false);
        job.setOptions({});
        reader.rows = {{{"last", "Ann"},
                        {"FIRST", "A"},
                        {"Phone", "1"},
                        {"Notes", "n"},
                        {"Active", "True"},
                        {"Amount", 2.5},
                        {"Born", QDate(2000, 1, 2)},
                        {"Seen", QVariant()},
                        {"Visits", 3}}};
        job.execute();
        QCOMPARE(job.counters().added, 1);
        QVERIFY(job.settings().mappings.isEmpty());
        m_table->cursor().first();
        QCOMPARE(m_table->cursor().text(QStringLiteral("Phone")), QStringLiteral("1"));
        // Unresolved names give themselves: the column "Last" isn't there in that case.
        QCOMPARE(m_table->cursor().text(QStringLiteral("Last")), QStringLiteral("Last"));
        QCOMPARE(m_table->cursor().text(QStringLiteral("Notes")), QStringLiteral("n"));
    }

    void readerFailureEndsTheRun() {
        // The source breaks off before its third row: the run fails with the reader's reason and
        // the rows stored before stay.
        auto memory = std::make_unique<MemoryReader>();
        memory->rows = {{{"Last", "Ann"}, {"Phone", "1"}},
                        {{"Last", "Bob"}, {"Phone", "2"}},
                        {{"Last", "Cy"}, {"Phone", "3"}}};
        memory->failAt = 2;
        ImportJob job(std::move(memory));
        job.setDataSet(&m_table->cursor());
        job.setAnimatedStatus(false);
        job.setOptions({});
        job.settings().mappings = {QStringLiteral("Last=Last"), QStringLiteral("Phone=Phone")};
        job.execute();
        QCOMPARE(job.result(), ImportResult::Failed);
        QCOMPARE(job.errorText(), QStringLiteral("The source broke off.\nRecords stored before the failure: "
                                                 "2 added, 0 updated, 0 deleted."));
        QCOMPARE(job.counters().added, 2);
        QCOMPARE(m_table->rows(), (QStringList{"Ann||1|", "Bob||2|"}));
        QCOMPARE(m_table->cursor().state(), EditableDataset::State::Browse);
    }

    void lockedTableStopsAtTheFirstRow_data() {
        QTest::addColumn<int>("mode");
        QTest::addColumn<int>("processed");
        QTest::newRow("append") << int(ImportMode::Append) << 1;
        QTest::newRow("append-update") << int(ImportMode::AppendUpdate) << 1;
        QTest::newRow("copy") << int(ImportMode::Copy) << 0; // stops while emptying the table
    }
    void lockedTableStopsAtTheFirstRow() {
        // Another process holds the table: the run fails once, naming the lock, instead of
        // counting every row as an error after waiting for each.
        QFETCH(int, mode);
        QFETCH(int, processed);
        m_table->add(QStringLiteral("Ann"), QStringLiteral("A"), QStringLiteral("1"));
        auto imp = textImport(lines(50));
        imp->settings().mode = ImportMode(mode);
        imp->settings().datasetKeys = QStringLiteral("Last;First;Phone");
        int errorEvents = 0;
        imp->onErrorEvent = [&](ImportJob&, const ImportError&, bool&) { ++errorEvents; };
        {
            kstest::ExclusiveLock lock(m_table->path(QStringLiteral("People.ADT")));
            QVERIFY(lock.held());
            imp->execute();
        }
        QCOMPARE(imp->result(), ImportResult::Failed);
        QVERIFY2(imp->errorText().contains(QStringLiteral("locked by another process")),
                 qPrintable(imp->errorText()));
        QVERIFY(imp->errorText().endsWith(QStringLiteral("0 added, 0 updated, 0 deleted.")));
        QCOMPARE(imp->counters().processed, processed);
        QCOMPARE(imp->counters().errors, 0);
        QCOMPARE(errorEvents, 0);
        QCOMPARE(m_table->rows(), QStringList{"Ann|A|1|"});
        // Once the lock is gone the same job runs.
        imp->execute();
        QCOMPARE(imp->result(), ImportResult::Finished);
        QCOMPARE(imp->counters().added, 50);
    }

    void keysWithoutIndexLeaveNoIndexBehind_data() {
        QTest::addColumn<int>("mode");
        QTest::newRow("update") << int(ImportMode::Update);
        QTest::newRow("append-update") << int(ImportMode::AppendUpdate);
        QTest::newRow("delete") << int(ImportMode::Delete);
    }
    void keysWithoutIndexLeaveNoIndexBehind() {
        // Keyed on City, which no index serves: the look-ups find the same rows as ever (the later
        // ones through an index built for the run), and the file keeps only its own indexes.
        QFETCH(int, mode);
        textImport(lines(300))->execute();
        QByteArray source = lines(150, 151); // cities 151..300 exist, 301..450 don't
        source.replace("First", "Second");
        auto imp = textImport(source + lines(150, 301).replace("First", "Second"));
        imp->settings().mode = ImportMode(mode);
        imp->settings().datasetKeys = QStringLiteral("City");
        imp->execute();
        QCOMPARE(imp->result(), ImportResult::Finished);
        const ImportCounters& c = imp->counters();
        const QStringList firsts = m_table->column(QStringLiteral("First"));
        switch (ImportMode(mode)) {
        case ImportMode::Update:
            QCOMPARE((QList<int>{c.updated, c.added}), (QList<int>{150, 0}));
            QCOMPARE(firsts.count(QStringLiteral("Second")), 150);
            break;
        case ImportMode::AppendUpdate:
            QCOMPARE((QList<int>{c.updated, c.added}), (QList<int>{150, 150}));
            QCOMPARE(firsts.count(QStringLiteral("Second")), 300);
            break;
        default:
            QCOMPARE(c.deleted, 150);
            QCOMPARE(firsts.size(), 150);
        }
        sqlite3* db = nullptr;
        QCOMPARE(sqlite3_open(m_table->path(QStringLiteral("People.ADT")).toUtf8().constData(), &db),
                 SQLITE_OK);
        sqlite3_stmt* st = nullptr;
        sqlite3_prepare_v2(db, "SELECT count(*) FROM sqlite_master WHERE type = 'index' AND sql IS NOT NULL",
                           -1, &st, nullptr);
        QCOMPARE(sqlite3_step(st), SQLITE_ROW);
        const int indexes = sqlite3_column_int(st, 0);
        sqlite3_finalize(st);
        sqlite3_close(db);
        QCOMPARE(indexes, 1);
    }

    void sharedKeysUpdateTheFirstInOrder_data() {
        QTest::addColumn<QString>("index");
        QTest::addColumn<QStringList>("updated"); // the Last of each record the run changed
        QTest::newRow("natural order") << QString() << QStringList{"N36", "N37", "N38", "N39"};
        QTest::newRow("index order") << QStringLiteral("KEY") << QStringList{"N00", "N01", "N02", "N03"};
    }
    void sharedKeysUpdateTheFirstInOrder() {
        // 40 records share 4 cities; 100 rows keyed on City, beyond the look-ups that build an
        // index for the run. Every row updates the first record of its city in the cursor's order,
        // before that index exists and after.
        QFETCH(QString, index);
        QFETCH(QStringList, updated);
        for (int i = 0; i < 40; ++i)
            m_table->add(QStringLiteral("N%1").arg(39 - i, 2, 10, QLatin1Char('0')), QStringLiteral("A"),
                         QString::number(i), QStringLiteral("C%1").arg(i % 4));
        m_table->cursor().setIndexName(index);
        QByteArray source;
        for (int i = 0; i < 100; ++i)
            source += "x;B;x;C" + QByteArray::number(i % 4) + "\r\n";
        auto imp = textImport(source, {QStringLiteral("First=Field2"), QStringLiteral("City=Field4")});
        imp->settings().mode = ImportMode::Update;
        imp->settings().datasetKeys = QStringLiteral("City");
        imp->execute();
        QCOMPARE(imp->result(), ImportResult::Finished);
        QCOMPARE(imp->counters().updated, 100);
        m_table->cursor().setIndexName(QString());
        QStringList changed;
        for (const QString& row : m_table->rows())
            if (row.section(QLatin1Char('|'), 1, 1) == QLatin1String("B"))
                changed << row.section(QLatin1Char('|'), 0, 0);
        changed.sort();
        QCOMPARE(changed, updated);
    }

    void damagedTableIsRefused() {
        // A copy of a good table with the first page of a wide index overwritten: the table opens
        // (the records and the narrow index read well) and the new rows would never touch that
        // page, but the run fails before the first row and the file is left as it was. (A file cut
        // short is refused when it is opened.)
        textImport(lines(3000))->execute();
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("People.ADT"));
        QVERIFY(QFile::copy(m_table->path(QStringLiteral("People.ADT")), file));
        const QString wal = m_table->path(QStringLiteral("People.ADT-wal"));
        QVERIFY(!QFile::exists(wal) || QFile::copy(wal, file + QStringLiteral("-wal")));
        int page = 0;
        int firstLeaf = 0;
        {
            sqlite3* db = nullptr;
            QCOMPARE(sqlite3_open(file.toUtf8().constData(), &db), SQLITE_OK);
            QCOMPARE(sqlite3_exec(db, "CREATE INDEX Wide ON People(City, Last, First, Phone)", nullptr,
                                  nullptr, nullptr),
                     SQLITE_OK);
            sqlite3_stmt* st = nullptr;
            sqlite3_prepare_v2(
                db,
                "SELECT pageno, (SELECT page_size FROM pragma_page_size) FROM dbstat WHERE name = 'Wide' "
                "AND pagetype = 'leaf' ORDER BY path LIMIT 1",
                -1, &st, nullptr);
            QCOMPARE(sqlite3_step(st), SQLITE_ROW);
            firstLeaf = sqlite3_column_int(st, 0);
            page = sqlite3_column_int(st, 1);
            sqlite3_finalize(st);
            QCOMPARE(sqlite3_close(db), SQLITE_OK); // the last connection leaves everything in the file
        }
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        QVERIFY(bytes.size() > 64 * 1024);
        bytes.replace(qsizetype(firstLeaf - 1) * page, page, QByteArray(page, '\xa5'));
        QVERIFY(f.resize(0));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        Connection connection(dir.path());
        Cursor cursor(connection, QStringLiteral("People.ADT"));
        cursor.open();
        ImportJob job(std::make_unique<TextFileReader>());
        job.setDataSet(&cursor);
        job.settings().sourceFileName = dir.filePath(QStringLiteral("more.txt"));
        QFile source(job.settings().sourceFileName);
        QVERIFY(source.open(QIODevice::WriteOnly));
        source.write(lines(10, 5000));
        source.close();
        job.settings().setFieldDelimiter(FieldDelimiter::Semicolon);
        job.settings().mappings = keyMappings();
        job.setAnimatedStatus(false);
        job.setOptions({});
        int rowsSeen = 0;
        job.onAfterRecordEvent = [&](ImportJob&, bool&) { ++rowsSeen; };
        job.execute();
        QCOMPARE(job.result(), ImportResult::Failed);
        QVERIFY2(job.errorText().contains(QStringLiteral("is not a readable table")),
                 qPrintable(job.errorText()));
        QCOMPARE(rowsSeen, 0);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), bytes);
    }

    void recordEvents() {
        auto imp = textImport(lines(5));
        QStringList seen;
        imp->onBeforeRecordEvent = [&](ImportJob&, const QString& fields, const QVariant& values,
                                       bool& accept) {
            QVERIFY(fields.isEmpty());
            QVERIFY(!values.isValid());
            accept = imp->counters().processed != 2; // refuse the second row
        };
        imp->onGetCellParams = [&](ImportJob&, const FieldDef* field, QVariant& value) {
            if (field && field->name == QLatin1String("City"))
                value = value.toString().toUpper();
        };
        imp->onAfterRecordEvent = [&](ImportJob& sender, bool& abort) {
            seen << QString::number(sender.counters().processed);
            abort = sender.counters().processed == 4;
        };
        imp->execute();
        QCOMPARE(seen, (QStringList{"1", "2", "3", "4"}));
        QCOMPARE(imp->result(), ImportResult::Finished); // an abort after a row is still a success
        QCOMPARE(imp->counters().processed, 4);
        QCOMPARE(imp->counters().added, 3);
        QCOMPARE(m_table->column(QStringLiteral("City")), (QStringList{"CITY1", "CITY3", "CITY4"}));
    }

    void failedRowsAreNeverHalfWritten() {
        // Row 2 can't be stored (a duplicate key), row 3 has an unreadable number for a later field.
        auto imp =
            textImport("A;a;1;x;1.5\r\nA;a;1;y;2\r\nB;b;2;z;lots\r\nC;c;3;w;3\r\n",
                       {"Last=Field1", "First=Field2", "Phone=Field3", "City=Field4", "Amount=Field5"});
        QList<int> codes;
        imp->onErrorEvent = [&](ImportJob&, const ImportError& error, bool& abort) {
            codes << error.code();
            QVERIFY(!error.message().isEmpty());
            abort = false;
            // The failed row is still pending while the handler looks at it.
            QVERIFY(m_table->cursor().state() != EditableDataset::State::Browse);
        };
        imp->execute();
        QCOMPARE(codes, (QList<int>{EngineCode::DuplicateKey, EngineCode::BadValue}));
        QCOMPARE(imp->counters().errors, 2);
        QCOMPARE(imp->counters().added, 2);
        QCOMPARE(m_table->rows(), (QStringList{"A|a|1|x", "C|c|3|w"}));
        QCOMPARE(m_table->cursor().state(), EditableDataset::State::Browse);

        // Without a handler the rows are skipped the same way; an abort ends the run as a failure.
        m_table = std::make_unique<ImportTestTable>();
        imp = textImport("A;a;1\r\nA;a;1\r\nB;b;2\r\n");
        imp->execute();
        QCOMPARE(m_table->rows(), (QStringList{"A|a|1|", "B|b|2|"}));
        QCOMPARE(imp->counters().errors, 1);
        imp->settings().mode = ImportMode::Append;
        imp->onErrorEvent = [](ImportJob&, const ImportError&, bool& abort) { abort = true; };
        imp->settings().sourceFileName =
            m_table->writeFile(QStringLiteral("more.txt"), "C;c;3\r\nA;a;1\r\nD;d;4\r\n");
        imp->execute();
        QCOMPARE(imp->result(), ImportResult::Failed);
        QCOMPARE(imp->resultText(), QStringLiteral("Error of data import."));
        QCOMPARE(m_table->rows(), (QStringList{"A|a|1|", "B|b|2|", "C|c|3|"}));
    }

    void conversions_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("decimal");
        QTest::addColumn<QVariant>("expected"); // invalid: the row fails
        const QDate d(2024, 3, 15);
        // Day, month and year follow the system's short date format.
        QString order = QLocale::system().dateFormat(QLocale::ShortFormat);
        const bool dayFirst = order.indexOf(QLatin1Char('d')) < order.indexOf(QLatin1Char('M'));
        const QString date = dayFirst ? QStringLiteral("15-3-2024") : QStringLiteral("3-15-2024");
        QTest::newRow("boolean true text") << "Active"
                                           << "Yes"
                                           << "." << QVariant(true);
        QTest::newRow("boolean false text") << "Active"
                                            << "No"
                                            << "." << QVariant(false);
        QTest::newRow("other text goes to the table") << "Active"
                                                      << "true"
                                                      << "." << QVariant(true);
        QTest::newRow("decimal comma") << "Amount"
                                       << " 1234,5 "
                                       << "," << QVariant(1234.5);
        QTest::newRow("decimal point") << "Amount"
                                       << "-0.25"
                                       << "." << QVariant(-0.25);
        QTest::newRow("not a number") << "Amount"
                                      << "12 EUR"
                                      << "." << QVariant();
        QTest::newRow("date") << "Born" << date << "." << QVariant(d);
        QTest::newRow("date and time") << "Seen" << date + " 2:05 PM"
                                       << "." << QVariant(QDateTime(d, QTime(14, 5)));
        QTest::newRow("not a date") << "Born"
                                    << "someday"
                                    << "." << QVariant();
    }
    void conversions() {
        QFETCH(QString, field);
        QFETCH(QString, text);
        QFETCH(QString, decimal);
        QFETCH(QVariant, expected);
        auto imp = textImport(("K;k;1;" + text + "\r\n").toUtf8(),
                              {"Last=Field1", "First=Field2", "Phone=Field3", field + "=Field4"});
        ImportValueFormats& formats = imp->settings().valueFormats;
        formats.booleanTrue = QStringLiteral("Yes");
        formats.booleanFalse = QStringLiteral("No");
        formats.decimalSeparator = decimal.at(0);
        formats.dateSeparator = QLatin1Char('-');
        formats.timeSeparator = QLatin1Char(':');
        imp->execute();
        QCOMPARE(imp->counters().errors, expected.isValid() ? 0 : 1);
        if (expected.isValid()) {
            m_table->cursor().first();
            QCOMPARE(m_table->cursor().value(field), expected);
        }
    }

    void progress() {
        RecordingProgress::Log log;
        auto imp = textImport(lines(120));
        imp->setAnimatedStatus(true);
        imp->setOptions(ImportOption::ExtendedStatistics);
        imp->setTitleStatus(QStringLiteral("Loading"));
        imp->setProgressFactory([&] { return std::make_unique<RecordingProgress>(log); });
        imp->execute();
        QCOMPARE(log.caption, QStringLiteral("Loading"));
        QVERIFY(log.finished);
        QCOMPARE(log.statuses.last(), QStringLiteral("The data importing successfuly is finished."));
        QCOMPARE(log.statuses.count(QStringLiteral("Importing...")), 121); // opening, then once per row
        QList<int> processed;
        for (const auto& c : log.counters)
            if (c.first == ImportProgress::Processed)
                processed << c.second;
        // Shown while 0, then only when moved by 50, then the final value.
        QCOMPARE(processed, (QList<int>{0, 1, 51, 101, 120}));

        // Cancel stops before the next row; what was stored stays.
        RecordingProgress::Log cancelLog;
        cancelLog.cancelAfter = 10;
        m_table = std::make_unique<ImportTestTable>();
        imp = textImport(lines(100));
        imp->setAnimatedStatus(true);
        imp->setProgressFactory([&] { return std::make_unique<RecordingProgress>(cancelLog); });
        imp->execute();
        QCOMPARE(imp->result(), ImportResult::Cancelled);
        QCOMPARE(imp->resultText(), QStringLiteral("Data importing was canceled by user."));
        QCOMPARE(imp->counters().processed, 10);
        QCOMPARE(m_table->rows().size(), 10);

        // A window that can't be made is said once; the import runs without it.
        imp->setProgressFactory([] { return std::unique_ptr<ImportProgress>(); });
        imp->execute();
        QCOMPARE(m_prompt->messages, QStringList{"Can't create a process dialog"});
        QCOMPARE(imp->result(), ImportResult::Finished);
    }

    void registry() {
        const ImportRegistry& r = ImportRegistry::instance();
        QCOMPARE(r.formats().size(), 9);
        const ImportFormat* text = r.formatByName(QStringLiteral("TEXT"));
        QVERIFY(text && text->hasReader());
        QCOMPARE(text->filter,
                 QStringLiteral(
                     "Text file (*.txt)|*.TXT|Comma-delimited file (*.csv)|*.CSV|Data file (*.dat)|*.DAT|"
                     "Text file (*.prn)|*.PRN|Tabular file (*.tab)|*.TAB|ASCII file (*.asc)|*.ASC|"
                     "All files (*.*)|*.*"));
        QCOMPARE(text->extension, QStringLiteral(".TXT"));
        QVERIFY(dynamic_cast<TextFileReader*>(r.createReader(SourceFormat::Text).get()));
        QCOMPARE(r.format(SourceFormat::Paradox)->filter,
                 QStringLiteral("Paradox file (*.db)|*.DB|All files (*.*)|*.*"));
        for (const char* name : {"html", "xml", "paradox", "dbase", "vcard"})
            QVERIFY2(r.formatByName(QLatin1String(name))->hasReader(), name);
        try {
            r.createReader(SourceFormat::Excel);
            QFAIL("spreadsheets have no reader");
        } catch (const ImportError& e) {
            QVERIFY(e.message().contains(QStringLiteral("Excel")));
        }
    }
};

QTEST_GUILESS_MAIN(TestImportEngine)
#include "tst_importengine.moc"
