/*
 * Runs the export writers (SQL, HTML, XML packet, RTF, LaTeX, dBASE table and clipboard text) over
 * a shared test table. Their output is compared with stored reference files or read back through
 * an independent parser such as SQLite or QXmlStreamReader. init builds a fresh ExportTestTable
 * for each case. Most cases configure a writer through setUpCommon and collect its bytes in memory
 * through run. Event handlers are hooked in to watch or alter values, restyle cells or stop an
 * export midway. Option persistence, HTML template files and failure on an unwritable folder are
 * covered as well.
 */
#include "common/IniFile.h"
#include "common/PictureFormat.h"
#include "export/engine/ClipboardText.h"
#include "export/engine/ClipboardWriter.h"
#include "export/engine/DbfWriter.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportOptionsFile.h"
#include "export/engine/ExportRegistry.h"
#include "export/engine/HtmlWriter.h"
#include "export/engine/LatexWriter.h"
#include "export/engine/RtfWriter.h"
#include "export/engine/SqlWriter.h"
#include "export/engine/XmlPacketWriter.h"
#include "store/ContactSchema.h"
#include "support/ContactTable.h"
#include "support/ExportTestTable.h"
#include "support/TestFiles.h"

#include <QBuffer>
#include <QXmlStreamReader>
#include <QtEndian>
#include <QtTest>

#include <sqlite3.h>
#include <unistd.h>

using namespace ks;
using kstest::ExportTestTable;
using kstest::matchesReference;

namespace {

// The ten fields of the test table in the order they are exported; sqlRunsInSqlite writes its own
// CREATE TABLE with the columns in this same order, so the two lists must change together.
const QStringList kAllFields{"Name",  "Notes", "Active", "Qty",   "Id",
                             "Price", "Cost",  "Born",   "Alarm", "Stamp"};

// The writer of a kind, set up as a case of the reference table names it.
std::unique_ptr<ExportWriter> writerFor(const QString& kind) {
    // The kind names are the ones in the data columns below, such as "sql", "html" or "dbf"; the
    // writer comes from the registry, so a case checks what the registry builds for that name.
    return ExportRegistry::instance().kindByName(kind)->createWriter();
}

// The date of writing (bytes 1 to 3) changes from day to day.
QByteArray withoutDate(QByteArray dbf) {
    // Only the three date bytes are zeroed, so every other header byte, the record count included,
    // must still match the reference; a buffer of four bytes or fewer is returned unchanged.
    if (dbf.size() > 4)
        dbf.replace(1, 3, QByteArray(3, '\0'));
    return dbf;
}

// Reads a four-byte little-endian value at byte offset at, the way dBASE headers store their
// counts; the caller must keep at + 4 within b.
quint32 le32(const QByteArray& b, int at) {
    return qFromLittleEndian<quint32>(b.constData() + at);
}

// Two-byte counterpart of le32, used for the header length at offset 8 and the record length at
// offset 10.
quint16 le16(const QByteArray& b, int at) {
    return qFromLittleEndian<quint16>(b.constData() + at);
}

// The rows of a table an SQL script made, each value as text (NULL as a null string).
QList<QStringList> runSql(const QByteArray& script, const QString& table) {
    // The script runs in a fresh in-memory database that is gone after sqlite3_close, so calls
    // share nothing. If the script fails, SQLite's message is logged and an empty list comes back,
    // which makes the caller's row count check fail.
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    char* error = nullptr;
    if (sqlite3_exec(db, script.constData(), nullptr, nullptr, &error) != SQLITE_OK) {
        const QString message = QString::fromUtf8(error);
        sqlite3_free(error);
        sqlite3_close(db);
        qWarning("%s", qPrintable(message));
        return {};
    }
    QList<QStringList> rows;
    sqlite3_stmt* st = nullptr;
    // table is pasted in as it is, so a name that needs quoting must arrive already quoted, as
    // "\"Order\"" does.
    const QByteArray select = "SELECT * FROM " + table.toUtf8();
    sqlite3_prepare_v2(db, select.constData(), -1, &st, nullptr);
    while (sqlite3_step(st) == SQLITE_ROW) {
        QStringList row;
        // A SQL NULL becomes a null QString, so callers can tell it from an empty text with
        // isNull.
        for (int i = 0; i < sqlite3_column_count(st); ++i)
            row << (sqlite3_column_type(st, i) == SQLITE_NULL
                        ? QString()
                        : QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, i))));
        rows << row;
    }
    sqlite3_finalize(st);
    sqlite3_close(db);
    return rows;
}

} // namespace

// QtTest runs the private slots below as cases; m_table holds the table each case exports and is
// rebuilt for every case by init.
class TestExportWriters : public QObject {
    Q_OBJECT
    std::unique_ptr<ExportTestTable> m_table;

