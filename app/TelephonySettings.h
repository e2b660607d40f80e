#pragma once

#include "dial/engine/DialSettings.h"

namespace ks {

// The "Telephony Settings" values the main window reads when it is created; the telephony
// settings dialog owns their meaning and writes them.
using TelephonySettings = DialSettings;

} // namespace ks
