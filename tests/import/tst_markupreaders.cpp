/*
 * Checks the readers that pull rows out of HTML tables and XML data packets, along with the entity
 * decoder, the encoding detector and the paged source file they rest on. Each row-reading test
 * writes bytes into a temporary directory, opens a reader on that file through readAll with a
 * chosen first and last row, and compares the column names and the text of each requested source
 * with expected rows. A source that names no column, or a cell a row lacks, comes back as the
 * source text itself, and several cases rely on this. The round trip builds a page and a packet
 * with escapeHtml and escapeXml and expects every value in kAwkward back unchanged.
 */
#include "import/engine/HtmlTableReader.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/MarkupCodec.h"
#include "import/engine/MarkupEntities.h"
#include "import/engine/SourceFile.h"
#include "import/engine/XmlPacketReader.h"
#include "support/TestFiles.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace ks;

using Rows = QList<QStringList>;

namespace {

// Column names a reader reported after opening, and the text of each requested source for every
// row it returned.
struct Read {
    QStringList names;
    Rows rows;
};

// Opens the reader on rows first through last, counted from 1 at the file's first row whether or
// not that row names the columns. It walks firstRow, atEnd and nextRow and collects value(source)
// as text for each source in order. On a failed open it warns with the error text and returns an
// empty Read, so the case fails as a mismatch of names and rows. The reader is closed only after a
// successful open.
Read readAll(SourceReader& reader, const QString& file, const QStringList& sources, int first = 1,
             int last = kRowLastDefault) {
    ImportSettings s;
    s.sourceFileName = file;
    s.rowFirst = first;
    s.rowLast = last;
    Read out;
    if (!reader.open(s)) {
        qWarning() << reader.errorText();
        return out;
    }
    out.names = reader.columnNames();
    for (reader.firstRow(); !reader.atEnd(); reader.nextRow()) {
        QStringList row;
        for (const QString& source : sources)
            row << reader.value(source).toString();
        out.rows << row;
    }
    reader.close();
    return out;
}

// How this program's export writes a value into a page or a data packet.
QString escapeHtml(QString v) {
    // An empty value is written as "&nbsp" with no semicolon, and the round trip expects the HTML
    // reader to give such a cell back as an empty string.
    if (v.isEmpty())
        return QStringLiteral("&nbsp");
    // The & is replaced first, so the & of references added by the later replacements is not
    // escaped a second time.
    v.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
    v.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    // Only CR LF pairs become <br>. The round trip expects the reader to turn each <br> back into
    // CR LF, and kAwkward holds no lone CR or LF.
    return v.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

// Writes a value for a double-quoted attribute, so apostrophes stay as they are. CR and LF become
// numeric references because the packet reader drops line breaks written literally inside an
// attribute.
QString escapeXml(QString v) {
    v.replace(u'&', QStringLiteral("&amp;")).replace(u'"', QStringLiteral("&quot;"));
    v.replace(u'<', QStringLiteral("&lt;")).replace(u'>', QStringLiteral("&gt;"));
    return v.replace(u'\r', QStringLiteral("&#13;")).replace(u'\n', QStringLiteral("&#10;"));
}

// Nine values that stress both escapers: ampersands, both kinds of quote, CR LF breaks, non-Latin
// scripts, an empty string, a trailing blank, text that already looks like references, and text
// that looks like attributes.
const QStringList kAwkward{QStringLiteral("Smith & Sons"),
                           QStringLiteral("<&> \"quoted\" and 'single'"),
                           QStringLiteral("O'Brien"),
                           QStringLiteral("first line\r\nsecond line\r\nthird"),
                           QStringLiteral("Ωμέγα 東京 مرحبا Ærøskøbing"),
                           QString(),
                           QStringLiteral("trailing blank "),
                           QStringLiteral("&amp; written out, &#38; too"),
                           QStringLiteral("a=\"b\" Name=\"x\"")};

} // namespace

class TestMarkupReaders : public QObject {
    Q_OBJECT
    QTemporaryDir m_dir;