    // Collects a writer's whole output in memory rather than in a file, so a case can compare or
    // parse the exact bytes.
    QByteArray run(ExportWriter& writer) {
        QBuffer buffer;
        writer.execute(buffer);
        return buffer.data();
    }
    // Gives a writer the settings every reference file was made with; changing any of these
    // strings changes all reference outputs. The caption has the form field=label, and
    // xmlReadsBack checks that the text after the equals sign becomes the Name field's label with
    // its markup kept as text.
    void setUpCommon(ExportWriter& w) {
        w.setDataset(&m_table->cursor());
        w.setTitle(QStringLiteral("Types <\"list\"> & more"));
        w.setHeader({QStringLiteral("Header line")});
        w.setFooter({QStringLiteral("Footer line")});
        w.setExportedFields(kAllFields);
        // A caption with markup and special characters must come out as text.
        w.setCaptions({QStringLiteral("Name=R&D <Team> 50% {x}")});
    }

private slots:
    // QtTest calls this once before all cases; the picture settings are reset to defaults, so
    // formatted values such as 1,234.50 follow those defaults.
    void initTestCase() { PictureFormat::setCurrentSettings(PictureFormat::Settings()); }
    // A new table for each case keeps rows added by addRows or deleted in dbfEdgeCases out of
    // later cases.
    void init() { m_table = std::make_unique<ExportTestTable>(); }
    void cleanup() { m_table.reset(); }

    // Reviewed output of every format over every field type and the awkward values.
    void referenceFiles_data() {
        // setup picks one of the per-writer adjustments in referenceFiles; an empty string leaves
        // the writer as setUpCommon left it.
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("reference");
        QTest::newRow("sql, create table and commits") << "sql"
                                                       << "create"
                                                       << "create.sql";
        QTest::newRow("sql, no table name, default fields") << "sql"
                                                            << "default"
                                                            << "default.sql";
        QTest::newRow("html, classic, Booleans as they are") << "html"
                                                             << "checkbox"
                                                             << "all.html";
        QTest::newRow("html, gray, border, aligned, no captions") << "html"
                                                                  << "gray"
                                                                  << "gray.html";
        QTest::newRow("xml") << "xml"
                             << ""
                             << "all.xml";
        QTest::newRow("xml, no metadata, encoding named") << "xml"
                                                          << "plain"
                                                          << "plain.xml";
        QTest::newRow("rtf") << "rtf"
                             << ""
                             << "all.rtf";
        QTest::newRow("latex") << "latex"
                               << ""
                               << "all.tex";
        QTest::newRow("latex 2.09, no parameters") << "latex"
                                                   << "209"
                                                   << "209.tex";
    }
    // Each qobject_cast succeeds only for the writer class it names, so a row's setup string acts
    // only on its own kind. If the output differs, matchesReference fills why, which becomes the
    // failure message.
    void referenceFiles() {
        QFETCH(QString, kind);
        QFETCH(QString, setup);
        QFETCH(QString, reference);
        const std::unique_ptr<ExportWriter> writer = writerFor(kind);
        setUpCommon(*writer);
        if (auto* sql = qobject_cast<SqlWriter*>(writer.get())) {
            if (setup == QLatin1String("create")) {
                sql->options().tableName = QStringLiteral("Contact List");
                sql->options().createTable = true;
                // A commit after every two records, and one more at the end of the script.
                sql->setCommitRecCount(2);
                sql->options().commitAfterScript = true;
            } else {
                // An empty field list is the "default fields" case named by the row.
                writer->setExportedFields({});
            }
        }
        if (auto* html = qobject_cast<HtmlWriter*>(writer.get())) {
            html->options().boolAsCheckBox = setup == QLatin1String("checkbox");
            if (setup == QLatin1String("gray")) {
                html->setTemplate(HtmlTemplate::Gray);
                html->options().colors.border = QColor(0x12, 0x34, 0x56);
                // The entries mix a lowercase name with blanks round the equals sign and values of
                // different forms, so the reference file pins down how each one is read.
                html->options().columnsAlign = {QStringLiteral("Qty=left"), QStringLiteral("name = C"),
                                                QStringLiteral("Price=middle")};
                html->options().colors.fontSize = 10;
                html->setColHeaders(false);
            }
        }
        if (auto* xml = qobject_cast<XmlPacketWriter*>(writer.get());
            xml && setup == QLatin1String("plain")) {
            xml->options().encoding = QStringLiteral("UTF-8");
            xml->options().standAlone = false;
            xml->setColHeaders(false);
        }
        if (auto* latex = qobject_cast<LatexWriter*>(writer.get()); latex && setup == QLatin1String("209")) {
            latex->options().version = LatexWriter::Version::Latex209;
            latex->options().documentParams.clear();
        }
        QString why;
        QVERIFY2(matchesReference(run(*writer), reference, &why), qPrintable(why));
    }

    // The table and its memo file, byte for byte apart from the date of writing.
    void dbfReference() {
        // The memo file goes to its own device while the table goes to run's buffer, and each is
        // compared with its own reference.
        DbfWriter w;
        setUpCommon(w);
        QBuffer memo;
        w.setMemoDevice(&memo);
        QString why;
        QVERIFY2(matchesReference(withoutDate(run(w)), QStringLiteral("all.dbf"), &why), qPrintable(why));
        QVERIFY2(matchesReference(memo.data(), QStringLiteral("all.dbt"), &why), qPrintable(why));
        QCOMPARE(w.replacedCharacters(), 0); // "Müller €" fits Windows-1252
    }

