/*
 * Holds the shared parts of the subcommands: the registry that ToolRegistration fills, lookup by
 * name, and two checks that commands call before they work on the contact table.
 */
#include "tool/ToolCommand.h"

#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"

#include <QDir>

namespace ks::tool {

QList<ToolCommand>& ToolRegistry::commands() {
    // A function-local static is built on first use, so registrations from other files can append
    // to it whatever their initialization order.
    static QList<ToolCommand> list;
    return list;
}

// The first command with the name wins. Returns null when no command has it.
const ToolCommand* ToolRegistry::find(const QString& name) {
    for (const ToolCommand& c : commands())
        if (c.name == name)
            return &c;
    return nullptr;
}

void requireContactTable(const Connection& connection, const QString& directory) {
    if (!connection.tableExists(Contact::TableFile))
        throw ToolError(ExitStatus::Failed,
                        QStringLiteral("There is no contact table \"%1\" in \"%2\".")
                            .arg(Contact::TableFile, QDir::toNativeSeparators(directory)));
}

void applyCategoryArgument(const ToolArgs& args, Cursor& cursor) {
    if (!args.has(QStringLiteral("category")))
        return;
    const QString category = args.value(QStringLiteral("category"));
    // An unknown category fails rather than giving an empty result. For example, --category
    // Friends with no row in Friends stops here.
    if (!cursor.table()->distinctValues(Contact::Category).contains(category))
        throw ToolError(ExitStatus::Failed,
                        QStringLiteral("There is no category \"%1\" in the contact table.").arg(category));
    cursor.setFilter(Filter::equals(Contact::Category, category));
    cursor.setFiltered(true);
}

} // namespace ks::tool
