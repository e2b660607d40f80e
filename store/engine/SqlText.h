#pragma once

#include "store/engine/FieldDef.h"

#include <QString>

namespace ks {

// SQL spelling shared by the engine's own files (nothing outside store/engine writes SQL).
QString quoteId(const QString& identifier);
QString columnDeclaration(const FieldDef& field);
FieldDef fieldFromDeclaration(const QString& name, const QString& declaredType);
QString sortKeyPartSql(const SortKeyPart& part); // ks_sortkey("F",N)

} // namespace ks
