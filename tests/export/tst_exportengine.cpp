#include "common/PictureFormat.h"
#include "common/ProcessSignals.h"
#include "common/Shell.h"
#include "export/engine/CsvWriter.h"
#include "export/engine/DifWriter.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportOutput.h"
#include "export/engine/ExportRegistry.h"
#include "export/engine/FixedWidthTextWriter.h"
#include "export/engine/SylkWriter.h"
#include "support/ExportTestTable.h"
#include "support/FailingDevice.h"
#include "support/LabelledDataset.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/resource.h>

#include <unistd.h>

using namespace ks;
using kstest::ExportTestTable;
using kstest::matchesReference;

namespace {

const QStringList kAllFields{"Name",  "Notes", "Active", "Qty",   "Id",
                             "Price", "Cost",  "Born",   "Alarm", "Stamp"};

// A writer of a format that has no room for memo text.
class NoMemoWriter : public ExportWriter {
public:
    using ExportWriter::ExportWriter;
    const ExportWriterDescriptor& descriptor() const override {
        static const ExportWriterDescriptor d = [] {
            ExportWriterDescriptor noMemo;
            noMemo.kindNumber = ExportKindNumber::Dbf;
            noMemo.takesMemoFields = false;
            return noMemo;
        }();
        return d;
    }

protected:
    bool writeData(ExportOutput&) override { return true; }
};

// A writer of each format, by its command-line name.
std::unique_ptr<ExportWriter> writerFor(const QString& kind) {
    if (kind == QLatin1String("csv"))
        return std::make_unique<CsvWriter>();
    if (kind == QLatin1String("dif"))
        return std::make_unique<DifWriter>();
    if (kind == QLatin1String("sylk"))
        return std::make_unique<SylkWriter>();
    return std::make_unique<FixedWidthTextWriter>();
}

QString exportMessage(const std::function<void()>& run) {
    try {
        run();
    } catch (const ExportError& e) {
        return e.message();
    }
    return QString();
}

} // namespace

class TestExportEngine : public QObject {
    Q_OBJECT
    std::unique_ptr<ExportTestTable> m_table;

    QByteArray run(ExportWriter& writer) {
        QBuffer buffer;
        writer.execute(buffer);
        return buffer.data();
    }

private slots:
    void initTestCase() { PictureFormat::setCurrentSettings(PictureFormat::Settings()); }
    void init() { m_table = std::make_unique<ExportTestTable>(); }
    void cleanup() {
        m_table.reset();
        Shell::install(nullptr);
    }

