/*
 * Exercises the text-import engine at each level: TextRowReader cuts a file into rows,
 * TextFieldSplitter cuts a row into fields, and TextFileReader::valueOf resolves a source name
 * against one row. TextFileReader, SourcePreview and ImportRegistry combine these pieces for a
 * configured ImportSettings. Each slot writes its input into the temporary folder owned by the
 * test object, or reads a fixture, and compares the result with expected lists. Rows are compared
 * as raw text with qualifiers and embedded line breaks still present, while fields are compared
 * unquoted, so the two levels are checked separately. A data-driven slot pairs a _data slot with a
 * slot of the same name, and QtTest runs that slot once per data row.
 */
#include "common/TextCodec.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/SourcePreview.h"
#include "import/engine/TextFieldSplitter.h"
#include "import/engine/TextFileReader.h"
#include "import/engine/TextRowReader.h"
#include "support/TestFiles.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

namespace {

// Resolves a fixture name inside the import/ subfolder through kstest::fixturePath.
QString fixture(const QString& name) {
    return kstest::fixturePath(QStringLiteral("import/") + name);
}

// Builds a TextLayout from the three settings that the row reader and splitter read. An empty
// separators string or a null QChar is passed through unchanged, and the tests use these to mean
// that there is no separator or no qualifier.
TextLayout layout(const QString& separators, QChar qualifier, QChar delimiter) {
    TextLayout l;
    l.separators = separators;
    l.qualifier = qualifier;
    l.delimiter = delimiter;
    return l;
}

// Collects every row that next() yields until it returns false. The chunk parameter lets callers
// shrink each read so that row boundaries fall between reads. The result of open() is not checked
// here.
QStringList readAll(const QString& path, const TextLayout& l, qint64 chunk = 1 << 20) {
    TextRowReader reader(l);
    reader.setChunkSize(chunk);
    reader.open(path);
    QStringList rows;
    QString row;
    while (reader.next(row))
        rows << row;
    return rows;
}

} // namespace

// Every file written by a slot lands in m_dir, which lives as long as the test object, so a reused
// name such as rows.txt is overwritten by each data row. QTemporaryDir removes the folder when the
// object is destroyed.
class TestTextImport : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Returns the full path so that callers can hand it straight to a reader or to ImportSettings.
    QString write(const QString& name, const QByteArray& bytes) {
        const QString path = m_dir.filePath(name);
        kstest::writeFile(path, bytes);
        return path;
    }

