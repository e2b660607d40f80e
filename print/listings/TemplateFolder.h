#pragma once

#include <QString>

namespace ks {

// A sub-folder of the program directory's "Templates" ("Reports", "Labels", "Envelopes"). A
// program directory without it gets the shipped layout files first, so a fresh install prints.
QString templateFolder(const QString& sub);

} // namespace ks
