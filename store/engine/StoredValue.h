#pragma once

#include "store/engine/FieldDef.h"

#include <QVariant>

namespace ks {

// How field values are stored: strings cut to the field's width without trailing blanks, logical
// fields as 1 or 0, numbers as integers or reals, dates and times as ISO text, null for no value.

// Converts a value (text or typed) to the stored form of the field; text is parsed for the other
// types. Throws EngineError (BadValue) when the value can't be one of the field's.
QVariant toStoredValue(const FieldDef& field, const QVariant& value);
// The typed value of a stored one (an empty string for a string field's null).
QVariant fromStoredValue(const FieldDef& field, const QVariant& stored);
// A text value already in the stored form of its string field: nothing to convert.
bool isStoredText(const FieldDef& field, const QVariant& value);

} // namespace ks
