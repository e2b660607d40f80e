// Export figures on generated contacts: the export writers over the whole contact table beside the
// sqlite3 shell writing the same 20 fields as CSV.
#include "bench/BenchUtil.h"
#include "bench/ContactGenerator.h"
#include "export/engine/ClipboardWriter.h"
#include "export/engine/CsvWriter.h"
#include "export/engine/DbfWriter.h"
#include "export/engine/DifWriter.h"
#include "export/engine/FixedWidthTextWriter.h"
#include "export/engine/HtmlWriter.h"
#include "export/engine/LatexWriter.h"
#include "export/engine/RtfWriter.h"
#include "export/engine/SqlWriter.h"
#include "export/engine/SylkWriter.h"
#include "export/engine/WordWriter.h"
#include "export/engine/XmlPacketWriter.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>

using namespace ks;
using namespace ks::bench;

namespace {

QString sqlName(const QString& field) {
    return QLatin1Char('"') + field + QLatin1Char('"');
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const int n = contactCount(argc, argv);
    // Further arguments name the kinds to measure (csv, sql, clipboard, ...); none: every kind.
    QStringList only;
    for (int i = 2; i < argc; ++i)
        only << QString::fromLocal8Bit(argv[i]);
    auto wanted = [&only](const QString& kind) { return only.isEmpty() || only.contains(kind); };
    QTemporaryDir dir;
    ContactGenerator::fillTable(dir.path(), n);
    const QString peerDb = dir.filePath(QStringLiteral("peer.db"));
    QFile::copy(dir.filePath(Contact::TableFile), peerDb);

    Connection conn(dir.path());
    Cursor c(conn, Contact::TableFile);
    c.open();
    const QStringList fields = Contact::scanFieldNames();

    // The peer: the shell's own CSV output of the same fields into a file.
    QStringList columns;
    for (const QString& f : fields)
        columns << sqlName(f);
    const QString peerOut = dir.filePath(QStringLiteral("peer.csv"));
    const double peer = sqliteMedian(
        3, peerDb, QStringLiteral("SELECT %1 FROM Kestrum95;").arg(columns.join(QLatin1Char(','))),
        QStringLiteral(".mode csv\n.headers on\n.output %1").arg(peerOut));
    report(QStringLiteral("sqlite_export_csv"), peer, QStringLiteral("s"));

    // The floor under every writer: the cursor walking the table and reading the 20 fields.
    const double read = medianSeconds(3, [&] {
        c.disableControls();
        qint64 chars = 0;
        for (c.first(); !c.eof(); c.next())
            for (int f = 0; f < fields.size(); ++f)
                chars += c.value(f).toString().size();
        c.enableControls();
        if (chars < 0)
            qFatal("negative size");
    });
    report(QStringLiteral("cursor_read_all"), read, QStringLiteral("s"));
    reportRatio(QStringLiteral("cursor_read_all_vs_sqlite"), read, peer);

    // Thirteen kinds at a million contacts take many minutes each way: beyond 100,000 each kind is
    // timed once (export_kind_runs), the shell's export above still three times.
    const int kindRuns = n > 100000 ? 1 : 3;
    report(QStringLiteral("export_kind_runs"), kindRuns, QStringLiteral("runs"));
    auto text = std::make_unique<FixedWidthTextWriter>();
    text->options().spacing = 1; // one blank between columns, as the earlier figures were taken
    const struct {
        const char* name;
        std::unique_ptr<ExportWriter> writer;
    } kinds[] = {{"csv", std::make_unique<CsvWriter>()},   {"txt", std::move(text)},
                 {"dif", std::make_unique<DifWriter>()},   {"sylk", std::make_unique<SylkWriter>()},
                 {"html", std::make_unique<HtmlWriter>()}, {"xml", std::make_unique<XmlPacketWriter>()},
                 {"rtf", std::make_unique<RtfWriter>()},   {"doc", std::make_unique<WordWriter>()},
                 {"dbf", std::make_unique<DbfWriter>()},   {"sql", std::make_unique<SqlWriter>()},
                 {"tex", std::make_unique<LatexWriter>()}};
    for (const auto& kind : kinds) {
        if (!wanted(QLatin1String(kind.name)))
            continue;
        ExportWriter& writer = *kind.writer;
        writer.setDataset(&c);
        writer.setExportedFields(fields);
        writer.setFileName(dir.filePath(QStringLiteral("out.") + QLatin1String(kind.name)));
        int records = 0;
        writer.onRecordExported = [&records](ExportWriter&, int) { ++records; };
        const double t = medianSeconds(
            kindRuns, [&] { writer.execute(); }, [&] { records = 0; });
        if (records != n)
            qFatal("%s exported %d of %d contacts", kind.name, records, n);
        const QString name = QStringLiteral("export_") + QLatin1String(kind.name);
        report(name, t, QStringLiteral("s"));
        reportRatio(name + QStringLiteral("_vs_sqlite"), t, peer);
    }
    report(QStringLiteral("export_peak_memory"), peakMemoryMb(), QStringLiteral("MB"));

    if (!wanted(QStringLiteral("clipboard")))
        return 0;
    // The clipboard, without a desktop: the text goes to a sink that keeps its length. First the
    // separated form, the one a new user gets, then the columns.
    ClipboardWriter clip;
    clip.setDataset(&c);
    clip.setExportedFields(fields);
    qsizetype clipBytes = 0;
    clip.setTextSink([&clipBytes](const QByteArray& clipText) { clipBytes = clipText.size(); });
    const double ts = medianSeconds(kindRuns, [&] { clip.execute(); });
    if (clipBytes == 0)
        qFatal("the clipboard got no text");
    report(QStringLiteral("export_clipboard_separated"), ts, QStringLiteral("s"));
    report(QStringLiteral("export_clipboard_separated_text"), double(clipBytes) / 1e6, QStringLiteral("MB"));
    reportRatio(QStringLiteral("export_clipboard_separated_vs_sqlite"), ts, peer);
    report(QStringLiteral("export_peak_memory_with_clipboard_separated"), peakMemoryMb(),
           QStringLiteral("MB"));

    clip.options().form = ClipboardWriter::Form::Fixed;
    qsizetype clipChars = 0;
    clip.setTextSink([&clipChars](const QByteArray& clipText) { clipChars = clipText.size(); });
    const double tc = medianSeconds(kindRuns, [&] { clip.execute(); });
    if (clipChars == 0)
        qFatal("the clipboard got no text");
    report(QStringLiteral("export_clipboard"), tc, QStringLiteral("s"));
    report(QStringLiteral("export_clipboard_text"), double(clipChars) / 1e6, QStringLiteral("MB"));
    reportRatio(QStringLiteral("export_clipboard_vs_sqlite"), tc, peer);
    report(QStringLiteral("export_peak_memory_with_clipboard"), peakMemoryMb(), QStringLiteral("MB"));
    return 0;
}
