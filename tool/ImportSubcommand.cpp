// kestrum-tool import: a saved import specification run into the contact table, with the errors
// written to ImportErrors.txt as the Import command does when they go to the file only.
#include "tool/ToolCommand.h"

#include "import/engine/BatchImport.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportRegistry.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>
#include <optional>

namespace ks::tool {

namespace {

const QList<QPair<QString, ImportMode>>& modeNames() {
    static const QList<QPair<QString, ImportMode>> names{
        {QStringLiteral("append"), ImportMode::Append},
        {QStringLiteral("update"), ImportMode::Update},
        {QStringLiteral("appendupdate"), ImportMode::AppendUpdate},
        {QStringLiteral("delete"), ImportMode::Delete},
        {QStringLiteral("copy"), ImportMode::Copy}};
    return names;
}

QString readableFormats() {
    QStringList names;
    for (const ImportFormat* f : ImportRegistry::instance().formats())
        if (f->hasReader())
            names << f->name;
    return names.join(QLatin1Char(' '));
}

// What the command line asks for, checked before anything is opened.
struct ImportRequest {
    QString spec;
    const ImportFormat* format = nullptr;
    std::optional<ImportMode> mode; // instead of the specification's
    std::optional<QString> source;  // instead of the specification's
};

ImportRequest readRequest(const ToolArgs& args) {
    ImportRequest r;
    r.spec = args.value(QStringLiteral("spec"));
    const QString formatName =
        args.has(QStringLiteral("format")) ? args.value(QStringLiteral("format")) : QStringLiteral("text");
    r.format = ImportRegistry::instance().formatByName(formatName);
    if (!r.format || !r.format->hasReader())
        throw ToolError(ExitStatus::Usage, QStringLiteral("import: unknown format '%1'; the formats are: %2.")
                                               .arg(formatName, readableFormats()));
    if (args.has(QStringLiteral("mode"))) {
        const QString m = args.value(QStringLiteral("mode")).toLower();
        for (const auto& [name, value] : modeNames())
            if (name == m)
                r.mode = value;
        if (!r.mode)
            throw ToolError(ExitStatus::Usage,
                            QStringLiteral("import: unknown mode '%1'; the modes are: append update "
                                           "appendupdate delete copy.")
                                .arg(args.value(QStringLiteral("mode"))));
    }
    if (args.has(QStringLiteral("source")))
        r.source = args.value(QStringLiteral("source"));
    // A format with preset mappings (vCard) needs no specification, only the file.
    if (r.spec.isEmpty() && (r.format->presetMappings.isEmpty() || !r.source))
        throw ToolError(ExitStatus::Usage, QStringLiteral("import: --spec FILE.plx is needed."));
    return r;
}

void runImport(const ToolArgs& args) {
    const ImportRequest request = readRequest(args);
    if (!request.spec.isEmpty() && !QFileInfo(request.spec).isFile())
        throw ToolError(ExitStatus::Failed, QStringLiteral("Cannot read the specification \"%1\".")
                                                .arg(QDir::toNativeSeparators(request.spec)));
    Connection connection(args.directory);
    requireContactTable(connection, args.directory);
    Cursor table(connection, Contact::TableFile);
    table.open();
    Cursor aux(connection, Contact::TableFile);
    aux.setFieldNames(Contact::scanFieldNames());
    aux.open();

    BatchImport batch(table, aux);
    try {
        batch.setFormat(request.format->type);
        if (request.spec.isEmpty())
            batch.applyPresetMappings();
        else
            batch.loadSpecification(request.spec);
        if (request.source)
            batch.settings().sourceFileName = *request.source;
        if (request.mode)
            batch.settings().mode = *request.mode;
        if (!batch.hasMappings())
            QTextStream(stderr) << "kestrum-tool: the specification has no mappings: every field takes the "
                                   "source column of its own name.\n";
        batch.run();
    } catch (const ImportError& e) {
        // What was stored before a failure is still worth its line.
        if (batch.counters().processed > 0)
            QTextStream(stdout) << batch.summary() << '\n';
        throw ToolError(ExitStatus::Failed, e.message());
    }
    QTextStream(stdout) << batch.summary() << '\n';
}

ToolCommand importCommand() {
    ToolCommand c;
    c.name = QStringLiteral("import");
    c.summary = QStringLiteral("Imports into the contact table with a saved import specification.");
    c.options = {
        {QStringLiteral("spec"), QStringLiteral("FILE.plx"),
         QStringLiteral("the specification: source, layout, mappings, keys, mode, rows (a vcard --source "
                        "needs none)"),
         true},
        {QStringLiteral("format"), QStringLiteral("FORMAT"),
         QStringLiteral("the source's format (default text): ") + readableFormats()},
        {QStringLiteral("source"), QStringLiteral("FILE"),
         QStringLiteral("read this file instead of the specification's")},
        {QStringLiteral("mode"), QStringLiteral("MODE"),
         QStringLiteral("instead of the specification's: append update appendupdate delete copy")},
    };
    c.notes = {
        QStringLiteral(
            "Errors are written to ImportErrors.txt in the program directory (replaced by every run)."),
        QStringLiteral(
            "Prints one line with the rows processed, added, updated and deleted and the errors.")};
    c.run = runImport;
    return c;
}

const ToolRegistration registration(importCommand);

} // namespace

} // namespace ks::tool
