// kestrum-tool export: the contact table (or one category) written by the export dialog's writers.
#include "tool/ToolCommand.h"

#include "common/IniFile.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportOptionsFile.h"
#include "export/engine/ExportRegistry.h"
#include "export/engine/ExportValueFormats.h"
#include "export/engine/ExportWriter.h"
#include "export/engine/FixedWidthTextWriter.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace ks::tool {

namespace {

// The kinds the tool can write: those with a writer that write a file.
QList<const ExportKind*> fileKinds() {
    QList<const ExportKind*> out;
    for (const ExportKind* k : ExportRegistry::instance().kinds())
        if (k->writesFile)
            out << k;
    return out;
}

QString kindNames() {
    QStringList names;
    for (const ExportKind* k : fileKinds())
        names << k->name;
    return names.join(QLatin1Char(' '));
}

const ExportKind* fileKind(const ExportKind* k) {
    return k && k->writesFile ? k : nullptr;
}

// What an options file of the export dialog says: kind, formats, fields.
struct Options {
    const ExportKind* kind = nullptr;
    ExportValueFormats formats = ExportValueFormats::program();
    QStringList fields; // display labels of the exported fields; empty: the default set
};

// `kindGiven`: --kind overrides the file's kind, which is then not even looked at.
Options readOptions(const QString& path, const Cursor& cursor, bool kindGiven) {
    if (!QFileInfo(path).isFile() || !QFileInfo(path).isReadable())
        throw ToolError(
            ExitStatus::Failed,
            QStringLiteral("Cannot read the options file \"%1\".").arg(QDir::toNativeSeparators(path)));
    Options o;
    ExportOptionsFile::Values v;
    v.setFormats(o.formats);
    for (int field = 0; field < cursor.fieldCount(); ++field)
        v.fieldLabels << cursor.fieldDef(field).displayName();
    ExportOptionsFile::load(path, ExportOptionsGroup::Formats | ExportOptionsGroup::Fields, v);
    // The kind only when the file names one: a missing key must not read as the first kind.
    const IniFile ini(path);
    if (!kindGiven && !ini.readString(QStringLiteral("General"), QStringLiteral("ExportType")).isEmpty()) {
        const int number = ini.readInteger(QStringLiteral("General"), QStringLiteral("ExportType"), -1);
        o.kind = fileKind(ExportRegistry::instance().kind(number));
        if (!o.kind)
            throw ToolError(ExitStatus::Failed,
                            QStringLiteral("The options file names the kind \"%1\", which kestrum-tool can't "
                                           "write; give --kind (%2).")
                                .arg(ExportRegistry::captionOf(number).isEmpty()
                                         ? QString::number(number)
                                         : ExportRegistry::captionOf(number),
                                     kindNames()));
    }
    for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
        o.formats.setFormat(ExportValueFormats::ValueType(i), v.formats[i]);
    for (int i = 0; i < v.fieldLabels.size(); ++i)
        if (v.fieldExported.value(i))
            o.fields << v.fieldLabels.at(i);
    return o;
}

void runExport(const ToolArgs& args) {
    const ExportKind* kind = nullptr;
    if (args.has(QStringLiteral("kind"))) {
        kind = fileKind(ExportRegistry::instance().kindByName(args.value(QStringLiteral("kind"))));
        if (!kind)
            throw ToolError(ExitStatus::Usage, QStringLiteral("export: unknown kind '%1'; the kinds are: %2.")
                                                   .arg(args.value(QStringLiteral("kind")), kindNames()));
    } else if (!args.has(QStringLiteral("options"))) {
        throw ToolError(ExitStatus::Usage, QStringLiteral("export: --kind is needed (%1).").arg(kindNames()));
    }
    const QString outFile = args.value(QStringLiteral("out"));
    if (outFile.isEmpty())
        throw ToolError(ExitStatus::Usage, QStringLiteral("export: --out FILE is needed."));

    Connection connection(args.directory);
    connection.setReadOnly(true); // reading is all it does: read-only media will do
    requireContactTable(connection, args.directory);
    Cursor cursor(connection, Contact::TableFile);
    cursor.open();

    Options options;
    if (args.has(QStringLiteral("options")))
        options = readOptions(args.value(QStringLiteral("options")), cursor, kind != nullptr);
    if (kind)
        options.kind = kind;
    if (!options.kind)
        throw ToolError(
            ExitStatus::Usage,
            QStringLiteral("export: the options file names no kind; give --kind (%1).").arg(kindNames()));
    if (options.fields.isEmpty())
        options.fields = Contact::scanFieldNames(); // the contact's own fields, not the selection mark

    // Row key order, the order the program's listings use for a whole table.
    cursor.setIndexFieldNames(Contact::RowKeyFields);
    if (args.has(QStringLiteral("category"))) {
        const QString category = args.value(QStringLiteral("category"));
        if (!cursor.table()->distinctValues(Contact::Category).contains(category))
            throw ToolError(
                ExitStatus::Failed,
                QStringLiteral("There is no category \"%1\" in the contact table.").arg(category));
        cursor.setFilter(Filter::equals(Contact::Category, category));
        cursor.setFiltered(true);
    }

    std::unique_ptr<ExportWriter> writer = options.kind->createWriter();
    writer->setDataset(&cursor);
    writer->setFileName(outFile);
    writer->setShowFile(false);
    writer->setFormats(options.formats);
    writer->setExportedFields(options.fields);
    writer->setColHeaders(!args.has(QStringLiteral("no-captions")));
    int count = 0;
    writer->onRecordExported = [&count](ExportWriter&, int) { ++count; };
    try {
        writer->execute();
    } catch (const ExportError& e) {
        throw ToolError(ExitStatus::Failed, e.message());
    }
    QTextStream(stdout) << QStringLiteral("Exported %1 contact(s) to %2 (%3).\n")
                               .arg(count)
                               .arg(QDir::toNativeSeparators(outFile), options.kind->caption);
    if (const auto* text = qobject_cast<FixedWidthTextWriter*>(writer.get()); text && text->changedValues())
        QTextStream(stdout) << QStringLiteral("%1 value(s) with line breaks were written on one line.\n")
                                   .arg(text->changedValues());
}

ToolCommand exportCommand() {
    ToolCommand c;
    c.name = QStringLiteral("export");
    c.summary =
        QStringLiteral("Writes every contact (or one category) to a file, as the Export command does.");
    c.options = {
        {QStringLiteral("kind"), QStringLiteral("KIND"), QStringLiteral("what to write: ") + kindNames(),
         true},
        {QStringLiteral("out"), QStringLiteral("FILE"),
         QStringLiteral("the file to write (created or replaced)"), true},
        {QStringLiteral("options"), QStringLiteral("FILE.cfg"),
         QStringLiteral("export options saved by the export window: kind, fields, formats")},
        {QStringLiteral("category"), QStringLiteral("NAME"),
         QStringLiteral("only the contacts of this category")},
        {QStringLiteral("no-captions"), QString(), QStringLiteral("no line of column captions")},
    };
    c.notes = {
        QStringLiteral(
            "--kind and --out are needed; --kind may be left out when the options file names a kind,"),
        QStringLiteral("and overrides it when given. Without options every contact field is written, in"),
        QStringLiteral("the order of last name, first name and home phone."),
        QStringLiteral("Prints one line: how many contacts were written, where to.")};
    c.run = runExport;
    return c;
}

const ToolRegistration registration(exportCommand);

} // namespace

} // namespace ks::tool