    // The contact table: twenty fields without the memo, names cut to ten characters.
    void dbfContactLayout() {
        // A contact table with one record: Ω cannot be written in Windows-1252, and RealPrint is
        // the last field written.
        kstest::ContactTable contacts;
        ks::Cursor& c = contacts.cursor();
        c.append();
        c.setValue(Contact::LastName, QStringLiteral("Ωmega Straße"));
        c.setValue(Contact::RealPrint, false);
        c.post();
        DbfWriter w;
        w.setDataset(&c);
        const QByteArray dbf = run(w);
        // Byte 0 is the dBASE version byte; 0x03 marks a table without a memo file.
        QCOMPARE(char(dbf.at(0)), char(0x03));
        QCOMPARE(char(dbf.at(29)), char(0x03)); // Windows-1252
        // Header length 673 = 32 header bytes + 20 field descriptors of 32 bytes + 1 terminator
        // byte.
        QCOMPARE(le16(dbf, 8), quint16(673));
        // Bytes 4 to 7 hold the record count: the single record appended above.
        QCOMPARE(le32(dbf, 4), quint32(1));
        // The first descriptor starts at byte 32 with an 11-byte name: the field name cut to ten
        // characters and closed by a NUL.
        QCOMPARE(dbf.mid(32, 11), QByteArray("BUSINESS O\0", 11));
        // The name is padded with NULs to eleven bytes and followed by the type byte, C for a
        // character field.
        QVERIFY(dbf.contains(QByteArray("E-MAIL\0\0\0\0\0C", 12)));
        // The first record starts right after the header and is as long as the record length
        // stored at offset 10.
        const QByteArray record = dbf.mid(673, le16(dbf, 10));
        // The leading blank is the deletion flag of a live record; Ω has no Windows-1252 byte and
        // becomes ?, while ß keeps its single byte.
        QVERIFY(record.startsWith(" ?mega Stra\xdf"
                                  "e "));
        // RealPrint, set false above, comes out as the logical value F.
        QCOMPARE(record.right(1), QByteArray("F"));
        // The file closes with the end-of-file mark after the last record.
        QCOMPARE(dbf.right(1), QByteArray("\x1a"));
        // One replaced character: the Ω.
        QCOMPARE(w.replacedCharacters(), 1);
    }

    // Covers an empty table, field names that collide once cut, and a stop asked for from the
    // record event.
    void dbfEdgeCases() {
        // No records: header, terminator and end mark, a count of 0.
        while (!m_table->cursor().eof())
            m_table->cursor().deleteRecord();
        DbfWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields({QStringLiteral("Name"), QStringLiteral("Price")});
        const QByteArray empty = run(w);
        // 32 header bytes, two 32-byte descriptors for Name and Price, the \r terminator and the
        // \x1a end mark.
        QCOMPARE(empty.size(), 32 + 2 * 32 + 2);
        QCOMPARE(le32(empty, 4), quint32(0));
        QCOMPARE(empty.right(2), QByteArray("\r\x1a"));

        // Names that clash once cut stay apart; a stop keeps the count of the records written.
        const QList<FieldDef> fields{{QStringLiteral("Telephone1"), FieldType::String, 5, {}, true},
                                     {QStringLiteral("Telephone12"), FieldType::String, 5, {}, true},
                                     {QStringLiteral("Rate"), FieldType::Float, 0, {}, true}};
        // Two string fields whose names agree in their first ten characters, plus a float field
        // set to 3.5 in each of three records.
        kstest::TemporaryTable t(QStringLiteral("Clash.ADT"), fields, {});
        for (int i = 0; i < 3; ++i) {
            t.cursor().append();
            t.cursor().setValue(QStringLiteral("Rate"), 3.5);
            t.cursor().post();
        }
        DbfWriter clash;
        clash.setDataset(&t.cursor());
        // The event fires after each record with a number counted from 1, so stopping at 2 leaves
        // the third record out.
        clash.onRecordExported = [](ExportWriter& sender, int recNo) {
            if (recNo == 2)
                sender.stopExport();
        };
        const QByteArray dbf = run(clash);
        QCOMPARE(dbf.mid(32, 11), QByteArray("TELEPHONE1\0", 11));
        QCOMPARE(dbf.mid(64, 11), QByteArray("TELEPHONE2\0", 11)); // "TELEPHONE1" taken
        QCOMPARE(le32(dbf, 4), quint32(2));
        // Both lengths are read from the file itself, so the size check holds whatever widths the
        // writer picks for the fields.
        const int headerLength = le16(dbf, 8), recordLength = le16(dbf, 10);
        QCOMPARE(dbf.size(), headerLength + 2 * recordLength); // no end mark after a stop
        // In a record, byte 0 is the deletion flag and the two 5-character fields take bytes 1 to
        // 10, so Rate starts at byte 11; 3.5 is right-aligned in 15 characters with four decimals.
        QCOMPARE(dbf.mid(headerLength + 11, 15), QByteArray("         3.5000"));
    }

