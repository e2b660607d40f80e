// Import figures on generated contacts: a CSV imported into an empty contact table, a restore of
// the backup over the full table, and the backup itself, each beside the sqlite3 shell doing the
// same work (.import into a table with the same unique index, and a CSV export); the CSV import also
// with the search index in place, beside the shell's .import with an FTS5 table kept by triggers. Then the
// same contacts as an HTML page and an XML data packet (as the program exports them) and as a dBase table,
// each imported beside the CSV import of this run, and the wizard's preview of each.
#include "bench/BenchUtil.h"
#include "bench/ContactGenerator.h"
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "contacts/backup/ContactBackup.h"
#include "export/engine/CsvWriter.h"
#include "import/engine/DBaseTableReader.h"
#include "import/engine/HtmlTableReader.h"
#include "import/engine/ImportJob.h"
#include "import/engine/SourcePreview.h"
#include "import/engine/TextFileReader.h"
#include "import/engine/XmlPacketReader.h"
#include "store/ContactSchema.h"
#include "store/SearchIndexCatchUp.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSaveFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdio>
#include <memory>

using namespace ks;
using namespace ks::bench;

namespace {

bool runSqlite(const QString& db, const QString& script) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db});
    if (!p.waitForStarted())
        return false;
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

// The peer's table: the 20 contact columns and the row key's unique index, or every index of the
// contact table.
QString peerTableSql(bool allIndexes = false) {
    QStringList cols;
    for (const QString& f : Contact::scanFieldNames())
        cols << QStringLiteral("\"%1\" TEXT").arg(f);
    QString sql =
        QStringLiteral("DROP TABLE IF EXISTS t;\nCREATE TABLE t(%1);\n").arg(cols.join(QLatin1Char(',')));
    int n = 0;
    for (const IndexDef& d : Contact::indexes()) {
        if (!allIndexes && !d.unique)
            continue;
        QStringList terms;
        for (const QString& f : d.fields)
            terms << QLatin1Char('"') + f + QLatin1Char('"') +
                         (d.descending ? QStringLiteral(" DESC") : QString());
        sql += QStringLiteral("CREATE %1INDEX i%2 ON t(%3);\n")
                   .arg(d.unique ? QStringLiteral("UNIQUE ") : QString())
                   .arg(++n)
                   .arg(terms.join(QLatin1Char(',')));
    }
    return sql;
}

// The generated CSV imported into the contact table in one mode, keyed on `keys` where it needs keys;
// `firstMapping` leaves out the mapping lines before it (the row key's, for an update by another key).
ImportCounters importCsv(Cursor& table, const QString& csv, ImportMode mode, const QString& keys = QString(),
                         int firstMapping = 0) {
    ImportJob job(std::make_unique<TextFileReader>());
    job.setDataSet(&table);
    ImportSettings& s = job.settings();
    s.sourceFileName = csv;
    s.setFieldDelimiter(FieldDelimiter::Comma);
    s.setTextQualifier(TextQualifier::DoubleQuote);
    s.rowFirst = 2;
    s.mode = mode;
    s.datasetKeys = keys;
    s.mappings = ContactBackup::restoreMappings().mid(firstMapping);
    job.setAnimatedStatus(false);
    job.setOptions({});
    job.execute();
    return job.counters();
}

// The peer's text search: a trigram FTS5 table of the same kind as the program's search index
// (external content, no positions) over the 20 columns joined, kept in step by triggers.
QString peerTextIndexSql() {
    const auto joined = [](const char* row) {
        QStringList parts;
        for (const QString& f : Contact::scanFieldNames())
            parts << QStringLiteral("coalesce(%1.\"%2\",'')").arg(QLatin1String(row), f);
        return parts.join(QStringLiteral(" || char(31) || "));
    };
    return QStringLiteral("CREATE VIEW tv AS SELECT rowid AS id, %1 AS x FROM t;\n"
                          "CREATE VIRTUAL TABLE f USING fts5(x, content='tv', content_rowid='id', "
                          "tokenize='trigram case_sensitive 1', detail=none);\n"
                          "CREATE TRIGGER fa AFTER INSERT ON t BEGIN INSERT INTO f(rowid, x) VALUES "
                          "(new.rowid, %2); END;\n"
                          "CREATE TRIGGER fd AFTER DELETE ON t BEGIN INSERT INTO f(f, rowid, x) VALUES "
                          "('delete', old.rowid, "
                          "%3); END;\n"
                          "CREATE TRIGGER fu AFTER UPDATE ON t BEGIN INSERT INTO f(f, rowid, x) VALUES "
                          "('delete', old.rowid, "
                          "%3); INSERT INTO f(rowid, x) VALUES (new.rowid, %2); END;\n")
        .arg(joined("t"), joined("new"), joined("old"));
}

