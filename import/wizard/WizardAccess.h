#pragma once

namespace ks {

enum TImportRestriction : int { irDisabled = 0, irReadOnly = 1, irReadWrite = 2 };

// Which wizard controls the user may see (irDisabled hides them) and change.
struct WizardAccess {
    bool specification = true; // the "Specifications..." button
    TImportRestriction tableType = irReadWrite;
    TImportRestriction sourceFileName = irReadWrite;
    TImportRestriction textType = irReadWrite;
    TImportRestriction fieldDelimiter = irReadWrite;
    TImportRestriction textQualifier = irReadWrite;
    TImportRestriction recordSeparator = irReadWrite;
    TImportRestriction firstRow = irReadWrite;
    TImportRestriction lastRow = irReadWrite;
    TImportRestriction fieldAdjustment = irReadWrite;
    TImportRestriction fieldMapping = irReadWrite;
    TImportRestriction previewData = irReadWrite;
    TImportRestriction importMode = irReadWrite;
};

} // namespace ks
