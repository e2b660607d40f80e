/*
 * Names the sections and keys of the settings file and the values used when a key is missing, so
 * every reader and writer spells each key the same way. path() gives the file's location. Keys
 * keep their spaces exactly as written, as in "Dial Attempts", and changing any of these strings
 * would leave values written under the old name unread. Every value is read from the file when it
 * is needed, so a change written by one part of the program is seen by the next reader.
 */
#pragma once

#include "app/AppInfo.h"
#include "common/Paths.h"

#include <QString>

namespace ks {

// Sections, keys and defaults of KESTRUM.INI. Every reader opens the file when it needs a value;
// nothing is cached. The envelope dialog's keys live with the envelope settings
// (print/listings/EnvelopeSettings.h), which kestrum-tool reads too.
namespace Ini {
// Section names; each key below is read and written under one of these.
inline const QString Options = QStringLiteral("Options");
inline const QString GridSetup = QStringLiteral("Grid Setup");
inline const QString TipSettings = QStringLiteral("TipSettings");
inline const QString Telephony = QStringLiteral("Telephony Settings");
inline const QString Window = QStringLiteral("Window");

// Key names, shared by all sections; the code that reads a key picks its section.
inline const QString DisplaySplashAtStartup = QStringLiteral("DisplaySplashAtStartup");
inline const QString ShowCaptions = QStringLiteral("ShowCaptions");
inline const QString AutoExport = QStringLiteral("AutoExport");
inline const QString AutoImport = QStringLiteral("AutoImport");
inline const QString SaveImportErrorsToFile = QStringLiteral("SaveImportErrorsToFile");
inline const QString SortColumn = QStringLiteral("SortColumn");
inline const QString SortColumnDescending = QStringLiteral("SortColumnDescending");
inline const QString DisplayAtStartup = QStringLiteral("DisplayAtStartup");
inline const QString LastTip = QStringLiteral("LastTip");
inline const QString UseModem = QStringLiteral("UseModem");
inline const QString TapiDevice = QStringLiteral("TapiDevice");
inline const QString DialAttempts = QStringLiteral("Dial Attempts");
inline const QString RetryWait = QStringLiteral("Retry Wait");
inline const QString WindowLeft = QStringLiteral("Left");
inline const QString WindowTop = QStringLiteral("Top");
inline const QString WindowWidth = QStringLiteral("Width");
inline const QString WindowHeight = QStringLiteral("Height");
inline const QString WindowMaximized = QStringLiteral("Maximized");
inline const QString DetailPaneHeight = QStringLiteral("Detail Pane Height");

// Used when the key is absent from the file or the file is missing.
constexpr bool DefaultDisplaySplash = true;
constexpr bool DefaultShowCaptions = true;
constexpr bool DefaultAutoExport = true;
constexpr bool DefaultAutoImport = true;
constexpr bool DefaultSaveImportErrors = false;
// The sort key holds a field name as text, as this default shows, not a column number.
inline const QString DefaultSortColumn = QStringLiteral("Business or Last Name");
constexpr bool DefaultSortDescending = true;
constexpr bool DefaultDisplayTips = true;
constexpr int DefaultLastTip = 1;
constexpr bool DefaultUseModem = false;
constexpr int DefaultTapiDevice = 0;
constexpr int DefaultDialAttempts = 1;
constexpr int DefaultRetryWait = 60;

// Each call asks programFile again for the path of the settings file.
inline QString path() {
    return programFile(AppInfo::SettingsFile);
}
} // namespace Ini

} // namespace ks