// A fresh, empty contact table for each run, in a folder of its own; with the search index as the
// program keeps it, when asked.
struct Book {
    explicit Book(const QString& dir, bool withTextIndex = false) : root(dir), textIndex(withTextIndex) {}
    void fresh() {
        table.reset();
        conn.reset();
        const QString sub = QDir(root).filePath(QStringLiteral("run%1").arg(++runs));
        QDir().mkpath(sub);
        conn = std::make_unique<Connection>(sub);
        conn->createTable(Contact::TableFile, Contact::fields(), Contact::indexes());
        table = std::make_unique<Cursor>(*conn, Contact::TableFile);
        table->open();
        if (textIndex)
            table->table()->enableTextIndex();
    }
    QString root;
    bool textIndex = false;
    int runs = 0;
    std::unique_ptr<Connection> conn;
    std::unique_ptr<Cursor> table;
};

// The contacts as the program's HTML export writes them: a header row of captions, "&nbsp" for
// empty values, "<br>" for line breaks.
QString htmlText(QString v) {
    if (v.isEmpty())
        return QStringLiteral("&nbsp");
    v.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    v.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return v.replace(QStringLiteral("\r\n"), QStringLiteral("<br>"));
}

QString xmlText(QString v) {
    v.replace(QLatin1Char('&'), QStringLiteral("&amp;")).replace(QLatin1Char('"'), QStringLiteral("&quot;"));
    v.replace(QLatin1Char('<'), QStringLiteral("&lt;")).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
    return v.replace(QLatin1Char('\r'), QStringLiteral("&#13;"))
        .replace(QLatin1Char('\n'), QStringLiteral("&#10;"));
}

bool writeMarkup(const QString& path, int count, bool html) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    const QStringList names = Contact::scanFieldNames();
    QByteArray out;
    if (html) {
        out += "<HTML>\r\n<HEAD>\r\n <meta charset=\"utf-8\">\r\n</HEAD>\r\n<BODY>\r\n<Table "
               "Border=\"1\">\r\n  <tr>\r\n";
        for (const QString& n : names)
            out += "    <td class=\"ThRows\">" + htmlText(n).toUtf8() + "</td>\r\n";
        out += "  </tr>\r\n";
    } else {
        out += "<?xml version=\"1.0\" standalone=\"yes\"?>\r\n<DATAPACKET "
               "Version=\"2.0\">\r\n<METADATA>\r\n<FIELDS>\r\n";
        for (const QString& n : names)
            out += "<FIELD FieldName=\"" + QString(n).remove(QLatin1Char(' ')).toUtf8() + "\"/>\r\n";
        out += "</FIELDS>\r\n</METADATA>\r\n<ROWDATA>\r\n";
    }
    ContactGenerator gen;
    for (int i = 0; i < count; ++i) {
        const QStringList c = gen.contact(i);
        if (html) {
            out += "  <tr>\r\n";
            for (const QString& v : c)
                out += (i % 2 ? "    <td class=\"TrRows\">" : "    <td class=\"TrOdd\">") +
                       htmlText(v).toUtf8() + "</td>\r\n";
            out += "  </tr>\r\n";
        } else {
            out += "<ROW";
            for (int f = 0; f < c.size(); ++f)
                out += ' ' + QString(names.at(f)).remove(QLatin1Char(' ')).toUtf8() + "=\"" +
                       xmlText(c.at(f)).toUtf8() + '"';
            out += "/>\r\n";
        }
        if (out.size() > (1 << 20)) {
            file.write(out);
            out.clear();
        }
    }
    out += html ? "</Table>\r\n</BODY>\r\n</HTML>\r\n" : "</ROWDATA>\r\n</DATAPACKET>\r\n";
    file.write(out);
    return file.commit();
}