    // Writes bytes to name in the temporary directory, replacing any file an earlier case left
    // under that name, and returns the full path.
    QString write(const QByteArray& bytes, const QString& name = QStringLiteral("source.html")) {
        const QString path = m_dir.filePath(name);
        kstest::writeFile(path, bytes);
        return path;
    }

private slots:
    // Each row maps markup text to what MarkupEntities::decode should give.
    void entities_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("the five") << "&amp;&lt;&gt;&quot;&apos;"
                                  << "&<>\"'";
        QTest::newRow("numeric") << "&#65;&#x42;&#X43;&#228;"
                                 << "ABCä";
        QTest::newRow("beyond the BMP") << "&#x1F600;" << QString::fromUcs4(U"\U0001F600");
        QTest::newRow("Latin names") << "&eacute;&Auml;&szlig;&ccedil;&nbsp;"
                                     << "éÄßç\u00A0";
        // Only Latin-1 names such as nbsp and amp are taken without a closing semicolon; the next
        // row shows that hellip without one is left alone.
        QTest::newRow("Latin-1 name without semicolon") << "&nbsp &amp x"
                                                        << "\u00A0 & x";
        QTest::newRow("other names need their semicolon") << "&hellip; &hellip"
                                                          << "… &hellip";
        // Numeric references in the C1 range are read the way browsers read them rather than as
        // control characters.
        QTest::newRow("C1 references as browsers read them") << "&#150;&#146;"
                                                             << "–’";
        // Text that merely holds an & or a malformed reference passes through unchanged, including
        // unknown names and &# with no digits.
        QTest::newRow("not references") << "AT&T & &unknown; &#; &#xZ; &"
                                        << "AT&T & &unknown; &#; &#xZ; &";
        // Zero, a value above U+10FFFF and a lone surrogate each decode to U+FFFD.
        QTest::newRow("out of range") << "&#0;&#x110000;&#xD800;"
                                      << "\uFFFD\uFFFD\uFFFD";
    }
    void entities() {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(MarkupEntities::decode(text), expected);
    }

    // Cases for HtmlTableReader: first is the first row returned, sources are the columns asked
    // for, names are the expected column names, and rows is the expected text.
    void htmlRows_data() {
        QTest::addColumn<QByteArray>("html");
        QTest::addColumn<int>("first");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<Rows>("rows");
        const QByteArray header = "<table><tr><td>Name</td><td>City</td></tr>";
        // Rows are counted across every table in the page, whatever their tag case. With first at
        // 2 only the first table's header row is skipped, and both data rows follow.
        QTest::newRow("two tables, numbered on")
            << header + "<tr><td>Ann</td><td>Rome</td></tr></table>"
                        "<p>between</p><TABLE border=1><TR><TD>Bob</TD><TD>Oslo</TD>"
                        "</TR></TABLE>"
            << 2 << QStringList{"Name", "City"} << QStringList{"Name", "City"}
            << Rows{{"Ann", "Rome"}, {"Bob", "Oslo"}};
        // With first at 1, the row that names the columns is also returned as data, so asking for
        // City gives City and then Rome.
        QTest::newRow("row 1 is data from row 1")
            << header + "<tr><td>Ann</td><td>Rome</td></tr></table>" << 1 << QStringList{"City"}
            << QStringList{"Name", "City"} << Rows{{"City"}, {"Rome"}};
        // A row inside an HTML comment is neither counted nor returned.
        QTest::newRow("comment before a row")
            << header + "<!-- <tr><td>hidden</td></tr> --><tr><td>Jones</td></tr></table>" << 2
            << QStringList{"Name"} << QStringList{"Name", "City"} << Rows{{"Jones"}};
        QTest::newRow("nested tags dropped, their text kept")
            << header +
                   "<tr><td class=\"x\"><b>Jones</b></td><td><font color=red><i>Rome</i></font></td></tr>"
            << 2 << QStringList{"Name", "City"} << QStringList{"Name", "City"} << Rows{{"Jones", "Rome"}};
        // The empty Name cell reads as an empty string. City, which the row lacks, and Nope, which
        // names no column, come back as their own source text, and the empty source gives an empty
        // string.
        QTest::newRow("short row and empty cell")
            << header + "<tr><td></td></tr>" << 2 << QStringList{"Name", "City", "", "Nope"}
            << QStringList{"Name", "City"} << Rows{{"", "City", "", "Nope"}};
        // Cells are cut out first and references decoded afterwards, so the decoded <td> stays as
        // text inside the cell instead of starting a new one.
        QTest::newRow("references decoded after cutting")
            << header + "<tr><td>Smith &amp; Sons</td><td>&lt;td&gt;&eacute;t&eacute;</td></tr>" << 2
            << QStringList{"Name", "City"} << QStringList{"Name", "City"}
            << Rows{{"Smith & Sons", "<td>été"}};
        // Header cells in a thead row supply the names, and that row is still row 1. The th cell
        // in the later row is skipped, leaving Ann and Rome as that row's two values.
        QTest::newRow("header cells name the columns")
            << QByteArray("<table><thead><tr><th>Name</th><TH>City</TH></tr></thead>"
                          "<tr><td>Ann</td><th>not data</th><td>Rome</td></tr>")
            << 1 << QStringList{"Name", "City"} << QStringList{"Name", "City"}
            << Rows{{"Name", "City"}, {"Ann", "Rome"}};
        // Blanks and line breaks before a cell's text are dropped, but the two blanks after Ann
        // are kept.
        QTest::newRow("leading blanks dropped, trailing kept")
            << header + "<tr>\r\n  <td>\r\n  Ann  </td></tr>" << 2 << QStringList{"Name"}
            << QStringList{"Name", "City"} << Rows{{"Ann  "}};
        // A cell with no closing tag takes in text up to the next closing tag, across the next
        // row's start. One row comes back holding AnnBob and no City cell.
        QTest::newRow("an unclosed cell runs on")
            << header + "<tr><td>Ann<tr><td>Bob</td></tr>" << 2 << QStringList{"Name", "City"}
            << QStringList{"Name", "City"} << Rows{{"AnnBob", "City"}};
        // When two columns share a name, a source picks the first of them, giving 1 and not 2.
        QTest::newRow("names given twice find the first")
            << QByteArray("<table><tr><td>A</td><td>A</td></tr><tr><td>1</td><td>2</td></tr>") << 2
            << QStringList{"A"} << QStringList{"A", "A"} << Rows{{"1"}};
    }
    void htmlRows() {
        QFETCH(QByteArray, html);
        QFETCH(int, first);
        QFETCH(QStringList, sources);
        HtmlTableReader reader;
        const Read read = readAll(reader, write(html), sources, first);
        QTEST(read.names, "names");
        QTEST(read.rows, "rows");
    }

