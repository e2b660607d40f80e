#pragma once

#include <QString>
#include <QStringView>

namespace ks {

// Text without case and accents, as the search compares it: "Café" and "CAFE" fold alike.
// A code point's canonical base letter upper-cased, or 0 for a combining mark (dropped, so that a
// decomposed "e" + acute reads as "E" too).
char32_t foldCodePoint(char32_t cp);
// The folded letters and digits of the text; blanks, punctuation and marks are left out.
QString foldedLettersAndDigits(QStringView text);

} // namespace ks