private slots:
    // Each data row gives the raw file bytes, the row separator characters, and the rows expected
    // with their qualifiers intact. The qualifier is always '"' and the field delimiter is always
    // ','.
    void rows_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("separators");
        QTest::addColumn<QStringList>("expected");
        const QString crlf = QStringLiteral("\r\n");
        QTest::newRow("CR LF") << QByteArray("a\r\nb\r\n") << crlf << QStringList{"a", "b"};
        QTest::newRow("LF only") << QByteArray("a\nb\n") << crlf << QStringList{"a", "b"};
        QTest::newRow("CR only") << QByteArray("a\rb") << crlf << QStringList{"a", "b"};
        // Empty lines between rows are dropped whatever mix of CR and LF forms them, so this input
        // yields only "a" and "b".
        QTest::newRow("empty lines give no rows")
            << QByteArray("a\r\n\r\n\n\r\nb") << crlf << QStringList{"a", "b"};
        QTest::newRow("a line of blanks is a row")
            << QByteArray("a\n  \nb") << crlf << QStringList{"a", "  ", "b"};
        // Unlike empty lines in the middle of the file, a line end at the very start still yields
        // an empty first row.
        QTest::newRow("leading line end: empty row 1") << QByteArray("\r\na") << crlf << QStringList{"", "a"};
        // The 0x1A byte is dropped only at the end of the data, either after the last line or in a
        // trailing run together with 0x1B. When a line end and more text follow it, the byte stays
        // in its row, as the next data row shows.
        QTest::newRow("end-of-file char after last line")
            << QByteArray("a\r\nb\r\n\x1a") << crlf << QStringList{"a", "b"};
        QTest::newRow("end-of-file chars ending a row")
            << QByteArray("a\x1a\x1b") << crlf << QStringList{"a"};
        QTest::newRow("end-of-file char inside the text")
            << QByteArray("a\x1a\nb") << crlf << QStringList{"a\x1a", "b"};
        // A line break inside a qualified field does not end the row, and the row keeps both the
        // quotes and the CR LF verbatim.
        QTest::newRow("qualified field keeps its line break")
            << QByteArray("x,\"1\r\n2\",y\r\nz") << crlf << QStringList{"x,\"1\r\n2\",y", "z"};
        // Each doubled qualifier counts as text, so the field stays open across the CR LF until
        // the single closing quote.
        QTest::newRow("doubled qualifier stays inside") << QByteArray("\"say \"\"hi\r\n\"\"\"\nnext") << crlf
                                                        << QStringList{"\"say \"\"hi\r\n\"\"\"", "next"};
        // A quote that is not at the start of a field opens no qualified field, so the following
        // CR LF still ends the row.
        QTest::newRow("qualifier inside an unqualified field")
            << QByteArray("5\" disk,x\r\nnext,\"y\"") << crlf << QStringList{"5\" disk,x", "next,\"y\""};
        // A qualifier that is never closed pulls every later line, LF included, into one final
        // row.
        QTest::newRow("unclosed qualifier takes the rest")
            << QByteArray("a\n\"b\nc\nd") << crlf << QStringList{"a", "\"b\nc\nd"};
        QTest::newRow("byte-order mark dropped")
            << QByteArray("\xef\xbb\xbf\"a\",b\n") << crlf << QStringList{"\"a\",b"};
        // With "|" as the only separator, the empty row between "||" is dropped, and the trailing
        // LF is ordinary text in the last row "c\n".
        QTest::newRow("custom separator")
            << QByteArray("a|b||c\n") << QStringLiteral("|") << QStringList{"a", "b", "c\n"};
        // An empty separators string makes the whole file a single row.
        QTest::newRow("no separator: one row") << QByteArray("a\nb") << QString() << QStringList{"a\nb"};
        QTest::newRow("empty file") << QByteArray() << crlf << QStringList{};
    }
    void rows() {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, separators);
        QFETCH(QStringList, expected);
        // Each data row rewrites the same rows.txt file before reading it at three chunk sizes.
        const QString path = write(QStringLiteral("rows.txt"), bytes);
        // Tiny pieces put every boundary inside a row, a qualified field and a line end.
        for (qint64 chunk : {qint64(4), qint64(5), qint64(1 << 20)})
            QCOMPARE(readAll(path, layout(separators, QLatin1Char('"'), QLatin1Char(',')), chunk), expected);
    }

    // Each data row gives a row, a delimiter and a qualifier, and expects the fields after the
    // quotes are removed.
    void fields_data() {
        QTest::addColumn<QString>("row");
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<QChar>("qualifier");
        QTest::addColumn<QStringList>("expected");
        const QChar semi(';'), comma(','), quot('"'), apos('\'');
        // The apostrophe acts as the qualifier here, so the ';' inside it is text, and the
        // trailing ';' adds no empty field.
        QTest::newRow("apostrophe qualifier")
            << "Jones;'Ann; Sue';" << semi << apos << QStringList{"Jones", "Ann; Sue"};
        QTest::newRow("empty first field") << ";x" << semi << quot << QStringList{"", "x"};
        QTest::newRow("two delimiters: empty field") << "a;;b" << semi << quot << QStringList{"a", "", "b"};
        // A trailing delimiter adds no empty last field, whereas two delimiters in a row do
        // produce an empty field between them.
        QTest::newRow("delimiter at the end") << "a;b;" << semi << quot << QStringList{"a", "b"};
        // Blanks around a field are kept and are not trimmed.
        QTest::newRow("blanks kept") << " a ; b " << semi << quot << QStringList{" a ", " b "};
        QTest::newRow("doubled qualifier")
            << "\"He said \"\"hi\"\"\",x" << comma << quot << QStringList{"He said \"hi\"", "x"};
        QTest::newRow("qualifier in unqualified field")
            << "5\" disk,\"x\"" << comma << quot << QStringList{"5\" disk", "x"};
        // Text after a closing qualifier is appended to the same field, so "abc" followed by def
        // gives "abcdef".
        QTest::newRow("text after closing qualifier")
            << "\"abc\"def,g" << comma << quot << QStringList{"abcdef", "g"};
        // An unclosed qualifier turns every later delimiter into field text up to the end of the
        // row.
        QTest::newRow("unclosed qualifier") << "\"open,rest" << comma << quot << QStringList{"open,rest"};
        QTest::newRow("line break in qualified field")
            << "x,\"1\r\n2\"" << comma << quot << QStringList{"x", "1\r\n2"};
        // A null delimiter leaves the row as one field, and its qualifiers are still removed.
        QTest::newRow("no delimiter") << "\"a,b\"" << QChar() << quot << QStringList{"a,b"};
        // A null qualifier makes quotes plain text, so the comma inside them splits the row.
        QTest::newRow("no qualifier") << "\"a,b\"" << comma << QChar() << QStringList{"\"a", "b\""};
        // An empty row yields no fields at all, rather than one empty field.
        QTest::newRow("empty row") << "" << comma << quot << QStringList{};
    }
    void fields() {
        QFETCH(QString, row);
        QFETCH(QChar, delimiter);
        QFETCH(QChar, qualifier);
        QFETCH(QStringList, expected);
        QCOMPARE(TextFieldSplitter::splitToText(row, delimiter, qualifier), expected);
    }

    // A source name "TextN-M" is a 1-based inclusive character range and is read only when fixed
    // is true. "FieldN" is a 1-based field number and is read only in delimited text. Any other
    // name comes back as a constant. For example, "Text5-7" on "abcdefgh" takes characters 5 to 7
    // and gives "efg".
    void sourceNames_data() {
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("row");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<QString>("expected");
        QTest::newRow("range") << "Text5-7"
                               << "abcdefgh" << true << "efg";
        QTest::newRow("range beyond a short row") << "Text5-7"
                                                  << "abc" << true << "";
        // An end of 2147483647, which is INT_MAX, is cut at the row length, so characters 2
        // through 3 of "abc" give "bc".
        QTest::newRow("range cut at the row end") << "Text2-2147483647"
                                                  << "abc" << true << "bc";
        QTest::newRow("reversed range") << "Text7-5"
                                        << "abcdefgh" << true << "";
        QTest::newRow("constant in fixed width") << "Hello"
                                                 << "abcdefgh" << true << "Hello";
        QTest::newRow("field") << "Field2"
                               << "a;b;c" << false << "b";
        // Field1 of ";x" is the empty text before the first delimiter.
        QTest::newRow("empty first field") << "Field1"
                                           << ";x" << false << "";
        QTest::newRow("field beyond a short row is empty") << "Field2"
                                                           << "a" << false << "";
        QTest::newRow("constant") << "Hello"
                                  << "a;b" << false << "Hello";
        // Field0 matches no field, so the name itself is returned as a constant. A Text range in
        // delimited mode is returned literally in the same way.
        QTest::newRow("field 0 is no reference") << "Field0"
                                                 << "a;b" << false << "Field0";
        QTest::newRow("range in delimited text") << "Text1-3"
                                                 << "a;b" << false << "Text1-3";
        // Blanks around a source name are trimmed before the name is matched.
        QTest::newRow("blanks around the name") << " Field2 "
                                                << "a;b" << false << "b";
    }
    void sourceNames() {
        QFETCH(QString, source);
        QFETCH(QString, row);
        QFETCH(bool, fixed);
        QFETCH(QString, expected);
        // The layout always uses ';' as delimiter and '"' as qualifier. The fixed flag alone
        // chooses whether Text ranges or Field numbers apply.
        QCOMPARE(TextFileReader::valueOf(
                     source, row, layout(QStringLiteral("\r\n"), QLatin1Char('"'), QLatin1Char(';')), fixed),
                 expected);
    }

    void encodings() {
        const TextLayout semi = layout(QStringLiteral("\r\n"), QLatin1Char('"'), QLatin1Char(';'));
        // Not UTF-8: every byte is a Windows-1252 character.
        const QStringList cp1252 = readAll(fixture(QStringLiteral("Windows1252.csv")), semi);
        // The Windows-1252 fixture holds exactly one row.
        QCOMPARE(cp1252.size(), 1);
        QCOMPARE(TextFieldSplitter::splitToText(cp1252.at(0), QLatin1Char(';'), QLatin1Char('"')),
                 (QStringList{QStringLiteral("M\u00fcller"), QStringLiteral("\u20ac 5"),
                              QStringLiteral("Stra\u00dfe")}));
        // UTF-8 with a byte-order mark: the mark is not part of the first field.
        const QStringList bom = readAll(fixture(QStringLiteral("ByteOrderMark.csv")), semi, 3);
        QCOMPARE(bom, (QStringList{QStringLiteral("Last;First"), QStringLiteral("M\u00fcller;\u00c9mile")}));
        // A multi-byte character split across reads, and a lone high byte at the very end.
        const QString utf8 =
            write(QStringLiteral("utf8.txt"), QByteArray("\xe2\x82\xac\xe2\x82\xac;\xc3\xa9\n"));
        QCOMPARE(readAll(utf8, semi, 4), QStringList{QStringLiteral("\u20ac\u20ac;\u00e9")});
        // A UTF-8 file cut inside its last character stays UTF-8: only that character goes, and the
        // reader says so.
        const QByteArray cutBytes("M\xc3\xbcller;Zo\xc3\xab\r\nJos\xc3\xa9 \xe2\x82");
        const QString cut = write(QStringLiteral("cut.txt"), cutBytes);
        QCOMPARE(readAll(cut, semi, 4),
                 (QStringList{QStringLiteral("M\u00fcller;Zo\u00eb"), QStringLiteral("Jos\u00e9 ")}));
        // The whole-buffer decoder gives the same text as the chunked reader, with the two rows
        // still joined by CR LF.
        QCOMPARE(decodeText(cutBytes), QStringLiteral("M\u00fcller;Zo\u00eb\r\nJos\u00e9 "));
        // Opening through TextFileReader still succeeds, but it records exactly one warning that
        // mentions the incomplete character.
        ImportSettings s;
        s.sourceFileName = cut;
        TextFileReader reader;
        QVERIFY(reader.open(s));
        QCOMPARE(reader.warnings().size(), 1);
        QVERIFY(reader.warnings().at(0).contains(QStringLiteral("incomplete character")));
        // Not so with a bad byte anywhere else.
        QCOMPARE(readAll(write(QStringLiteral("bad.txt"), QByteArray("\xe9t\xe9\xc3")), semi),
                 QStringList{QStringLiteral("\u00e9t\u00e9\u00c3")});
    }

    // The quote opened on row 2 is never closed, so four lines become two rows, and the reader
    // warns once and names row 2.
    void unbalancedQualifierIsTold() {
        ImportSettings s;
        s.sourceFileName = write(QStringLiteral("open.txt"), "a;b\r\nc;\"d\r\ne;f\r\ng;h\r\n");
        s.setFieldDelimiter(FieldDelimiter::Semicolon);
        TextFileReader reader;
        QVERIFY(reader.open(s));
        QStringList rows;
        // Rows are read by calling firstRow, then checking atEnd before each currentRow, then
        // calling nextRow.
        for (reader.firstRow(); !reader.atEnd(); reader.nextRow())
            rows << reader.currentRow();
        QCOMPARE(rows.size(), 2);
        QCOMPARE(reader.warnings().size(), 1);
        QVERIFY2(reader.warnings().at(0).contains(QStringLiteral("unbalanced qualifier at row 2")),
                 qPrintable(reader.warnings().at(0)));
        // Here the quote closes on the next line, so the rows balance. Reopening the same reader
        // also leaves no warning from the previous file.
        s.sourceFileName = write(QStringLiteral("closed.txt"), "a;b\r\nc;\"d\r\ne\";f\r\n");
        QVERIFY(reader.open(s));
        // The empty loop reads every row so that any warning the reader would raise while reading
        // has been raised.
        for (reader.firstRow(); !reader.atEnd(); reader.nextRow()) {
        }
        QCOMPARE(reader.warnings(), QStringList());
    }

    // Each data row chooses whether the file is truncated or deleted after the first row has been
    // read.
    void sourceChangingWhileReadIsAnError_data() {
        QTest::addColumn<bool>("remove");
        QTest::newRow("shrinks") << false;
        QTest::newRow("vanishes") << true;
    }
    void sourceChangingWhileReadIsAnError() {
        QFETCH(bool, remove);
        QByteArray bytes;
        for (int i = 0; i < 10000; ++i) // more than the file's read-ahead
            bytes += "row" + QByteArray::number(i) + "\r\n";
        // The file is 88,890 bytes: ten 6-byte rows, ninety 7-byte rows, 900 8-byte rows and 9,000
        // 9-byte rows.
        const QString path = write(QStringLiteral("moving.txt"), bytes);
        TextRowReader reader(layout(QStringLiteral("\r\n"), QLatin1Char('"'), QLatin1Char(';')));
        // With 16-character reads, most of the file is still unread when it is changed.
        reader.setChunkSize(16);
        reader.open(path);
        QString row;
        QVERIFY(reader.next(row));
        if (remove)
            QVERIFY(QFile::remove(path));
        else
            QVERIFY(QFile::resize(path, 40));
        // next() must throw an ImportError. If it simply returns false and reaches QFAIL, the
        // change went unnoticed.
        try {
            while (reader.next(row)) {
            }
            QFAIL("the change went unnoticed");
        } catch (const ImportError& e) {
            // The message must say "vanished" for a removed file and "shrank" for a truncated one.
            QVERIFY2(e.message().contains(remove ? QStringLiteral("vanished") : QStringLiteral("shrank")),
                     qPrintable(e.message()));
        }
    }

    // The first and last columns are 1-based row numbers, and empty lines are not counted. In the
    // delimited sample the rows are header 1, Ann 2, Bob 3 and Cy 4, so the range 2 to 3 gives Ann
    // and Bob, while 5 to 9 gives nothing.
    void reader_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("fixed");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("expected"); // one line per row, the values joined by "|"
        const QByteArray delimited("Last;First\r\nAnn;\"A;B\"\r\nBob\r\n\r\nCy;C\r\n");
        // Field2 of "Bob" is empty because that row has one field. The qualified "A;B" keeps its
        // semicolon, and "Home" is returned as a constant on every row.
        QTest::newRow("header skipped, short row, constant")
            << delimited << false << 2 << INT_MAX << QStringList{"Field1", "Field2", "Home"}
            << QStringList{"Ann|A;B|Home", "Bob||Home", "Cy|C|Home"};
        QTest::newRow("row range") << delimited << false << 2 << 3 << QStringList{"Field1"}
                                   << QStringList{"Ann", "Bob"};
        QTest::newRow("range past the end")
            << delimited << false << 5 << 9 << QStringList{"Field1"} << QStringList{};
        QTest::newRow("reversed range")
            << delimited << false << 3 << 2 << QStringList{"Field1"} << QStringList{};
        // The range Text1-10 keeps the trailing blanks of "Smith     ".
        QTest::newRow("fixed width") << QByteArray("Smith     Ann\r\nJo        Bo\r\n") << true << 1
                                     << INT_MAX << QStringList{"Text1-10", "Text11-13"}
                                     << QStringList{"Smith     |Ann", "Jo        |Bo"};
        // A stray quote in a fixed-width file must not swallow the lines after it.
        QTest::newRow("fixed width has no qualifier") << QByteArray("\"ab\r\ncd\r\n") << true << 1 << INT_MAX
                                                      << QStringList{"Text1-3"} << QStringList{"\"ab", "cd"};
    }
    void reader() {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, fixed);
        QFETCH(int, first);
        QFETCH(int, last);
        QFETCH(QStringList, names);
        QFETCH(QStringList, expected);
        // Each data row overwrites reader.txt and sets the semicolon delimiter, fixed-width mode
        // and row range before opening.
        ImportSettings s;
        s.sourceFileName = write(QStringLiteral("reader.txt"), bytes);
        s.setFieldDelimiter(FieldDelimiter::Semicolon);
        s.fixedWidth = fixed;
        s.rowFirst = first;
        s.rowLast = last;
        TextFileReader reader;
        QVERIFY(reader.open(s));
        QVERIFY(reader.columnNames().isEmpty()); // text has no column names of its own
        QStringList rows;
        for (reader.firstRow(); !reader.atEnd(); reader.nextRow()) {
            QStringList values;
            for (const QString& name : std::as_const(names))
                values << reader.value(name).toString();
            rows << values.join(QLatin1Char('|'));
        }
        QCOMPARE(rows, expected);
        // A successful read leaves errorText empty.
        QCOMPARE(reader.errorText(), QString());
        reader.close();
    }

    void readerFailures() {
        ImportSettings s;
        s.sourceFileName.clear();
        TextFileReader reader;
        // missingSetting names SourceFileName when the name is empty. For a file that does not
        // exist it returns empty text, because existence is only tested by open().
        QCOMPARE(reader.missingSetting(s), QStringLiteral("SourceFileName"));
        // A missing file or a folder can't be opened; the reader says why and has no rows.
        s.sourceFileName = m_dir.filePath(QStringLiteral("nope.csv"));
        QCOMPARE(reader.missingSetting(s), QString());
        // A failed open returns false, puts the file name into errorText, and leaves the reader at
        // its end after firstRow.
        QVERIFY(!reader.open(s));
        QVERIFY(reader.errorText().contains(QStringLiteral("nope.csv")));
        reader.firstRow();
        QVERIFY(reader.atEnd());
        s.sourceFileName = m_dir.path();
        // A folder path also fails to open, with some error text.
        QVERIFY(!reader.open(s));
        QVERIFY(!reader.errorText().isEmpty());
        // A good file after a bad one: the error is gone.
        s.sourceFileName = write(QStringLiteral("good.txt"), "a\r\n");
        // Opening a good file afterwards clears the earlier error.
        QVERIFY(reader.open(s));
        QCOMPARE(reader.errorText(), QString());
        // The registry finds the text reader for any file.
        const ImportFormat* text = ImportRegistry::instance().format(SourceFormat::Text);
        QVERIFY(text->canRead(s.sourceFileName));
        QVERIFY(!ImportRegistry::instance().format(SourceFormat::Paradox)->canRead(s.sourceFileName));
    }

    void previewRows() {
        ImportSettings s;
        s.sourceFileName = write(QStringLiteral("range.txt"), QByteArray("head\r\n\r\nr2\r\nr3\r\nr4\r\n"));
        s.rowFirst = 2;
        s.rowLast = 3;
        // textRows returns the rows inside the range and, separately, row 1 in firstRow. The empty
        // second line is not counted, so r2 is row 2.
        SourcePreview::TextRows r = SourcePreview::textRows(s);
        QCOMPARE(r.rows, (QStringList{"r2", "r3"}));
        QCOMPARE(r.firstRow, QStringLiteral("head"));
        // A preview stops at row 20 whatever the last row asks for.
        QByteArray many;
        for (int i = 1; i <= 30; ++i)
            many += "row" + QByteArray::number(i) + "\n";
        s.sourceFileName = write(QStringLiteral("many.txt"), many);
        s.rowFirst = 1;
        s.rowLast = INT_MAX;
        // Even with rowLast set to INT_MAX, the preview stops after 20 rows.
        r = SourcePreview::textRows(s);
        QCOMPARE(r.rows.size(), 20);
        QCOMPARE(r.rows.last(), QStringLiteral("row20"));
        TextFileReader reader;
        s.setFieldDelimiter(FieldDelimiter::None);
        // With no delimiter, " Field1 " is trimmed to Field1, which yields each whole row. values
        // is capped at 20 rows just like textRows.
        const QList<QStringList> values = SourcePreview::values(reader, s, {QStringLiteral(" Field1 ")});
        QCOMPARE(values.size(), 20);
        QCOMPARE(values.last(), QStringList{"row20"});
        // A header-only file with the header skipped has no rows.
        s.sourceFileName = write(QStringLiteral("header.txt"), "Last;First\r\n");
        // rowLast is still INT_MAX, but row 2 does not exist, so only firstRow holds the header.
        s.rowFirst = 2;
        r = SourcePreview::textRows(s);
        QVERIFY(r.rows.isEmpty());
        QCOMPARE(r.firstRow, QStringLiteral("Last;First"));
    }

    // Each fixture lists its expected row count, header included, and the number of header
    // columns.
    void realExports_data() {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QChar>("delimiter");
        QTest::addColumn<int>("rowCount");
        QTest::addColumn<int>("columns");
        QTest::newRow("mail client csv") << "MailClientExport.csv" << QChar(',') << 3 << 37;
        QTest::newRow("mail client tab") << "MailClientExport.txt" << QChar('\t') << 3 << 37;
        QTest::newRow("webmail csv") << "WebmailExport.csv" << QChar(',') << 2 << 81;
    }
    // Fields that contain line breaks stay inside one row, so the row count equals the number of
    // records. The checks then read embedded delimiters, tabs, CR, LF and doubled quotes from the
    // last record.
    void realExports() {
        QFETCH(QString, file);
        QFETCH(QChar, delimiter);
        QFETCH(int, rowCount);
        QFETCH(int, columns);
        const QString path = fixture(file);
        QVERIFY2(QFile::exists(path), qPrintable(path));
        const QStringList rows = readAll(path, layout(QStringLiteral("\r\n"), QLatin1Char('"'), delimiter));
        QCOMPARE(rows.size(), rowCount);
        const QStringList header = TextFieldSplitter::splitToText(rows.at(0), delimiter, QLatin1Char('"'));
        QCOMPARE(header.size(), columns);
        const QStringList last = TextFieldSplitter::splitToText(rows.last(), delimiter, QLatin1Char('"'));
        // QStringList::value returns empty text for index -1, so a missing column makes the
        // comparison fail instead of crashing.
        auto value = [&](const QString& column) { return last.value(header.indexOf(column)); };
        // The column count, rather than the file name, chooses which set of checks applies. Both
        // 37-column fixtures share the same expectations.
        if (columns == 37) {
            QCOMPARE(value(QStringLiteral("Job Title")), QStringLiteral("\"worker\""));
            QCOMPARE(value(QStringLiteral("Custom 1")), QStringLiteral("custom, 1"));
            QCOMPARE(value(QStringLiteral("Custom 2")), QStringLiteral("custom\t2"));
            QCOMPARE(value(QStringLiteral("Custom 3")), QStringLiteral("custom\r3"));
            QCOMPARE(value(QStringLiteral("Custom 4")), QStringLiteral("custom\n4"));
            QCOMPARE(value(QStringLiteral("Notes")), QStringLiteral("here's some unicode text\u2026"));
        } else {
            QCOMPARE(value(QStringLiteral("Notes")), QStringLiteral("note\"note"));
            QCOMPARE(value(QStringLiteral("Address 1 - Formatted")),
                     QStringLiteral("home_street\nhome_pobox\nhome_city, home_state home_zip\nhome_country"));
            QCOMPARE(value(QStringLiteral("Website 2 - Value")), QStringLiteral("home.page.com"));
        }
    }

    void badInput() {
        const TextLayout l = layout(QStringLiteral("\r\n"), QLatin1Char('"'), QLatin1Char(','));
        ImportSettings s;
        s.setFieldDelimiter(FieldDelimiter::Comma);
        // A missing file is a clear error naming it.
        s.sourceFileName = m_dir.filePath(QStringLiteral("nope.csv"));
        // textRows reports a missing file by throwing an ImportError whose message names the file.
        // A folder path throws as well.
        try {
            SourcePreview::textRows(s);
            QFAIL("no error for a missing file");
        } catch (const ImportError& e) {
            QVERIFY(e.message().contains(QStringLiteral("nope.csv")));
        }
        s.sourceFileName = m_dir.path();
        QVERIFY_THROWS_EXCEPTION(ImportError, SourcePreview::textRows(s));
        // Binary bytes read as Windows-1252 text without trouble.
        QByteArray binary;
        // These 4,096 bytes cover many byte values. The reader must open them, yield at least one
        // row and leave errorText empty.
        for (int i = 0; i < 4096; ++i)
            binary.append(char((i * 7919) & 0xFF));
        s.sourceFileName = write(QStringLiteral("bin.dat"), binary);
        TextFileReader reader;
        QVERIFY(reader.open(s));
        int rows = 0;
        for (reader.firstRow(); !reader.atEnd(); reader.nextRow())
            ++rows;
        QVERIFY(rows > 0);
        QCOMPARE(reader.errorText(), QString());
        // 10,000 columns.
        QStringList cells;
        for (int i = 1; i <= 10000; ++i)
            cells << QStringLiteral("c%1").arg(i);
        const QString wide = cells.join(QLatin1Char(','));
        // The cells are ASCII, so toLatin1 writes them unchanged, and the whole file forms one
        // row.
        const QStringList wideRows = readAll(write(QStringLiteral("wide.csv"), wide.toLatin1()), l);
        // Field10000 resolves to the last of the 10,000 fields.
        QCOMPARE(TextFileReader::valueOf(QStringLiteral("Field10000"), wideRows.value(0), l, false),
                 QStringLiteral("c10000"));
    }

    void longLine() {
        // One 50 MB line, far past any fixed row length, followed by a short one.
        const qsizetype size = 50 * 1024 * 1024;
        const QString path = m_dir.filePath(QStringLiteral("long.csv"));
        {
            QFile f(path);
            QVERIFY(f.open(QIODevice::WriteOnly));
            const QByteArray block(1 << 20, 'x');
            // 52,428,800 divided by 1,048,576 gives 50 blocks of 'x'.
            for (qsizetype i = 0; i < size / block.size(); ++i)
                f.write(block);
            f.write(",end\r\nsecond,row\r\n");
        }
        const TextLayout l = layout(QStringLiteral("\r\n"), QLatin1Char('"'), QLatin1Char(','));
        TextRowReader reader(l);
        reader.open(path);
        QString row;
        QVERIFY(reader.next(row));
        // The row holds the 50 MB of 'x' plus ",end", hence size + 4, and the CR LF is removed.
        QCOMPARE(row.size(), size + 4);
        QCOMPARE(TextFileReader::valueOf(QStringLiteral("Field2"), row, l, false), QStringLiteral("end"));
        QVERIFY(reader.next(row));
        QCOMPARE(row, QStringLiteral("second,row"));
        // After the short second row, next() returns false at the end of the file.
        QVERIFY(!reader.next(row));
    }
};

QTEST_GUILESS_MAIN(TestTextImport)
#include "tst_textimport.moc"