// A dBase III table of the contacts: character fields as wide as their longest value (at most 254),
// named by the first 10 characters of the field names, in Windows-1252. The contacts are generated
// twice, once for the widths and once for the rows, so that a million of them are never all held.
bool writeDbf(const QString& path, int count, QStringList& fieldNames) {
    const QStringList names = Contact::scanFieldNames();
    QList<int> widths(names.size(), 1);
    {
        ContactGenerator gen;
        for (int i = 0; i < count; ++i) {
            const QStringList c = gen.contact(i);
            for (qsizetype f = 0; f < c.size(); ++f)
                widths[f] = qMax(widths.at(f), int(qMin<qsizetype>(c.at(f).toLatin1().size(), 254)));
        }
    }
    int recordLength = 1;
    for (int w : widths)
        recordLength += w;
    QByteArray out(32, '\0');
    out[0] = 0x03;
    qToLittleEndian<quint32>(quint32(count), out.data() + 4);
    qToLittleEndian<quint16>(quint16(32 + 32 * names.size() + 1), out.data() + 8);
    qToLittleEndian<quint16>(quint16(recordLength), out.data() + 10);
    out[29] = 0x03;
    fieldNames.clear();
    for (int f = 0; f < names.size(); ++f) {
        QByteArray d(32, '\0');
        const QByteArray name = names.at(f).left(10).toLatin1();
        fieldNames << QString::fromLatin1(name);
        d.replace(0, name.size(), name);
        d[11] = 'C';
        d[16] = char(widths.at(f));
        out += d;
    }
    out += '\x0D';
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    ContactGenerator gen;
    for (int i = 0; i < count; ++i) {
        out += ' ';
        const QStringList c = gen.contact(i);
        for (int f = 0; f < c.size(); ++f)
            out += c.at(f).toLatin1().left(254).leftJustified(widths.at(f), ' ');
        if (out.size() > (1 << 20)) {
            if (file.write(out) != out.size())
                return false;
            out.clear();
        }
    }
    out += '\x1A';
    return file.write(out) == out.size() && file.commit();
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = contactCount(argc, argv);
    QTemporaryDir dir;
    setProgramDirectory(dir.path());
    ScriptedPrompt::installNew();
    const QString csv = QDir(dir.path()).filePath(QStringLiteral("contacts.csv"));
    if (!ContactGenerator::writeCsv(csv, n)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(csv));
        return 1;
    }
    const QString peerDb = QDir(dir.path()).filePath(QStringLiteral("peer.db"));
    const int runs = 3;
    // The shell's import with six indexes, the other sources and the update by e-mail take minutes
    // each at a million contacts: beyond 100,000 they are timed once (import_other_sources_runs).
    const int otherRuns = n > 100000 ? 1 : runs;

    // Import in append mode into an empty table.
    Book book(dir.path());
    ImportCounters counters;
    const double ours = medianSeconds(
        runs, [&] { counters = importCsv(*book.table, csv, ImportMode::Append); }, [&] { book.fresh(); });
    if (counters.added != n)
        std::fprintf(stderr, "import added %d of %d\n", counters.added, n);
    const QString peerImport = QStringLiteral(".import --csv --skip 1 %1 t\n").arg(csv);
    const double peer = medianSeconds(
        runs, [&] { runSqlite(peerDb, peerImport); }, [&] { runSqlite(peerDb, peerTableSql()); });
    // The contact table carries six indexes; the same import with all of them, for scale.
    const QString peerDb6 = QDir(dir.path()).filePath(QStringLiteral("peer6.db"));
    const double peer6 = medianSeconds(
        otherRuns, [&] { runSqlite(peerDb6, peerImport); }, [&] { runSqlite(peerDb6, peerTableSql(true)); });
    report(QStringLiteral("import_append"), ours, QStringLiteral("s"));
    report(QStringLiteral("import_append_sqlite_six_indexes"), peer6, QStringLiteral("s"));
    reportRatio(QStringLiteral("import_append_vs_sqlite_six_indexes"), ours, peer6);
    report(QStringLiteral("import_append_sqlite"), peer, QStringLiteral("s"));
    reportRatio(QStringLiteral("import_append_vs_sqlite"), ours, peer);

    // The same import with the search index in place, beside the shell's .import into its table
    // with an FTS5 table kept by triggers (timed once beyond 100,000 contacts; the shell's always
    // once, as it takes ten times its plain import: each row's trigger writes to FTS5 on its own).
    {
        const QString dropPeerTextIndex = QStringLiteral(
            "DROP TRIGGER IF EXISTS fa;\nDROP TRIGGER IF EXISTS fd;\nDROP TRIGGER IF EXISTS fu;\n"
            "DROP VIEW IF EXISTS tv;\nDROP TABLE IF EXISTS f;\n");
        Book indexed(QDir(dir.path()).filePath(QStringLiteral("indexed")), true);
        const double withIndex = medianSeconds(
            otherRuns, [&] { counters = importCsv(*indexed.table, csv, ImportMode::Append); },
            [&] { indexed.fresh(); });
        if (counters.added != n)
            std::fprintf(stderr, "import with the search index added %d of %d\n", counters.added, n);
        const double peerFts = medianSeconds(
            1, [&] { runSqlite(peerDb, peerImport); },
            [&] { runSqlite(peerDb, dropPeerTextIndex + peerTableSql() + peerTextIndexSql()); });
        runSqlite(peerDb, dropPeerTextIndex); // its rows stay for the figures below
        // Rows appended in bulk wait outside the index: the program folds them in while idle.
        const auto table = indexed.table->table();
        const double foldIn = medianSeconds(1, [&] {
            while (table->foldWaitingIntoTextIndex(SearchIndexCatchUp::StepRows)) {
            }
        });
        report(QStringLiteral("import_append_with_search_index"), withIndex, QStringLiteral("s"));
        report(QStringLiteral("import_search_index_cost"), withIndex - ours, QStringLiteral("s"));
        report(QStringLiteral("import_search_index_folded_in_later"), foldIn, QStringLiteral("s"));
        reportRatio(QStringLiteral("import_append_with_search_index_vs_sqlite"), withIndex, peer);
        report(QStringLiteral("import_append_sqlite_with_fts5"), peerFts, QStringLiteral("s"));
        report(QStringLiteral("import_sqlite_fts5_cost"), peerFts - peer, QStringLiteral("s"));
        reportRatio(QStringLiteral("import_append_with_search_index_vs_sqlite_with_fts5"), withIndex,
                    peerFts);
    }

    // The backup of the full table, beside the shell's CSV export in the same order.
    Cursor aux(*book.conn, Contact::TableFile);
    aux.setFieldNames(Contact::scanFieldNames());
    aux.open();
    int written = 0;
    const double backup = medianSeconds(runs, [&] {
        CsvWriter writer;
        written = ContactBackup::backup(writer, aux, ContactBackup::fileName());
    });
    if (written != n)
        std::fprintf(stderr, "backup wrote %d of %d\n", written, n);
    const QString peerOut = QDir(dir.path()).filePath(QStringLiteral("peer.csv"));
    const QString peerExport =
        QStringLiteral(
            ".headers on\n.mode csv\n.separator ;\n.output %1\n"
            "SELECT * FROM t ORDER BY \"Business or Last Name\", \"First Name\", \"Home Phone\";\n.output\n")
            .arg(peerOut);
    const double backupPeer = medianSeconds(runs, [&] { runSqlite(peerDb, peerExport); });
    report(QStringLiteral("backup"), backup, QStringLiteral("s"));
    report(QStringLiteral("backup_sqlite_csv"), backupPeer, QStringLiteral("s"));
    reportRatio(QStringLiteral("backup_vs_sqlite"), backup, backupPeer);

    // The restore over the full table: every row found and updated. First over the same data (no
    // field differs), then after every contact's category changed (a field under three indexes).
    auto restoreOnce = [&] {
        ImportJob job;
        ContactBackup::configureRestore(job, *book.table, ContactBackup::fileName());
        job.setAnimatedStatus(false);
        job.setOptions({});
        job.execute();
        counters = job.counters();
        if (counters.updated != n)
            std::fprintf(stderr, "restore updated %d of %d (added %d, errors %d)\n", counters.updated, n,
                         counters.added, counters.errors);
    };
    const double restore = medianSeconds(runs, restoreOnce);
    report(QStringLiteral("restore"), restore, QStringLiteral("s"));
    reportRatio(QStringLiteral("restore_vs_sqlite_import"), restore, peer);
    const double restoreChanged = medianSeconds(runs, restoreOnce, [&] {
        book.table->table()->setFieldForAll(Contact::Category, QStringLiteral("Changed"));
    });
    report(QStringLiteral("restore_after_changes"), restoreChanged, QStringLiteral("s"));
    reportRatio(QStringLiteral("restore_after_changes_vs_sqlite_import"), restoreChanged, peer);

    // The peak so far, so that the sources below show their own share.
    report(QStringLiteral("import_peak_memory_before_other_sources"), peakMemoryMb(), QStringLiteral("MB"));

    // The same contacts from a page, a packet and a table, beside this run's CSV import.
    const QString html = QDir(dir.path()).filePath(QStringLiteral("contacts.html"));
    const QString xml = QDir(dir.path()).filePath(QStringLiteral("contacts.xml"));
    const QString dbf = QDir(dir.path()).filePath(QStringLiteral("contacts.dbf"));
    QStringList dbfNames;
    if (!writeMarkup(html, n, true) || !writeMarkup(xml, n, false) || !writeDbf(dbf, n, dbfNames)) {
        std::fprintf(stderr, "cannot write the sources\n");
        return 1;
    }
    struct Source {
        const char* name;
        QString file;
        std::function<std::unique_ptr<SourceReader>()> reader;
        QStringList sources;
        int rowFirst;
    };
    const QStringList names = Contact::scanFieldNames();
    QStringList xmlNames;
    for (const QString& f : names)
        xmlNames << QString(f).remove(QLatin1Char(' '));
    const QList<Source> sources{
        {"html", html, [] { return std::make_unique<HtmlTableReader>(); }, names, 2},
        {"xml", xml, [] { return std::make_unique<XmlPacketReader>(); }, xmlNames, 1},
        {"dbase", dbf, [] { return std::make_unique<DBaseTableReader>(); }, dbfNames, 1},
    };
    for (const Source& source : sources) {
        const double seconds = medianSeconds(
            otherRuns,
            [&] {
                ImportJob job(source.reader());
                job.setDataSet(book.table.get());
                ImportSettings& s = job.settings();
                s.sourceFileName = source.file;
                s.rowFirst = source.rowFirst;
                for (int f = 0; f < names.size(); ++f)
                    s.mappings << names.at(f) + QStringLiteral(" = ") + source.sources.at(f);
                job.setAnimatedStatus(false);
                job.setOptions({});
                job.execute();
                counters = job.counters();
            },
            [&] { book.fresh(); });
        if (counters.added != n)
            std::fprintf(stderr, "%s import added %d of %d\n", source.name, counters.added, n);
        const QString name = QStringLiteral("import_%1").arg(QLatin1String(source.name));
        report(name, seconds, QStringLiteral("s"));
        reportRatio(name + QStringLiteral("_vs_csv"), seconds, ours);
        report(QStringLiteral("import_peak_memory_after_%1").arg(QLatin1String(source.name)), peakMemoryMb(),
               QStringLiteral("MB"));

        ImportSettings preview;
        preview.sourceFileName = source.file;
        preview.rowFirst = source.rowFirst;
        int rows = 0;
        const double previewSeconds = medianSeconds(otherRuns, [&] {
            const std::unique_ptr<SourceReader> reader = source.reader();
            rows = int(SourcePreview::values(*reader, preview, source.sources).size());
        });
        if (rows != SourcePreview::kRows - source.rowFirst + 1)
            std::fprintf(stderr, "%s preview showed %d rows\n", source.name, rows);
        report(QStringLiteral("preview_%1").arg(QLatin1String(source.name)), previewSeconds,
               QStringLiteral("s"));
    }
    // An update keyed on E-Mail, a field no index serves: every row of the CSV looked up in the full
    // table (after every category changed, so the rows are written too). The peer imports the CSV
    // into a scratch table and updates from it with one joined statement.
    // The table last filled went through Windows-1252 (the dBase table), which changed some
    // addresses: the update runs over the CSV's own contacts, so that every row finds its own.
    book.fresh();
    importCsv(*book.table, csv, ImportMode::Append);
    auto updateByMail = [&] {
        // Generated addresses repeat, so the row key is left alone: rewriting it would collide.
        const ImportCounters c = importCsv(*book.table, csv, ImportMode::Update, Contact::EMail, 3);
        if (c.updated != n)
            std::fprintf(stderr, "update by e-mail updated %d of %d (errors %d)\n", c.updated, n, c.errors);
    };
    const double byMail = medianSeconds(otherRuns, updateByMail, [&] {
        book.table->table()->setFieldForAll(Contact::Category, QStringLiteral("Changed"));
    });
    QStringList scratchCols;
    for (const QString& f : Contact::scanFieldNames())
        scratchCols << QStringLiteral("\"%1\" TEXT").arg(f);
    const QString peerUpdate =
        QStringLiteral(
            "DROP TABLE IF EXISTS u;\nCREATE TABLE u(%1);\n.import --csv --skip 1 %2 u\n"
            "UPDATE t SET \"Category\" = u.\"Category\" FROM u WHERE t.\"E-Mail\" = u.\"E-Mail\";\n")
            .arg(scratchCols.join(QLatin1Char(',')), csv);
    const double byMailPeer = medianSeconds(otherRuns, [&] { runSqlite(peerDb, peerUpdate); });
    report(QStringLiteral("import_update_by_email"), byMail, QStringLiteral("s"));
    report(QStringLiteral("import_update_by_email_sqlite"), byMailPeer, QStringLiteral("s"));
    reportRatio(QStringLiteral("import_update_by_email_vs_sqlite"), byMail, byMailPeer);
    report(QStringLiteral("import_other_sources_runs"), otherRuns, QStringLiteral("runs"));
    report(QStringLiteral("import_peak_memory"), peakMemoryMb(), QStringLiteral("MB"));
    return 0;
}