    // Reviewed output of every format over every field type.
    void referenceFiles_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reference");
        const QString csv = QStringLiteral("csv"), dif = QStringLiteral("dif"), slk = QStringLiteral("sylk"),
                      txt = QStringLiteral("txt");
        QTest::newRow("csv, every field") << csv << "all"
                                          << "all.csv";
        QTest::newRow("csv, default fields") << csv << ""
                                             << "default.csv";
        QTest::newRow("csv, comma separator") << csv << "comma"
                                              << "comma.csv";
        QTest::newRow("csv, no quotes, no captions") << csv << "noquotes"
                                                     << "noquotes.csv";
        QTest::newRow("dif, every field") << dif << "all"
                                          << "all.dif";
        QTest::newRow("sylk, every field") << slk << "all"
                                           << "all.slk";
        QTest::newRow("sylk, no captions") << slk << "nocaptions"
                                           << "nocaptions.slk";
        QTest::newRow("text, default fields") << txt << ""
                                              << "default.txt";
        QTest::newRow("text, fixed widths") << txt << "widths"
                                            << "widths.txt";
    }
    void referenceFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, setup);
        QFETCH(QString, reference);
        const std::unique_ptr<ExportWriter> writer = writerFor(kind);
        ExportWriter& w = *writer;
        auto* csv = qobject_cast<CsvWriter*>(writer.get());
        auto* text = qobject_cast<FixedWidthTextWriter*>(writer.get());
        w.setDataset(&m_table->cursor());
        w.setTitle(QStringLiteral("Types \"list\""));
        w.setHeader({QStringLiteral("Header line")});
        w.setFooter({QStringLiteral("Footer line")});
        if (text)
            text->options().spacing = 2;
        if (setup == QLatin1String("all"))
            w.setExportedFields(kAllFields);
        if (setup == QLatin1String("comma")) {
            w.setExportedFields(kAllFields);
            csv->setSeparator(QLatin1Char(','));
        }
        if (setup == QLatin1String("noquotes")) {
            csv->setQuoteStrings(false);
            w.setColHeaders(false);
        }
        if (setup == QLatin1String("nocaptions"))
            w.setColHeaders(false);
        if (setup == QLatin1String("widths")) {
            text->options().autoCalc = false;
            // Caption or field name, last match wins; a width that is no number changes nothing.
            text->options().widthLines = {QStringLiteral("qty=3"), QStringLiteral("Price=abc"),
                                          QStringLiteral("no equals sign"), QStringLiteral("Amount = 12")};
            w.setCaptions({QStringLiteral("Qty=Amount")});
            w.setExportedFields({QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price")});
        }
        QString why;
        QVERIFY2(matchesReference(run(w), reference, &why), qPrintable(why));
    }

    // The checks run in this order, before any event or file.
    void settingsChecks_data() {
        QTest::addColumn<bool>("withName");
        QTest::addColumn<int>("dataset"); // 0 none, 1 closed, 2 open
        QTest::addColumn<QString>("message");
        QTest::newRow("no name, no dataset") << false << 0 << "Invalid file name!";
        QTest::newRow("no dataset") << true << 0 << "Dataset not assigned!";
        QTest::newRow("closed dataset") << true << 1 << "Dataset not active!";
    }
    void settingsChecks() {
        QFETCH(bool, withName);
        QFETCH(int, dataset);
        QFETCH(QString, message);
        const QString file = m_table->path(QStringLiteral("out.csv"));
        FixedWidthTextWriter w;
        if (withName)
            w.setFileName(file);
        if (dataset == 1)
            m_table->cursor().close();
        if (dataset > 0)
            w.setDataset(&m_table->cursor());
        bool began = false;
        w.onBeginExport = [&](ExportWriter&) { began = true; };
        QCOMPARE(exportMessage([&] { w.execute(); }), message);
        QVERIFY(!began);
        QVERIFY(!QFile::exists(file));
    }

    void fileErrorsBecomeMessages_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QString>("reason");
        QTest::newRow("missing folder") << "no/such/folder/out.csv"
                                        << "No such file or directory";
        QTest::newRow("disk full") << "/dev/full"
                                   << "No space left on device";
        QTest::newRow("read-only folder") << "locked/out.csv"
                                          << "Permission denied";
    }
    void fileErrorsBecomeMessages() {
        QFETCH(QString, file);
        QFETCH(QString, reason);
        if (file.startsWith(QLatin1String("/dev/")) && !QFile::exists(file))
            QSKIP("no /dev/full here");
        if (file.startsWith(QLatin1String("locked/"))) {
            if (::geteuid() == 0)
                QSKIP("root writes into read-only folders");
            QVERIFY(QDir(m_table->path(QString())).mkdir(QStringLiteral("locked")));
            QFile::setPermissions(m_table->path(QStringLiteral("locked")),
                                  QFile::ReadOwner | QFile::ExeOwner);
        }
        FixedWidthTextWriter w;
        w.setFileName(file.startsWith(QLatin1Char('/')) ? file : m_table->path(file));
        w.setDataset(&m_table->cursor());
        bool ended = false;
        w.onEndExport = [&](ExportWriter&) { ended = true; };
        const QString message = exportMessage([&] { w.execute(); });
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("out.csv")) || message.contains(QStringLiteral("/dev/full")),
                 qPrintable(message));
        QVERIFY(!ended);
    }

    // Every writer stops at the first failed write with the device's reason; what the device took
    // stays, and the run does not count as finished.
    void writeErrorKeepsWhatWasWritten_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("csv") << "csv"
                             << QByteArray("Name;Active;Qty;Id;Price;Cost;Born;Alarm;Stamp\r\n\"Baker\";");
        QTest::newRow("dif") << "dif" << QByteArray("TABLE\r\n0,1\r\n\"\"\r\nVECTORS\r\n0,9\r\n");
        QTest::newRow("sylk") << "sylk" << QByteArray("ID;PVASCIIEXPORT\r\nC;X1;Y1;K\"Name\"\r\n");
        QTest::newRow("text") << "txt" << QByteArray("         Name  Active");
    }
    void writeErrorKeepsWhatWasWritten() {
        QFETCH(QString, kind);
        QFETCH(QByteArray, start);
        m_table->addRows(3000);
        kstest::FailingDevice device(100000);
        device.open(QIODevice::WriteOnly);
        const std::unique_ptr<ExportWriter> w = writerFor(kind);
        w->setDataset(&m_table->cursor());
        bool ended = false;
        w->onEndExport = [&](ExportWriter&) { ended = true; };
        const QString message = exportMessage([&] { w->execute(device); });
        QVERIFY2(message.contains(QStringLiteral("No space left on device")), qPrintable(message));
        QVERIFY(!ended);
        QCOMPARE(device.written().size(), 100000);
        QVERIFY2(device.written().startsWith(start), device.written().left(80).constData());
    }

    // A file is replaced only by a complete export: a write past the size limit (or a full disk)
    // leaves the previous file as it was and nothing under a temporary name.
    void failedExportKeepsTheOldFile_data() {
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"csv", "dif", "sylk", "txt"})
            QTest::newRow(kind) << kind;
    }
    void failedExportKeepsTheOldFile() {
        QFETCH(QString, kind);
        ignoreFileSizeSignal();
        m_table->addRows(3000);
        const QString file = m_table->writeFile(QStringLiteral("out.") + kind, "the previous export\r\n");
        const std::unique_ptr<ExportWriter> w = writerFor(kind);
        w->setDataset(&m_table->cursor());
        w->setFileName(file);
        rlimit saved{};
        QCOMPARE(getrlimit(RLIMIT_FSIZE, &saved), 0);
        rlimit small = saved;
        small.rlim_cur = 20000;
        QCOMPARE(setrlimit(RLIMIT_FSIZE, &small), 0);
        const QString message = exportMessage([&] { w->execute(); });
        setrlimit(RLIMIT_FSIZE, &saved);
        QVERIFY2(message.contains(QStringLiteral("File too large")) && message.contains(file),
                 qPrintable(message));
        QCOMPARE(kstest::readFile(file), QByteArray("the previous export\r\n"));
        QCOMPARE(QDir(m_table->dir()).entryList({QStringLiteral("*.part")}, QDir::Files), QStringList());

        QCOMPARE(exportMessage([&] { w->execute(); }), QString());
        QVERIFY(QFileInfo(file).size() > 20000);
    }

    void textKeepsOneLinePerRecord() {
        FixedWidthTextWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields(kAllFields);
        const QStringList lines = QString::fromUtf8(run(w)).split(QLatin1Char('\n'));
        // Captions, a blank line, the four records, the blank line before the (empty) footer.
        QCOMPARE(lines.size(), 8);
        QVERIFY2(lines.at(2).contains(QStringLiteral("Line one line \"two\"; end")), qPrintable(lines.at(2)));
        QVERIFY(lines.join(QString()).contains(QStringLiteral("just LF")));
        QCOMPARE(w.changedValues(), 2);
        for (int i = 2; i < 6; ++i)
            QCOMPARE(lines.at(i).size(), lines.at(0).size());
    }

    void valueText_data() {
        QTest::addColumn<QString>("field");
        QTest::addColumn<int>("record");
        QTest::addColumn<QStringList>("userFormats");
        QTest::addColumn<QString>("expected");
        const QStringList none;
        QTest::newRow("null number is empty") << "Price" << 3 << none << "";
        QTest::newRow("null date is empty") << "Born" << 3 << none << "";
        QTest::newRow("zero integer") << "Qty" << 4 << none << "0";
        QTest::newRow("user integer format") << "qty" << 1 << QStringList{"junk", " QTY = 0 "} << "1234567";
        QTest::newRow("first matching line wins")
            << "Qty" << 1 << QStringList{"Qty=0", "Qty=#,##0"} << "1234567";
        QTest::newRow("user float format") << "Price" << 1 << QStringList{"Price=0.0000"} << "1234.5000";
        QTest::newRow("user currency format")
            << "Cost" << 1 << QStringList{"Cost=#,##0.00 \"EUR\""} << "12.50 EUR";
        QTest::newRow("user date format") << "Born" << 1 << QStringList{"Born=yyyymmdd"} << "20240305";
        QTest::newRow("user time format") << "Alarm" << 1 << QStringList{"Alarm=hh:nn"} << "14:07";
        QTest::newRow("user date-time format")
            << "Stamp" << 2 << QStringList{"Stamp=yyyy-MM-dd hh:nn"} << "1999-12-31 23:59";
        QTest::newRow("string never reformatted") << "Name" << 1 << QStringList{"Name=0.00"} << "Baker";
        QTest::newRow("memo never reformatted") << "Notes" << 2 << QStringList{"Notes=0"} << "tab\there, a;b";
        QTest::newRow("boolean ignores a picture") << "Active" << 2 << QStringList{"Active=0"} << "No";
    }
    void valueText() {
        QFETCH(QString, field);
        QFETCH(int, record);
        QFETCH(QStringList, userFormats);
        QFETCH(QString, expected);
        FixedWidthTextWriter w;
        w.setDataset(&m_table->cursor());
        w.setUserFormats(userFormats);
        w.formats().setBooleanTrue(QStringLiteral("Yes"));
        w.formats().setBooleanFalse(QStringLiteral("No"));
        Cursor& c = m_table->cursor();
        c.first();
        for (int i = 1; i < record; ++i)
            c.next();
        QCOMPARE(w.fieldText(c.fieldIndex(field)), expected);
    }

    void emptyBooleanTextsStayEmpty() {
        CsvWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields({QStringLiteral("Active")});
        w.formats().setBooleanTrue(QString());
        w.formats().setBooleanFalse(QStringLiteral("0"));
        QCOMPARE(run(w), QByteArray("Active\r\n\r\n0\r\n\r\n\r\n"));
    }

    void formatsFallBackWhenEmpty() {
        ExportValueFormats f;
        f.setIntegerFormat(QString());
        f.setFloatFormat(QString());
        f.setDateTimeFormat(QString());
        f.setCurrencyFormat(QString());
        QCOMPARE(f.integerFormat(), QStringLiteral("#,###,##0"));
        QCOMPARE(f.floatFormat(), QStringLiteral("#,###,###0.00"));
        QCOMPARE(f.dateTimeFormat(), QStringLiteral("M/d/yy"));
        QCOMPARE(f.currencyFormat(), QStringLiteral("00.00$"));
        ExportValueFormats g;
        g.setBooleanTrue(QString());
        g.setFloatFormat(QStringLiteral("0.0"));
        f.assign(g);
        QCOMPARE(f.booleanTrue(), QString());
        QCOMPARE(f.floatFormat(), QStringLiteral("0.0"));
        QCOMPARE(f.dateTimeFormat(), QStringLiteral("M/d/yy h:nn AMPM"));
    }

    // Labels, hidden fields and the caption list, seen through the column captions and the CSV.
    void fieldsAndCaptions() {
        kstest::LabelledDataset ds(m_table->cursor());
        ds.setLabel(QStringLiteral("Name"), QStringLiteral("Full name"));
        ds.setVisible(QStringLiteral("Id"), false);
        CsvWriter w;
        w.setDataset(&ds);
        w.setCaptions({QStringLiteral("  full NAME = Who "), QStringLiteral("Who=Person"),
                       QStringLiteral("Qty"), QStringLiteral("Born = Birthday;date")});
        w.setExportedFields({});
        QByteArray out = run(w);
        QCOMPARE(w.columnCaptions().size(), 10);
        QCOMPARE(w.columnCaptions().at(0), QStringLiteral("Person"));
        QCOMPARE(w.columnCaptions().at(4), QStringLiteral("Id"));
        // Hidden Id and the memo are left out; a caption holding the separator is quoted.
        QVERIFY2(out.startsWith("Person;Active;Qty;Price;Cost;\"Birthday;date\";Alarm;Stamp\r\n"),
                 out.constData());

        // Listed fields count by name or label, in table order whatever the list order.
        w.setExportedFields({QStringLiteral("stamp"), QStringLiteral("FULL NAME"), QStringLiteral("notes"),
                             QStringLiteral("id")});
        out = run(w);
        QVERIFY2(out.startsWith("Person;Notes;Id;Stamp\r\n\"Baker\";\"Line one"), out.constData());
    }

    void memoFieldsOnlyWhereTheWriterTakesThem() {
        const QStringList listed{QStringLiteral("Name"), QStringLiteral("Notes")};
        const int notes = m_table->cursor().fieldIndex(QStringLiteral("Notes"));
        CsvWriter csv;
        csv.setDataset(&m_table->cursor());
        csv.setExportedFields(listed);
        QVERIFY(csv.isFieldExported(notes));
        NoMemoWriter noMemo;
        noMemo.setDataset(&m_table->cursor());
        noMemo.setExportedFields(listed);
        QVERIFY(noMemo.isFieldExported(0));
        QVERIFY(!noMemo.isFieldExported(notes));
    }

    void getExportTextChangesValues() {
        SylkWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields({QStringLiteral("Name")});
        w.onGetExportText = [](ExportWriter& sender, int field, QString& text) {
            QCOMPARE(sender.dataset()->fieldDef(field).name, QStringLiteral("Name"));
            text = text.toUpper();
        };
        QVERIFY(run(w).contains("C;X1;Y2;K\"BAKER\"\r\n"));
    }

    // Spreadsheet readers without a way to declare the set: DIF is Windows-1252 unless chosen
    // otherwise, the rest UTF-8; what Windows-1252 can't hold becomes "?" and is counted by value.
    void characterSets_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("chosen"); // empty: the kind's own
        QTest::addColumn<bool>("windows1252");
        QTest::newRow("dif by default") << "dif"
                                        << "" << true;
        QTest::newRow("dif, utf-8 chosen") << "dif"
                                           << "utf-8" << false;
        QTest::newRow("sylk by default") << "sylk"
                                         << "" << false;
        QTest::newRow("sylk, windows-1252 chosen") << "sylk"
                                                   << "windows-1252" << true;
        QTest::newRow("csv, windows-1252 chosen") << "csv"
                                                  << "windows-1252" << true;
        QTest::newRow("text, windows-1252 chosen") << "txt"
                                                   << "windows-1252" << true;
    }
    void characterSets() {
        QFETCH(QString, kind);
        QFETCH(QString, chosen);
        QFETCH(bool, windows1252);
        const QStringList values{"Zoë Müller-Lüdenscheidt", "Peña", "Tromsø", "€5 café", "Čapek", "😀 smile"};
        const QList<QByteArray> inWindows1252{"Zo\xEB M\xFCller-L\xFC"
                                              "denscheidt",
                                              "Pe\xF1"
                                              "a",
                                              "Troms\xF8",
                                              "\x80"
                                              "5 caf\xE9",
                                              "?apek",
                                              "? smile"};
        Cursor& c = m_table->cursor();
        for (const QString& v : values) {
            c.append();
            c.setValue(QStringLiteral("Notes"), v);
            c.post();
        }
        const std::unique_ptr<ExportWriter> w = writerFor(kind);
        w->setDataset(&c);
        w->setExportedFields({QStringLiteral("Notes")});
        if (!chosen.isEmpty())
            w->setEncoding(textEncodingFromName(chosen));
        const QByteArray out = run(*w);
        for (int i = 0; i < values.size(); ++i) {
            const QByteArray expected = windows1252 ? inWindows1252.at(i) : values.at(i).toUtf8();
            QVERIFY2(out.contains(expected), qPrintable(values.at(i)));
        }
        QCOMPARE(w->replacedValues(), windows1252 ? 2 : 0);
        QCOMPARE(w->replacedValuesNote().isEmpty(), !windows1252);
        if (windows1252)
            QVERIFY(w->replacedValuesNote().startsWith(
                "2 value(s) held characters that Windows-1252 cannot hold"));
    }

    // A stop ends the run after the current record with the format's closing lines only.
    void stopEndsAfterCurrentRecord_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<int>("stopAt");
        QTest::addColumn<QByteArray>("tail");
        QTest::newRow("csv") << "csv" << 2 << QByteArray("\r\n-42\r\n");
        QTest::newRow("dif") << "dif" << 2 << QByteArray("0,-42\r\nV\r\n-1,0\r\nEOD\r\n");
        QTest::newRow("sylk") << "sylk" << 2 << QByteArray("K\"-42\"\r\nE\r\n");
        QTest::newRow("text") << "txt" << 2 << QByteArray("-42\r\n\r\nFooter line\r\n");
        QTest::newRow("text, last record") << "txt" << 4 << QByteArray("0\r\n\r\nFooter line\r\n");
    }
    void stopEndsAfterCurrentRecord() {
        QFETCH(QString, kind);
        QFETCH(int, stopAt);
        QFETCH(QByteArray, tail);
        const std::unique_ptr<ExportWriter> writer = writerFor(kind);
        ExportWriter& w = *writer;
        w.setDataset(&m_table->cursor());
        w.setExportedFields({QStringLiteral("Qty")});
        w.setFooter({QStringLiteral("Footer line")});
        int records = 0, stops = 0, ends = 0;
        w.onRecordExported = [&](ExportWriter& sender, int recNo) {
            ++records;
            if (recNo == stopAt)
                sender.stopExport();
        };
        w.onStopExport = [&](ExportWriter&) { ++stops; };
        w.onEndExport = [&](ExportWriter&) { ++ends; };
        const QByteArray out = run(w);
        QCOMPARE(records, stopAt);
        QCOMPARE(stops, 1);
        QCOMPARE(ends, 0);
        QVERIFY(!w.stopRequested());
        QVERIFY2(out.endsWith(tail), out.constData());
        QCOMPARE(out.count("Footer line"), kind == QLatin1String("txt") ? 1 : 0);
    }

    void readingPassesFireFetchedEvents() {
        DifWriter w;
        w.setDataset(&m_table->cursor());
        QList<int> fetched;
        w.onRecordFetched = [&](ExportWriter&, int recNo) { fetched << recNo; };
        const QByteArray out = run(w);
        QCOMPARE(fetched, (QList<int>{1, 2, 3, 4}));
        QVERIFY(out.contains("TUPLES\r\n0,4\r\n"));
        // A stop while counting ends the file at once.
        w.onRecordFetched = [](ExportWriter& sender, int recNo) {
            if (recNo == 2)
                sender.stopExport();
        };
        QCOMPARE(run(w), QByteArray("-1,0\r\nEOD\r\n"));
    }

    void fileIsShownOnlyAfterNormalEnd() {
        auto shell = std::make_unique<RecordingShell>();
        RecordingShell* rec = shell.get();
        Shell::install(std::move(shell));
        CsvWriter w;
        w.setDataset(&m_table->cursor());
        w.setFileName(m_table->path(QStringLiteral("shown.csv")));
        w.setShowFile(true);
        w.setPrintFile(true);
        QVERIFY(w.execute());
        QCOMPARE(rec->opened, QStringList{w.fileName()});
        QCOMPARE(rec->printed, QStringList{w.fileName()});
        QFile f(w.fileName());
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), 5);

        w.onRecordExported = [](ExportWriter& sender, int) { sender.stopExport(); };
        QVERIFY(w.execute());
        QCOMPARE(rec->opened.size(), 1);
        f.close();
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll().count("\r\n"), 2); // emptied, then the caption line and one record
    }

    void destroyedDatasetIsForgotten() {
        CsvWriter w;
        auto table = std::make_unique<ExportTestTable>();
        w.setDataset(&table->cursor());
        table.reset();
        QCOMPARE(w.dataset(), nullptr);
    }

    void insertAtMovesTheTail() {
        const QString path = m_table->path(QStringLiteral("insert.bin"));
        {
            ExportOutput out(path);
            out.writeString(QStringLiteral("HEADTAIL"));
            out.insertAt(4, "-middle-");
            out.writeLine(QStringLiteral("!"));
            out.close();
        }
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), QByteArray("HEAD-middle-TAIL!\r\n"));

        QBuffer buffer;
        ExportOutput out(buffer);
        out.writeString(QStringLiteral("ab"));
        out.insertAt(0, "<");
        out.close();
        QCOMPARE(buffer.data(), QByteArray("<ab"));
    }

    void registryOffersTheWriters() {
        const ExportRegistry& reg = ExportRegistry::instance();
        QStringList offered;
        for (const ExportKind* k : reg.kinds()) {
            offered << k->caption;
            // Each kind makes a writer of its own, which declares that kind.
            const auto writer = k->createWriter();
            QVERIFY(writer);
            QCOMPARE(writer->descriptor().kindNumber, k->kindNumber);
            QCOMPARE(reg.kindByName(k->name), k);
            QCOMPARE(reg.kind(int(k->kindNumber)), k);
        }
        QCOMPARE(offered,
                 (QStringList{"MS Word", "RTF", "HTML", "Text file", "XML", "DBF", "CSV file", "DIFF file",
                              "SYLK file", "LaTeX", "SQL", "Windows Clipboard", "vCard file"}));
        QCOMPARE(reg.kindByName(QStringLiteral("SYLK"))->extension, QStringLiteral("slk"));
        QCOMPARE(reg.kindByName(QStringLiteral("doc"))->extension, QStringLiteral("doc"));
        QCOMPARE(reg.kind(ExportKindNumber::Excel), nullptr);
        QCOMPARE(reg.kind(14), nullptr);
        QCOMPARE(ExportRegistry::captionOf(ExportKindNumber::Xml), QStringLiteral("XML"));
        QCOMPARE(ExportRegistry::captionOf(5), QStringLiteral("XML"));
        QCOMPARE(ExportRegistry::captionOf(-1), QString());

        auto writer = reg.kind(ExportKindNumber::Dif)->createWriter();
        writer->setDataset(&m_table->cursor());
        QVERIFY(run(*writer).startsWith("TABLE\r\n"));
    }
};

QTEST_GUILESS_MAIN(TestExportEngine)
#include "tst_exportengine.moc"