    // The script runs in SQLite and gives back exactly the exported values, names with blanks
    // and reserved words included.
    void sqlRunsInSqlite_data() {
        // With false, the writer's own CREATE TABLE is swapped for an untyped one, so the INSERT
        // statements are checked on their own.
        QTest::addColumn<bool>("createTable");
        QTest::newRow("insert only") << false;
        QTest::newRow("with create table") << true;
    }
    void sqlRunsInSqlite() {
        QFETCH(bool, createTable);
        SqlWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields(kAllFields);
        // Order is a reserved word, so the writer must quote the table name for SQLite to accept
        // either script.
        w.options().tableName = QStringLiteral("Order");
        w.options().createTable = true;
        QByteArray script = run(w);
        if (!createTable) {
            // Everything before the first INSERT is dropped; the replacement lists the columns in
            // kAllFields order.
            script = "CREATE TABLE \"Order\"(Name,Notes,Active,Qty,Id,Price,Cost,Born,Alarm,Stamp);" +
                     script.mid(script.indexOf("INSERT"));
        }
        const QList<QStringList> rows = runSql(script, QStringLiteral("\"Order\""));
        // One row for each of the test table's four records.
        QCOMPARE(rows.size(), 4);
        QCOMPARE(rows.at(1).at(0), QStringLiteral("O\"Neil; Jr."));
        QCOMPARE(rows.at(0).at(1), QStringLiteral("Line one\r\nline \"two\"; end"));
        QCOMPARE(rows.at(0).at(3), QStringLiteral("1234567"));
        QCOMPARE(rows.at(0).at(5), QStringLiteral("1234.5"));
        QCOMPARE(rows.at(2).at(0), QStringLiteral("Müller €"));
        // A record with no Qty is inserted as SQL NULL, not as an empty string or a zero.
        QVERIFY(rows.at(2).at(3).isNull());
        QCOMPARE(rows.at(0).at(7), QStringLiteral("2024-03-05")); // not 3 / 5 / 24, a division
        // Date-times come back as ISO text down to the seconds.
        QCOMPARE(rows.at(1).at(9), QStringLiteral("1999-12-31 23:59:00"));
    }

