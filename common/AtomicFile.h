#pragma once

#include <QByteArray>
#include <QString>

namespace ks {

// Writes the whole file to a temporary file beside it and renames that over the old one, so a
// crash never leaves half a file. False when the file could not be written; the old one stays.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

} // namespace ks
