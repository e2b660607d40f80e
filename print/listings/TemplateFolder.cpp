/*
 * Finds a template sub-folder beside the program. When it is missing and a shipped copy exists in
 * the shared data directory, it is created and filled with that copy's top-level files, and the
 * path is returned either way.
 */
#include "print/listings/TemplateFolder.h"

#include "common/Paths.h"

#include <QDir>
#include <QFile>

namespace ks {

QString templateFolder(const QString& sub) {
    const QString folder = programDirectory() + QStringLiteral("/Templates/") + sub;
    if (QFileInfo::exists(folder))
        return folder;
    const QString shipped = sharedDataDirectory() + QStringLiteral("/Templates/") + sub;
    if (!sharedDataDirectory().isEmpty() && QFileInfo(shipped).isDir()) {
        QDir().mkpath(folder);
        const QDir from(shipped);
        for (const QString& name : from.entryList(QDir::Files))
            QFile::copy(from.filePath(name), folder + QLatin1Char('/') + name);
    }
    return folder;
}

} // namespace ks