    // Each row pairs a field name with the identifier SqlWriter must write: a plain name stays
    // bare, while names with blanks, a dash, a reserved word or a leading digit are put in double
    // quotes, and an inner double quote is doubled.
    void sqlQuoting_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("written");
        QTest::newRow("plain") << "Name"
                               << "Name";
        QTest::newRow("blanks") << "Business or Last Name"
                                << "\"Business or Last Name\"";
        QTest::newRow("dash") << "E-Mail"
                              << "\"E-Mail\"";
        QTest::newRow("reserved") << "order"
                                  << "\"order\"";
        QTest::newRow("leading digit") << "1st"
                                       << "\"1st\"";
        QTest::newRow("quote inside") << "a\"b"
                                      << "\"a\"\"b\"";
    }
    void sqlQuoting() {
        QFETCH(QString, name);
        QFETCH(QString, written);
        QCOMPARE(SqlWriter::identifier(name), written);
        // String literals double an apostrophe; a carriage return is spliced in as char(13) while
        // the line feed stays inside the literal, so a CR LF b becomes 'a'||char(13)||'\nb'.
        QCOMPARE(SqlWriter::stringLiteral(QStringLiteral("O'Neil")), QStringLiteral("'O''Neil'"));
        QCOMPARE(SqlWriter::stringLiteral(QStringLiteral("a\r\nb")), QStringLiteral("'a'||char(13)||'\nb'"));
    }

    // A text handler sees each value as it is written, quotes included; leaving it as it is
    // changes nothing in the script.
    void sqlTextEvent() {
        // Two writers over the same cursor and fields, one with a handler that only records what
        // it sees; equal scripts show that a text left untouched changes nothing.
        SqlWriter plain, seen;
        for (SqlWriter* w : {&plain, &seen}) {
            w->setDataset(&m_table->cursor());
            w->setExportedFields(kAllFields);
        }
        QStringList texts;
        seen.onGetExportText = [&texts](ExportWriter&, int, QString& text) { texts << text; };
        QCOMPARE(run(seen), run(plain));
        // The handler gets the finished SQL literal, surrounding apostrophes and char(13) splices
        // included, not the raw field value.
        QVERIFY(texts.contains(QStringLiteral("'O\"Neil; Jr.'")));
        QVERIFY(texts.contains(QStringLiteral("'Line one'||char(13)||'\nline \"two\"; end'")));
    }

    // What a conforming parser reads from the packet is what was exported, line breaks included.
    void xmlReadsBack() {
        // Labels come from the DisplayLabel attribute of FIELD elements and values from the Notes
        // attribute of each ROW; QXmlStreamReader undoes any escaping, so the compared values are
        // the original texts.
        XmlPacketWriter w;
        setUpCommon(w);
        const QByteArray xml = run(w);
        QXmlStreamReader reader(xml);
        QStringList names, notes;
        while (!reader.atEnd()) {
            if (reader.readNext() != QXmlStreamReader::StartElement)
                continue;
            if (reader.name() == QLatin1String("FIELD"))
                names << reader.attributes().value(QLatin1String("DisplayLabel")).toString();
            if (reader.name() == QLatin1String("ROW"))
                notes << reader.attributes().value(QLatin1String("Notes")).toString();
        }
        // A parse error ends the loop early, so it is checked before the comparisons.
        QVERIFY2(!reader.hasError(), qPrintable(reader.errorString()));
        QCOMPARE(names.value(0), QStringLiteral("R&D <Team> 50% {x}"));
        // The third record has no notes; a missing or empty attribute reads as an empty string,
        // which compares equal to QString().
        QCOMPARE(notes,
                 (QStringList{QStringLiteral("Line one\r\nline \"two\"; end"),
                              QStringLiteral("tab\there, a;b"), QString(), QStringLiteral("just\nLF")}));
    }

    // The cell handler sees each data cell with its row's colour and the text font; what it
    // changes becomes the cell's style, the rest stays as the classes give it.
    void htmlCellParams() {
        // Name gets a new alignment and font, Qty a background, bold and a text colour, and Price
        // is left alone.
        HtmlWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields({QStringLiteral("Name"), QStringLiteral("Qty"), QStringLiteral("Price")});
        QList<QColor> backgrounds;
        int calls = 0;
        w.onGetHtmlCellParams = [&](ExportWriter& sender, int field, ExportCellParams& p) {
            ++calls;
            const QString name = sender.dataset()->fieldDef(field).name;
            QCOMPARE(p.font.family, QStringLiteral("Arial"));
            if (name == QLatin1String("Name")) {
                backgrounds << p.background;
                p.align = CellAlign::Center;
                p.font.family = QStringLiteral("Courier \"New\"");
                p.font.pointSize = 12;
            } else if (name == QLatin1String("Qty")) {
                p.background = QColor(255, 0, 0);
                p.font.bold = true;
                p.font.color = QColor(0, 0, 0x80);
            }
        };
        const QByteArray html = run(w);
        // Three fields times four records: the handler runs once for each data cell and never for
        // caption cells.
        QCOMPARE(calls, 3 * 4);
        // The first two Name cells see the odd and then the even row colour, so rows alternate
        // starting from odd.
        QCOMPARE(backgrounds.mid(0, 2),
                 (QList<QColor>{w.options().colors.oddRow, w.options().colors.evenRow}));
        // The double quotes in the font family are escaped as &quot; inside the style attribute.
        QVERIFY(
            html.contains("<td class=\"TrOdd\" align=Center style=\"font-family: Courier &quot;New&quot;; "
                          "font-size: 12pt\">Baker</td>"));
        QVERIFY(html.contains("<td class=\"TrRows\" align=Right style=\"background-color: #ff0000; "
                              "color: #000080; font-weight: bold\">-42</td>"));
        // A cell the handler left alone gets no style attribute, only its row class and alignment.
        QVERIFY(html.contains("<td class=\"TrOdd\" align=Right>1,234.50</td>"));
    }

    // New fonts and colours go into the document's tables; the cells switch to them by number.
    void rtfCellParams() {
        // Name cells only turn italic and centred; Qty cells get a new font, text colour and
        // background, which have to be added to the font and colour tables.
        RtfWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields({QStringLiteral("Name"), QStringLiteral("Qty")});
        w.onGetRtfCellParams = [](ExportWriter& sender, int field, ExportCellParams& p) {
            if (sender.dataset()->fieldDef(field).name == QLatin1String("Name")) {
                p.align = CellAlign::Center;
                p.font.italic = true;
                return;
            }
            p.font.family = QStringLiteral("Courier New");
            p.font.pointSize = 12;
            p.font.color = QColor(255, 0, 0);
            p.background = QColor(255, 255, 0);
        };
        const QByteArray rtf = run(w);
        // f0 and f1 are the fonts already in use; Courier New is added once, as f2.
        QVERIFY(
            rtf.contains("{\\fonttbl{\\f0\\fnil Arial;}{\\f1\\fnil Arial;}{\\f2\\fnil Courier New;}}\r\n"));
        // Index 0 is black, 1 the red text colour and 2 the yellow background.
        QVERIFY(rtf.contains(
            "{\\colortbl\\red0\\green0\\blue0;\\red255\\green0\\blue0;\\red255\\green255\\blue0;}"));
        // \qc centres the Name cell; in the Qty cell cbpat2 and cfpat2 pick yellow, \fs24 is 12
        // points counted in half-points and \cf1 is red.
        QVERIFY(rtf.contains("\\pard\\intbl\\li30\\ri30\\qc{\\i Baker}\\cell"
                             "\\pard\\intbl\\li30\\ri30\\cbpat2\\cfpat2\\shading10000\\qr{\\f2\\fs24\\cf1 "
                             "1,234,567}\\cell\\row\r\n"));
        // All four Qty cells use Courier New, yet the name appears only once, in the font table.
        QCOMPARE(rtf.count("Courier New"), 1);
        QVERIFY(rtf.endsWith("\\par\r\n}"));
    }

    // Split files: each with its own head and end, the rows counted from odd in each, an index.
    void htmlSplitsIntoFiles() {
        // Four records plus one make five, so a limit of two per file needs three files holding 2,
        // 2 and 1 rows.
        m_table->addRows(1); // five records
        HtmlWriter w;
        w.setDataset(&m_table->cursor());
        w.setFileName(m_table->path(QStringLiteral("list.html")));
        w.options().maxRecords = 2;
        w.execute();
        const QList<int> rows{2, 2, 1};
        for (int n = 1; n <= 3; ++n) {
            const QByteArray part = kstest::readFile(w.partFileName(n));
            // Part names put a two-digit number before the extension: list01.html, list02.html and
            // list03.html.
            QVERIFY(w.partFileName(n).endsWith(QStringLiteral("list0%1.html").arg(n)));
            QCOMPARE(part.count("<tr>") - 1, rows.at(n - 1)); // less the caption row
            QCOMPARE(part.count("</HTML>"), 1);
            const qsizetype firstRow = part.indexOf("<td class=\"Tr");
            // Row classes start again at TrOdd in each file rather than carrying on from the
            // previous one.
            QCOMPARE(part.mid(firstRow, 17), QByteArray("<td class=\"TrOdd\""));
        }
        // There is no fourth file, so no empty last part is written.
        QVERIFY(!QFile::exists(w.partFileName(4)));
        const QByteArray index = kstest::readFile(w.fileName());
        // The file named by fileName becomes an index with one link per part.
        QCOMPARE(index.count("<LI><a href="), 3);
    }

    // The clipboard gets the text once; fixed columns are as wide as their longest text plus the
    // spacing, a column with nothing in it spacing less one.
    void clipboardText_data() {
        // expected is the exact text put on the clipboard. In fixed form a column is right-aligned
        // to its widest text plus two: Name's widest, "O\"Neil; Jr.", has 11 characters, so 13,
        // and Qty's, "1,234,567", has 9, so 11.
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<bool>("captions");
        QTest::addColumn<QString>("expected");
        // In separated form values are joined by commas and not quoted, even when they hold a
        // comma; a missing value leaves an empty field.
        QTest::newRow("separated")
            << false << true
            << "Title\r\nName,Qty\r\nBaker,1,234,567\r\nO\"Neil; Jr.,-42\r\nMüller €,\r\n,0\r\n";
        QTest::newRow("fixed") << true << true
                               << "Title\r\n         Name        Qty\r\n        Baker  1,234,567\r\n"
                                  "  O\"Neil; Jr.        -42\r\n     Müller €           \r\n"
                                  "                       0\r\n";
        // With every text cleared the only column is empty and 1 wide, so each record line is a
        // single blank.
        QTest::newRow("fixed, no captions, empty column") << true << false << "Title\r\n \r\n \r\n \r\n \r\n";
    }
    void clipboardText() {
        QFETCH(bool, fixed);
        QFETCH(bool, captions);
        QFETCH(QString, expected);
        ClipboardWriter w;
        w.setDataset(&m_table->cursor());
        w.setTitle(QStringLiteral("Title"));
        w.setColHeaders(captions);
        w.setExportedFields(captions ? QStringList{QStringLiteral("Name"), QStringLiteral("Qty")}
                                     : QStringList{QStringLiteral("Alarm")});
        if (!captions)
            w.setCaptions({});
        w.options().form = fixed ? ClipboardWriter::Form::Fixed : ClipboardWriter::Form::Separated;
        QStringList puts;
        // Gathering every call shows that the text arrives in a single put.
        w.setTextSink([&](const QByteArray& utf8) { puts << QString::fromUtf8(utf8); });
        if (!captions) // every Alarm value of the test table but none is empty here
            w.onGetExportText = [](ExportWriter&, int, QString& text) { text.clear(); };
        w.execute();
        QCOMPARE(puts.size(), 1);
        QCOMPARE(puts.first(), expected);
    }

    // The text goes out as UTF-8; fixed widths still count UTF-16 units, so a character beyond
    // the basic plane takes two, as it did when the text was kept as UTF-16.
    void clipboardWideCharacters_data() {
        // The fixed width is 13, the longest name's 11 units plus two; B followed by a character
        // beyond the basic plane counts 3 units and gets 10 blanks, and Müller € has 8 and gets 5.
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("separated")
            << false
            << QString::fromUtf8("B\xF0\x9F\x98\x80\r\nO\"Neil; Jr.\r\nM\xC3\xBCller \xE2\x82\xAC\r\n\r\n");
        QTest::newRow("fixed") << true
                               << QString::fromUtf8("          B\xF0\x9F\x98\x80\r\n  O\"Neil; Jr.\r\n     "
                                                    "M\xC3\xBCller \xE2\x82\xAC\r\n             \r\n");
    }
    void clipboardWideCharacters() {
        QFETCH(bool, fixed);
        ClipboardWriter w;
        w.setDataset(&m_table->cursor());
        w.setColHeaders(false);
        w.setExportedFields({QStringLiteral("Name")});
        w.options().form = fixed ? ClipboardWriter::Form::Fixed : ClipboardWriter::Form::Separated;
        w.onGetExportText = [](ExportWriter&, int, QString& text) {
            if (text == QLatin1String("Baker"))
                text = QString::fromUtf8("B\xF0\x9F\x98\x80");
        };
        QByteArray utf8;
        w.setTextSink(
            [&utf8](const QByteArray& bytes) { utf8 = QByteArray(bytes.constData(), bytes.size()); });
        w.execute();
        QTEST(QString::fromUtf8(utf8), "expected");
    }

    // Past one piece the text goes to a mapped temporary file; either way it comes back whole.
    void clipboardTextPieces() {
        // With 2 short lines the text stays in memory, with 50 it has moved to the temporary file,
        // and finish must return the same bytes either way.
        for (const int records : {2, 50}) {
            ClipboardText text(16);
            QByteArray expected;
            for (int i = 0; i < records; ++i) {
                const QByteArray line = "record " + QByteArray::number(i) + "\r\n";
                text.piece() += line;
                expected += line;
            }
            QCOMPARE(text.inFile(), records > 2);
            QCOMPARE(text.finish(), expected);
        }
    }

    // Megabytes of values: the texts come back in order across the pieces they are kept in,
    // records of empty values included.
    void clipboardManyMegabytes_data() {
        QTest::addColumn<bool>("fixed");
        QTest::newRow("separated") << false;
        QTest::newRow("fixed") << true;
    }
    void clipboardManyMegabytes() {
        QFETCH(bool, fixed);
        // 9000 more rows on top of the table's four give 9004 records, each with one Name value.
        m_table->addRows(9000);
        ClipboardWriter w;
        w.setDataset(&m_table->cursor());
        w.setColHeaders(false);
        w.setExportedFields({QStringLiteral("Name")});
        w.setFooter({QStringLiteral("End")});
        w.options().form = fixed ? ClipboardWriter::Form::Fixed : ClipboardWriter::Form::Separated;
        QStringList values;
        w.onGetExportText = [&values](ExportWriter&, int, QString& text) {
            const int k = int(values.size());
            // Every seventh value is empty; the rest are 6000 to 6004 copies of one letter plus é,
            // so the longest text has 6005 characters and fixed lines are 6007 wide.
            text = k % 7 == 0 ? QString() : QString(6000 + k % 5, QChar(u'a' + k % 26)) + QChar(u'\u00e9');
            values << text;
        };
        QByteArray utf8;
        w.setTextSink(
            [&utf8](const QByteArray& bytes) { utf8 = QByteArray(bytes.constData(), bytes.size()); });
        w.execute();
        // One handler call per record in both forms, so the fixed form keeps the texts it measured
        // for the layout instead of asking for them again.
        QCOMPARE(values.size(), 9004);
        QByteArray expected;
        for (const QString& v : std::as_const(values))
            expected += (fixed ? v.rightJustified(6005 + 2) : v).toUtf8() + "\r\n";
        expected += "End\r\n";
        // About 7717 non-empty values of roughly 6004 UTF-8 bytes each make some 46 million bytes,
        // above the 41 MiB bound.
        QVERIFY(utf8.size() > 41 * 1024 * 1024); // more than one piece
        QVERIFY(utf8 == expected);
    }

    // Fixed columns: the table is measured, then the lines laid out; a stop during the layout
    // puts the lines so far on the clipboard, without the footer.
    void clipboardStop() {
        // Only Qty is exported, so the fixed width is 11: "1,234,567" has 9 characters, plus two.
        ClipboardWriter w;
        w.setDataset(&m_table->cursor());
        w.setExportedFields({QStringLiteral("Qty")});
        w.setFooter({QStringLiteral("Footer")});
        w.options().form = ClipboardWriter::Form::Fixed;
        QList<int> fetched, exported;
        w.onRecordFetched = [&fetched](ExportWriter&, int recNo) { fetched << recNo; };
        w.onRecordExported = [&exported](ExportWriter& sender, int recNo) {
            exported << recNo;
            if (recNo == 2)
                sender.stopExport();
        };
        QString text;
        w.setTextSink([&text](const QByteArray& utf8) { text = QString::fromUtf8(utf8); });
        w.execute();
        // All four records are fetched while the table is measured, before any line is laid out.
        QCOMPARE(fetched, (QList<int>{1, 2, 3, 4}));
        QCOMPARE(exported, (QList<int>{1, 2}));
        // The caption and the first two records, with no footer after the stop.
        QCOMPARE(text, QStringLiteral("        Qty\r\n  1,234,567\r\n        -42\r\n"));
    }

    // A folder nobody may write into: a clear message naming the file, no end event, nothing left
    // behind. Root writes into any folder of ours, so it tries the kernel's /sys instead.
    void readOnlyFolder_data() {
        // Every kind goes through the same failure path, the "doc" kind included.
        QTest::addColumn<QString>("kind");
        for (const char* kind : {"html", "xml", "rtf", "doc", "dbf", "sql", "latex"})
            QTest::newRow(kind) << kind;
    }
    void readOnlyFolder() {
        QFETCH(QString, kind);
        QString folder = QStringLiteral("/sys");
        // For a normal user, a folder with only owner read and search rights is made beside the
        // table; root would ignore those bits, which is why it uses /sys.
        if (::geteuid() != 0) {
            folder = m_table->path(QStringLiteral("locked"));
            QVERIFY(QDir().mkdir(folder));
            QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner);
        }
        const QString file = folder + QStringLiteral("/out.") + kind;
        const std::unique_ptr<ExportWriter> w = writerFor(kind);
        setUpCommon(*w);
        w->setFileName(file);
        bool ended = false;
        w->onEndExport = [&ended](ExportWriter&) { ended = true; };
        // If execute throws nothing, message stays empty and the checks below fail.
        QString message;
        try {
            w->execute();
        } catch (const ExportError& e) {
            message = e.message();
        }
        QVERIFY2(message.contains(QStringLiteral("Permission denied")), qPrintable(message));
        QVERIFY2(message.contains(file), qPrintable(message));
        QVERIFY(!ended);
        // Neither the file nor anything else may be left behind; /sys is not checked for emptiness
        // since it has entries of its own.
        QVERIFY(!QFile::exists(file));
        if (folder != QLatin1String("/sys"))
            QVERIFY(QDir(folder).isEmpty());
    }

    // Every writer's own options go into the options file and come back in a fresh writer.
    void optionsComeBack() {
        // One writer of each kind with options changed from their defaults, saved together in the
        // WriterOptions group and loaded into fresh writers listed in the same order.
        SqlWriter sql;
        sql.options().tableName = QStringLiteral("People");
        sql.setCommitRecCount(50);
        sql.options().nullString = QStringLiteral("''");
        sql.options().statementTerm = QLatin1Char('!');
        HtmlWriter html;
        html.setTemplate(HtmlTemplate::Murky);
        html.options().colors.oddRow = QColor(1, 2, 3);
        html.options().colors.fontSize = 12;
        html.options().cellPadding = 7;
        html.options().maxRecords = 100;
        XmlPacketWriter xml;
        xml.options().encoding = QStringLiteral("UTF-8");
        xml.options().standAlone = false;
        RtfWriter rtf;
        rtf.options().defaultFont.family = QStringLiteral("DejaVu Serif");
        rtf.options().headerFont.pointSize = 14;
        ClipboardWriter clip;
        clip.options().form = ClipboardWriter::Form::Fixed;

        const QString path = m_table->path(QStringLiteral("options.cfg"));
        ExportOptionsFile::Values saved;
        saved.writers = {&sql, &html, &xml, &rtf, &clip};
        ExportOptionsFile::save(path, ExportOptionsGroup::WriterOptions, saved);

        SqlWriter sql2;
        HtmlWriter html2;
        XmlPacketWriter xml2;
        RtfWriter rtf2;
        ClipboardWriter clip2;
        ExportOptionsFile::Values loaded;
        loaded.writers = {&sql2, &html2, &xml2, &rtf2, &clip2};
        ExportOptionsFile::load(path, ExportOptionsGroup::WriterOptions, loaded);
        QCOMPARE(sql2.options().tableName, QStringLiteral("People"));
        // The count given to setCommitRecCount is read back from options, so the setter stores it
        // there.
        QCOMPARE(sql2.options().commitRecCount, 50);
        QCOMPARE(sql2.options().nullString, QStringLiteral("''"));
        QCOMPARE(sql2.options().statementTerm, QLatin1Char('!'));
        QVERIFY(html2.options().colors == html.options().colors);
        QCOMPARE(html2.options().htmlTemplate, HtmlTemplate::Murky);
        QCOMPARE(html2.options().cellPadding, 7);
        QCOMPARE(html2.options().maxRecords, 100);
        QCOMPARE(xml2.options().encoding, QStringLiteral("UTF-8"));
        QVERIFY(!xml2.options().standAlone);
        QVERIFY(rtf2.options().defaultFont == rtf.options().defaultFont);
        QVERIFY(rtf2.options().headerFont == rtf.options().headerFont);
        QCOMPARE(clip2.options().form, ClipboardWriter::Form::Fixed);
    }

    // Template files keep the colours with red in the low byte; bad values keep what was there.
    void htmlTemplateFile() {
        HtmlColors colors;
        HtmlTemplates::apply(HtmlTemplate::Olive, colors);
        colors.fontSize = 14;
        const QString path = m_table->path(QStringLiteral("olive.htf"));
        QVERIFY(HtmlTemplates::save(path, colors));
        const QByteArray text = kstest::readFile(path);
        // Red sits in the lowest byte: #cfc890 has red cf, green c8 and blue 90, written as
        // 0x90c8cf.
        QVERIFY(text.contains("Header-bgcolor=0x90c8cf")); // #cfc890
        QVERIFY(text.contains("Font-size=14"));
        HtmlColors back;
        HtmlTemplates::load(path, back);
        QVERIFY(back == colors);

        // The saved file is edited to hold bad values and then loaded over back, which still holds
        // the good colours.
        IniFile ini(path);
        ini.writeString(QStringLiteral("HTML options"), QStringLiteral("Background-color"),
                        QStringLiteral("blue"));
        ini.writeString(QStringLiteral("Table options"), QStringLiteral("Header-color"),
                        QStringLiteral("255"));
        ini.writeString(QStringLiteral("HTML options"), QStringLiteral("Font-size"), QStringLiteral("-3"));
        QVERIFY(ini.save());
        HtmlTemplates::load(path, back);
        // "blue" is not accepted, so the background keeps its earlier colour.
        QCOMPARE(back.background, colors.background);
        // 255 read with red in the low byte is pure red.
        QCOMPARE(back.headerText, QColor(255, 0, 0));
        // A negative font size is refused and the 14 already in back stays.
        QCOMPARE(back.fontSize, 14);
    }

    // The template files shipped with the program hold the same colours as the built-in templates.
    void shippedTemplates() {
        // The list must follow the HtmlTemplate numbering, because template t, counted from 1, is
        // compared with files[t - 1].
        const QStringList files{"BlackAndWhite", "Classic", "ColorFul", "Gray",  "MS_Money",
                                "Murky",         "Olive",   "Plain",    "Simple"};
        for (int t = 1; t <= files.size(); ++t) {
            HtmlColors builtIn, shipped;
            HtmlTemplates::apply(HtmlTemplate(t), builtIn);
            const QString path =
                kstest::fixturePath(QStringLiteral("../../Templates/HTML/%1.htf").arg(files.at(t - 1)));
            QVERIFY2(QFile::exists(path), qPrintable(path));
            HtmlTemplates::load(path, shipped);
            QVERIFY2(shipped == builtIn, qPrintable(files.at(t - 1)));
        }
    }

    // The tests run under QTEST_GUILESS_MAIN without a GUI application, so putting text on the
    // desktop clipboard must fail with ExportError.
    void clipboardNeedsADesktop() {
        QVERIFY_THROWS_EXCEPTION(ExportError, ClipboardWriter::putOnDesktopClipboard(QByteArrayLiteral("x")));
    }
};

// Builds main around a QCoreApplication; the .moc include supplies the meta-object code for the
// Q_OBJECT class declared in this .cpp.
QTEST_GUILESS_MAIN(TestExportWriters)
#include "tst_exportwriters.moc"
