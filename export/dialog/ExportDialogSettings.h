#pragma once

#include "export/engine/ExportOptionsFile.h"
#include "export/engine/ExportWriterDescriptor.h"

#include <QFlags>
#include <QString>

namespace ks {

// Which common pages the export window may show.
enum class CommonPage { Fields = 0x1, Formats = 0x2, HeaderFooter = 0x4, Captions = 0x8 };
Q_DECLARE_FLAGS(CommonPages, CommonPage)
Q_DECLARE_OPERATORS_FOR_FLAGS(CommonPages)

// How the program sets up the export window. ExportDialogController keeps it between showings;
// the window takes a copy each time it opens.
struct ExportDialogSettings {
    QString title = QStringLiteral("Export data");
    QString exportTitle = QStringLiteral("Exporting data...");
    QString startExportCaption = QStringLiteral("&Start Export");
    QString closeCaption = QStringLiteral("Close");
    QString cancelCaption = QStringLiteral("Cancel");
    ExportKindSet allowedExports = allExportKinds();
    CommonPages commonPages =
        CommonPage::Fields | CommonPage::Formats | CommonPage::HeaderFooter | CommonPage::Captions;
    bool autoChangeFileExt = true; // the file name's extension follows the chosen kind
    QString fileName;
    bool showFile = true; // "Open file after export" starts checked
    bool confirmAbort = true;
    bool allowOpenFile = true;
    bool autoSaveOptions = false; // into saveFileName when the window closes
    bool autoLoadOptions = false; // from saveFileName when the window opens
    QString saveFileName;
    ExportOptionsGroups saveOptions;
    bool saveLoadButtons = true;
    bool onlyVisibleFields = false;
};

} // namespace ks
