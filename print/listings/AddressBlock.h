#pragma once

#include <QStringList>
#include <functional>

namespace ks {

// The name line, address lines and city line of a contact, as envelopes and labels print them.
// `value` gives a field's text by field name (empty when it can't be read).
QStringList addressBlock(const std::function<QString(const QString&)>& value);

} // namespace ks
