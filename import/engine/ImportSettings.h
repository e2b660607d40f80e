#pragma once

#include "import/engine/ImportTypes.h"
#include "import/engine/ImportValueFormats.h"

#include <QString>
#include <QStringList>

namespace ks {

// What an import reads and how it stores it: the source file, its text layout and row range, the
// mapping lines, the keys, the mode and the value formats. It is what a specification file holds,
// what the wizard's pages edit and what a batch import runs; a plain value.
//
// The text layout is kept as its characters; the kinds (Tab, Comma, ...) are read from them.
struct ImportSettings {
    QString sourceFileName = QStringLiteral("Pellax.PLX");
    QStringList mappings; // one line per destination field: "destination = source"
    QString datasetKeys;  // the destination fields that find existing rows, separated by ";"
    ImportMode mode = ImportMode::Append;
    ImportValueFormats valueFormats;
    int rowFirst = 1;
    int rowLast = kRowLastDefault;

    bool fixedWidth = false;
    QChar fieldDelimiter = QLatin1Char('\t'); // null: none
    QChar textQualifier = QLatin1Char('"');   // null: none
    QString recordSeparator = QStringLiteral("\r\n");

    FieldDelimiter fieldDelimiterKind() const;
    void setFieldDelimiter(FieldDelimiter kind); // Custom keeps the character
    TextQualifier textQualifierKind() const;
    void setTextQualifier(TextQualifier kind);
    RecordSeparator recordSeparatorKind() const;
    void setRecordSeparator(RecordSeparator kind);

    // The layout a text reader uses (fixed width: no qualifier, no delimiter).
    TextLayout textLayout() const;
};

} // namespace ks
