// kestrum-tool export: the contact table (or one category) written by the export dialog's writers.
#include "tool/ToolCommand.h"

#include "common/IniFile.h"
#include "export/engine/DbfWriter.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportOptionsFile.h"
#include "export/engine/ExportRegistry.h"
#include "export/engine/ExportValueFormats.h"
#include "export/engine/ExportWriter.h"
#include "export/engine/FixedWidthTextWriter.h"
#include "export/engine/VCardWriter.h"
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
    QStringList fields;                   // display labels of the exported fields; empty: the default set
    std::optional<TextEncoding> encoding; // empty: the kind's own
};

std::optional<TextEncoding> encodingNamed(const QString& name, ExitStatus status, const QString& where) {
    const std::optional<TextEncoding> e = textEncodingFromName(name);
    if (!e)
        throw ToolError(status,
                        QStringLiteral("%1: unknown character set '%2'; the sets are: utf-8 windows-1252.")
                            .arg(where, name));
    return e;
}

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
    const QString characterSet = ini.readString(QStringLiteral("General"), QStringLiteral("CharacterSet"));
    if (!characterSet.isEmpty())
        o.encoding = encodingNamed(characterSet, ExitStatus::Failed, QDir::toNativeSeparators(path));
    for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
        o.formats.setFormat(ExportValueFormats::ValueType(i), v.formats[i]);
    for (int i = 0; i < v.fieldLabels.size(); ++i)
        if (v.fieldExported.value(i))
            o.fields << v.fieldLabels.at(i);
    return o;
}

void setVCardVersion(ExportWriter& writer, const QString& version) {
    auto* vcard = qobject_cast<VCardWriter*>(&writer);
    if (!vcard)
        throw ToolError(ExitStatus::Usage,
                        QStringLiteral("export: --vcard-version applies to the kind vcard only."));
    if (version == QLatin1String("3.0"))
        vcard->setVersion(VCardWriter::Version::V30);
    else if (version == QLatin1String("4.0"))
        vcard->setVersion(VCardWriter::Version::V40);
    else
        throw ToolError(
            ExitStatus::Usage,
            QStringLiteral("export: unknown vCard version '%1'; the versions are: 3.0 4.0.").arg(version));
}

void runExport(const ToolArgs& args) {
    const ExportKind* kind = nullptr;
    if (args.has(QStringLiteral("kind"))) {
        const ExportKind* named = ExportRegistry::instance().kindByName(args.value(QStringLiteral("kind")));
        if (named && !named->writesFile)
            throw ToolError(
                ExitStatus::Usage,
                QStringLiteral("export: the kind '%1' is not available without a desktop session.")
                    .arg(named->name));
        kind = fileKind(named);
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
    if (args.has(QStringLiteral("encoding"))) {
        options.encoding = encodingNamed(args.value(QStringLiteral("encoding")), ExitStatus::Usage,
                                         QStringLiteral("export"));
        if (!options.kind->takesEncoding)
            throw ToolError(
                ExitStatus::Usage,
                QStringLiteral("export: --encoding applies to the kinds txt csv dif sylk, not %1.")
                    .arg(options.kind->name));
    }
    if (options.fields.isEmpty())
        options.fields = Contact::scanFieldNames(); // the contact's own fields, not the selection mark

    // Row key order, the order the program's listings use for a whole table.
    cursor.setIndexFieldNames(Contact::RowKeyFields);
    applyCategoryArgument(args, cursor);

    std::unique_ptr<ExportWriter> writer = options.kind->createWriter();
    writer->setDataset(&cursor);
    writer->setFileName(outFile);
    writer->setShowFile(false);
    writer->setFormats(options.formats);
    writer->setExportedFields(options.fields);
    writer->setColHeaders(!args.has(QStringLiteral("no-captions")));
    // As the export window runs them: no header or footer lines, the format's own options as saved.
    writer->setHeader({});
    writer->setFooter({});
    if (args.has(QStringLiteral("options"))) {
        ExportOptionsFile::Values saved;
        saved.writers = {writer.get()};
        ExportOptionsFile::load(args.value(QStringLiteral("options")), ExportOptionsGroup::WriterOptions,
                                saved);
    }
    writer->setEncoding(options.encoding);
    if (args.has(QStringLiteral("vcard-version")))
        setVCardVersion(*writer, args.value(QStringLiteral("vcard-version")));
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
    if (auto* dbf = qobject_cast<DbfWriter*>(writer.get()); dbf && dbf->replacedCharacters() > 0)
        QTextStream(stdout)
            << QStringLiteral("%1 character(s) that the DBF code page can't hold were written as \"?\".\n")
                   .arg(dbf->replacedCharacters());
    if (!writer->replacedValuesNote().isEmpty())
        QTextStream(stderr) << QStringLiteral("kestrum-tool: ") << writer->replacedValuesNote() << '\n';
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
        {QStringLiteral("encoding"), QStringLiteral("SET"),
         QStringLiteral("character set of txt, csv, dif and sylk files: utf-8 or windows-1252 "
                        "(default: windows-1252 for dif, utf-8 for the others)")},
        {QStringLiteral("vcard-version"), QStringLiteral("VERSION"),
         QStringLiteral("the version of vcard files: 3.0 (default) or 4.0")},
    };
    c.notes = {
        QStringLiteral(
            "--kind and --out are needed; --kind may be left out when the options file names a kind,"),
        QStringLiteral("and overrides it when given. Without options every contact field is written, in"),
        QStringLiteral("the order of last name, first name and home phone."),
        QStringLiteral("Prints one line: how many contacts were written, where to. Characters that"),
        QStringLiteral("windows-1252 can't hold are written as \"?\" and counted on standard error.")};
    c.run = runExport;
    return c;
}

const ToolRegistration registration(exportCommand);

} // namespace

} // namespace ks::tool
