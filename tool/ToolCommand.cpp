#include "tool/ToolCommand.h"

#include "store/ContactSchema.h"
#include "store/engine/Connection.h"

#include <QDir>

namespace ks::tool {

QList<ToolCommand>& ToolRegistry::commands() {
    static QList<ToolCommand> list;
    return list;
}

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

} // namespace ks::tool
