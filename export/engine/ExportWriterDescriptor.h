#pragma once

#include "export/engine/TextEncoding.h"

#include <QString>
#include <set>

namespace ks {

// The export kinds; the numbers are what options files store.
enum class ExportKindNumber : int {
    Excel = 0,
    Word = 1,
    Rtf = 2,
    Html = 3,
    Text = 4,
    Xml = 5,
    Dbf = 6,
    Csv = 7,
    Dif = 8,
    Sylk = 9,
    Latex = 10,
    Sql = 11,
    Clipboard = 12,
    VCard = 13,
};
constexpr int kExportKindCount = 14;
using ExportKindSet = std::set<ExportKindNumber>;
ExportKindSet allExportKinds();

// A page of the export window that edits settings of one writer alone, shown beside the common
// pages.
enum class ExportOptionsPage { None, Html, Sql, Rtf, Xml, VCard };

// What a writer writes and what it can do, as the writer declares it. The registry, the export
// window and kestrum-tool go by this, never by the kind number.
struct ExportWriterDescriptor {
    ExportKindNumber kindNumber = ExportKindNumber::Text;
    QString name;                  // command-line name: txt, csv, dif, sylk, ...
    QString filter;                // save-dialog filter, "Text files (*.txt)|*.txt"
    QString extension;             // "txt"
    bool writesFile = true;        // false: no file name (the clipboard)
    bool takesFormats = true;      // the value formats apply
    bool takesCaptions = true;     // column captions apply
    bool takesHeaderFooter = true; // header and footer lines apply
    bool takesMemoFields = true;   // memo fields can be exported
    ExportOptionsPage optionsPage = ExportOptionsPage::None;
    // The character set written unless the user chooses (when the kind offers the choice).
    TextEncoding encoding = TextEncoding::Utf8;
    bool takesEncoding = false;
};

} // namespace ks
