#pragma once

#include <QString>
#include <QStringView>

namespace ks {

// Character references in HTML and XML text: the named entities of HTML 4 (which include XML's
// five), decimal and hexadecimal references. A spreadsheet or browser writes the Latin-1 names
// also without their semicolon ("&nbsp"), so those are read that way too. Anything that is not a
// reference stays as it is written.
class MarkupEntities {
public:
    static QString decode(QStringView text);
    // The character a named entity stands for, 0 when the name is not one.
    static char32_t named(QStringView name);
};

} // namespace ks