    // Thirty one-cell rows whose first row names the only column 1. Rows 5 through 7 are inclusive
    // and counted from that first row, so exactly the values 5, 6 and 7 come back.
    void htmlRowRange() {
        QByteArray html = "<table>";
        for (int i = 1; i <= 30; ++i)
            html += "<tr><td>" + QByteArray::number(i) + "</td></tr>";
        HtmlTableReader reader;
        const Read read = readAll(reader, write(html), {QStringLiteral("1")}, 5, 7);
        QCOMPARE(read.rows, (Rows{{"5"}, {"6"}, {"7"}}));
    }

    // Each case puts a header row naming column x before the cell under test and reads from row 2,
    // so only that one cell is checked.
    void htmlEncodings_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        const QByteArray cell = "<table><tr><td>x</td></tr><tr><td>";
        QTest::newRow("UTF-8 with a byte-order mark") << "\xEF\xBB\xBF" + cell + "K\xC3\xB8ln"
                                                      << "Køln";
        // Bytes that are not valid UTF-8 and carry no declaration are read as Windows-1252.
        QTest::newRow("not UTF-8: Windows-1252") << cell + "K\xF8ln \x80"
                                                 << "Køln €";
        // A charset named in a meta element decodes the rest of the page.
        QTest::newRow("declared in a meta element")
            << "<meta http-equiv=\"Content-Type\" content=\"text/html; charset=windows-1250\">" + cell +
                   "\x8A"
            << "Š";
        // A meta element that claims UTF-8 is overridden when the bytes are not valid UTF-8, and
        // the Windows-1252 fallback applies.
        QTest::newRow("declared UTF-8 that isn't") << "<meta charset=\"utf-8\">" + cell + "\xE9t\xE9"
                                                   << "été";
        // The QString's UTF-16 code units are copied in host byte order after an FF FE mark, which
        // matches that mark on a little-endian host.
        QByteArray utf16("\xFF\xFE");
        const QString text = QStringLiteral("<table><tr><td>x</td></tr><tr><td>Ωμέγα</td></tr></table>");
        utf16.append(reinterpret_cast<const char*>(text.utf16()), text.size() * 2);
        QTest::newRow("UTF-16 with its mark") << utf16 << "Ωμέγα";
    }
    void htmlEncodings() {
        QFETCH(QByteArray, bytes);
        HtmlTableReader reader;
        const Read read = readAll(reader, write(bytes), {QStringLiteral("x")}, 2);
        // Exactly one data row must come back.
        QCOMPARE(read.rows.size(), 1);
        QTEST(read.rows.at(0).at(0), "expected");
    }

    // Reads a fixture page whose header cells hold commas. Each whole cell text is a column name,
    // and 55 rows follow the header.
    void spreadsheetPage() {
        HtmlTableReader reader;
        const Read read =
            readAll(reader, kstest::fixturePath(QStringLiteral("import/SpreadsheetExport.html")),
                    {QStringLiteral("Last Name,A,10"), QStringLiteral("Phone,A,15")}, 2);
        QCOMPARE(read.names,
                 (QStringList{"Last Name,A,10", "First Name,A,20", "Company,A,30", "Phone,A,15"}));
        QCOMPARE(read.rows.size(), 55);
        QCOMPARE(read.rows.at(0), (QStringList{"Pan", "808-555-0270"}));
    }

    // Cases for XmlPacketReader, with the same columns as the HTML cases.
    void xmlRows_data() {
        QTest::addColumn<QByteArray>("xml");
        QTest::addColumn<int>("first");
        QTest::addColumn<QStringList>("sources");
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<Rows>("rows");
        // A packet head declaring three fields. Names come from FieldName in order, not from
        // DisplayLabel, and Last is a prefix of LastName so exact matching is exercised.
        const QByteArray head =
            "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\">\r\n"
            "<METADATA>\r\n<FIELDS>\r\n<FIELD FieldName=\"Last\" DisplayLabel=\"Last\"/>\r\n"
            "<FIELD FieldName=\"First\"/>\r\n<FIELD FieldName=\"LastName\"/>\r\n</FIELDS>\r\n"
            "</METADATA>\r\n<ROWDATA>\r\n";
        const QByteArray tail = "</ROWDATA>\r\n</DATAPACKET>\r\n";
        const QStringList names{"Last", "First", "LastName"};
        // The second row has no First attribute, so that source comes back as its own text.
        QTest::newRow("three fields, two rows, a missing attribute")
            << head + "<ROW Last=\"Smith\" First=\"Ann\" LastName=\"x\"/>\r\n<ROW Last=\"Jones\"/>\r\n" + tail
            << 1 << QStringList{"Last", "First"} << names << Rows{{"Smith", "Ann"}, {"Jones", "First"}};
        // A source matches a whole attribute name in any case. Last takes last and not LastName,
        // lastname takes LastName, and Name matches nothing. In the second row last is absent, so
        // Last comes back as Last.
        QTest::newRow("whole names, without regard to case")
            << head + "<ROW LastName=\"Long\" last=\"Short\"/>\r\n<ROW LastName=\"Only\"/>\r\n" + tail << 1
            << QStringList{"Last", "lastname", "Name"} << names
            << Rows{{"Short", "Long", "Name"}, {"Last", "Only", "Name"}};
        // Single-quoted values may hold double quotes, and blanks around the equals sign are
        // allowed.
        QTest::newRow("apostrophes, blanks around the equals sign")
            << head + "<ROW Last='O&apos;Brien \"Jr\"' First = \"Ann\"/>\r\n" + tail << 1
            << QStringList{"Last", "First"} << names << Rows{{"O'Brien \"Jr\"", "Ann"}};
        // The literal CR LF inside Last's value is dropped, giving ab, while the numeric
        // references in First become a real CR LF.
        QTest::newRow("line breaks: written ones dropped, references kept")
            << head + "<ROW Last=\"a\r\nb\" First=\"c&#13;&#10;d\"/>\r\n" + tail << 1
            << QStringList{"Last", "First"} << names << Rows{{"ab", "c\r\nd"}};
        // The escaped Last="x" inside First's value must not be taken for an attribute, so Last
        // reads Smith.
        QTest::newRow("a value that looks like an attribute")
            << head + "<ROW First=\"Last=&quot;x&quot;\" Last=\"Smith\"/>\r\n" + tail << 1
            << QStringList{"Last"} << names << Rows{{"Smith"}};
        // ROW elements have no header row, so numbering starts at the first of them, and first at
        // 2 skips that one.
        QTest::newRow("row range and an empty source")
            << head + "<ROW Last=\"1\"/><ROW Last=\"2\"/><ROW Last=\"3\"/>" + tail << 2
            << QStringList{"Last", ""} << names << Rows{{"2", ""}, {"3", ""}};
        // Without a field list the names are empty, but values are still found by attribute name.
        QTest::newRow("no field list") << QByteArray("<ROWDATA><ROW A=\"1\"/></ROWDATA>") << 1
                                       << QStringList{"A"} << QStringList{} << Rows{{"1"}};
    }
    void xmlRows() {
        QFETCH(QByteArray, xml);
        QFETCH(int, first);
        QFETCH(QStringList, sources);
        XmlPacketReader reader;
        const Read read = readAll(reader, write(xml, QStringLiteral("source.xml")), sources, first);
        QTEST(read.names, "names");
        QTEST(read.rows, "rows");
    }

    // The encoding named in the XML declaration decodes the attribute value.
    void xmlEncoding() {
        XmlPacketReader reader;
        const QByteArray xml =
            "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><ROWDATA><ROW A=\"K\xF8ln\"/></ROWDATA>";
        QCOMPARE(readAll(reader, write(xml, QStringLiteral("latin.xml")), {QStringLiteral("A")}).rows,
                 (Rows{{"Køln"}}));
    }

    // This program's own pages and packets give back the values it wrote.
    void roundTrips() {
        // A page laid out like this program's export. The header row's escaped text decodes to the
        // column name R&D <Team>, which must be asked for in its decoded form.
        QByteArray html =
            "<HTML>\r\n<HEAD>\r\n <meta charset=\"utf-8\">\r\n</HEAD>\r\n<BODY>\r\n<Table Border=\"1\" "
            "Cellpadding=\"4\" Cellspacing=\"1\">\r\n  <tr>\r\n    <td class=\"ThRows\">R&amp;D "
            "&lt;Team&gt;</td>\r\n    <td class=\"ThRows\">Notes</td>\r\n  </tr>\r\n";
        // DisplayLabel differs from FieldName here, so a match on the names shows they come from
        // FieldName.
        QByteArray xml =
            "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET Version=\"2.0\">\r\n<METADATA>\r\n"
            "<FIELDS>\r\n<FIELD FieldName=\"Name\" DisplayLabel=\"R&amp;D\" FieldType=\"ftString\" "
            "FieldClass=\"TStringField\"/>\r\n<FIELD FieldName=\"Notes\"/>\r\n</FIELDS>\r\n</METADATA>\r\n"
            "<ROWDATA>\r\n";
        for (int i = 0; i < kAwkward.size(); ++i) {
            const QString& v = kAwkward.at(i);
            // Each value is paired with the one three places on, wrapping at the end. With nine
            // values, i = 2 pairs with the empty value at index 5, and i = 6 wraps round to index
            // 0.
            const QString other = kAwkward.at((i + 3) % kAwkward.size());
            html += "  <tr>\r\n    <td class=\"TrOdd\">" + escapeHtml(v).toUtf8() +
                    "</td>\r\n    <td class=\"TrOdd\">" + escapeHtml(other).toUtf8() + "</td>\r\n  </tr>\r\n";
            xml += "<ROW Name=\"" + escapeXml(v).toUtf8() + "\" Notes=\"" + escapeXml(other).toUtf8() +
                   "\"/>\r\n";
        }
        html += "</Table>\r\n</BODY>\r\n</HTML>\r\n";
        xml += "</ROWDATA>\r\n</DATAPACKET>\r\n";
        Rows expected;
        for (int i = 0; i < kAwkward.size(); ++i)
            expected << QStringList{kAwkward.at(i), kAwkward.at((i + 3) % kAwkward.size())};

        // The page is read from row 2 to skip its header row, while the packet has no header row
        // and starts at row 1.
        HtmlTableReader html_;
        const Read fromHtml =
            readAll(html_, write(html), {QStringLiteral("R&D <Team>"), QStringLiteral("Notes")}, 2);
        QCOMPARE(fromHtml.names, (QStringList{"R&D <Team>", "Notes"}));
        QCOMPARE(fromHtml.rows, expected);
        XmlPacketReader xml_;
        const Read fromXml = readAll(xml_, write(xml, QStringLiteral("packet.xml")),
                                     {QStringLiteral("Name"), QStringLiteral("Notes")});
        QCOMPARE(fromXml.names, (QStringList{"Name", "Notes"}));
        QCOMPARE(fromXml.rows, expected);
    }

    // Inputs each reader must refuse, with text its error must contain.
    void failures_data() {
        QTest::addColumn<bool>("xml");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("reason");
        QTest::newRow("html: no table")
            << false << QByteArray("just text, <b>no table</b>") << "holds no HTML table";
        // Binary bytes that are not markup must also be refused as holding no table.
        QTest::newRow("html: a table file")
            << false << QByteArray("\x03\x05\x07\x0d\0\0\0", 7) << "holds no HTML table";
        QTest::newRow("xml: no packet")
            << true << QByteArray("<?xml version=\"1.0\"?><a><b/></a>") << "holds no XML data packet";
    }
    void failures() {
        QFETCH(bool, xml);
        QFETCH(QByteArray, bytes);
        QFETCH(QString, reason);
        // One reader of the chosen kind serves both opens, so a failed open is followed by another
        // open on the same object.
        std::unique_ptr<SourceReader> reader;
        if (xml)
            reader = std::make_unique<XmlPacketReader>();
        else
            reader = std::make_unique<HtmlTableReader>();
        ImportSettings s;
        s.sourceFileName = write(bytes, QStringLiteral("wrong.bin"));
        QVERIFY(!reader->open(s));
        QVERIFY2(reader->errorText().contains(reason), qPrintable(reader->errorText()));
        // A file that does not exist must fail to open with an error that names the file.
        s.sourceFileName = m_dir.filePath(QStringLiteral("gone.html"));
        QVERIFY(!reader->open(s));
        QVERIFY(reader->errorText().contains(QStringLiteral("gone.html")));
    }
    // Pages given back behind a reader are read again from the file when it turns back.
    void releasedPagesReadAgain() {
        // One mebibyte of a 23-byte repeating pattern. Since 4096 is not a multiple of 23,
        // neighbouring pages differ, and a page read back from the wrong place fails the
        // comparison.
        QByteArray bytes(1 << 20, Qt::Uninitialized);
        for (int i = 0; i < bytes.size(); ++i)
            bytes[i] = char('a' + i % 23);
        SourceFile file;
        QVERIFY(file.open(write(bytes, QStringLiteral("pages.bin"))));
        const char* begin = file.bytes().data();
        // Releasing the pages before a point deep in the file must still leave bytes() equal to
        // the whole file.
        file.releaseBefore(begin + 700000, 4096);
        QCOMPARE(file.bytes(), QByteArrayView(bytes));
        file.releaseBefore(begin + 1000, 4096); // turned back to the start
        file.releaseBefore(begin + bytes.size(), 4096);
        file.releaseBefore(nullptr, 4096); // not a place in the file: ignored
        QCOMPARE(file.bytes(), QByteArrayView(bytes));
    }
    // The encoding check walks a large file in pieces: a character cut by a piece's end is still
    // one character, a stray byte past the first piece still makes the file Windows-1252, and the
    // walk reports its progress up to the end.
    void encodingCheckInPieces() {
        // A piece is 16 MiB, and the buffer is one piece plus 4096 bytes.
        const qsizetype piece = qsizetype(16) << 20;
        QByteArray bytes(piece + 4096, 'a');
        bytes.replace(piece - 1, 3, "\xE2\x82\xAC"); // "€" across the first piece's end
        QByteArray converted;
        QList<const char*> walked;
        const auto note = [&](const char* at) { walked << at; };
        // note records each position the walk reports. The checks that follow need at least two
        // reports, in order, with the last at the buffer's end.
        QVERIFY(MarkupCodec::detect(bytes, "charset", converted, note).isUtf8());
        QVERIFY(walked.size() >= 2);
        QVERIFY(std::is_sorted(walked.begin(), walked.end()));
        QCOMPARE(walked.last(), bytes.constData() + bytes.size());
        // The lone byte is followed by 'a', so it cannot start a valid UTF-8 sequence, and the
        // whole buffer is judged not UTF-8.
        bytes[piece + 100] = char(0xE9); // a lone "é" in Windows-1252
        QVERIFY(!MarkupCodec::detect(bytes, "charset", converted, note).isUtf8());
    }
};

QTEST_GUILESS_MAIN(TestMarkupReaders)
#include "tst_markupreaders.moc"
