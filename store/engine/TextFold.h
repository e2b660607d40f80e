#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <string>

namespace ks {

// Text without case and accents, as the search compares it: "Café" and "CAFE" fold alike.
// A code point's canonical base letter upper-cased, or 0 for a combining mark (dropped, so that a
// decomposed "e" + acute reads as "E" too).
char32_t foldCodePoint(char32_t cp);
// Decodes UTF-8 and hands each code point, folded (ASCII upper-cased, others through
// foldCodePoint, marks dropped), to `sink`; blanks and punctuation are kept. A byte that does not
// start a sequence stands for itself.
template <typename Sink> void forEachFoldedCodePoint(const char* s, int n, Sink&& sink) {
    const auto byte = [s](int i) { return static_cast<unsigned char>(s[i]); };
    for (int i = 0; i < n;) {
        const unsigned char b = byte(i);
        char32_t cp;
        int len;
        if (b < 0x80) {
            sink(char32_t((b >= 'a' && b <= 'z') ? b - 32 : b));
            ++i;
            continue;
        } else if ((b >> 5) == 0x6 && i + 1 < n) {
            cp = ((b & 0x1Fu) << 6) | (byte(i + 1) & 0x3Fu);
            len = 2;
        } else if ((b >> 4) == 0xE && i + 2 < n) {
            cp = ((b & 0x0Fu) << 12) | ((byte(i + 1) & 0x3Fu) << 6) | (byte(i + 2) & 0x3Fu);
            len = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < n) {
            cp = ((b & 0x07u) << 18) | ((byte(i + 1) & 0x3Fu) << 12) | ((byte(i + 2) & 0x3Fu) << 6) |
                 (byte(i + 3) & 0x3Fu);
            len = 4;
        } else {
            cp = b;
            len = 1;
        }
        i += len;
        if (cp < 0x80)
            sink(char32_t((cp >= 'a' && cp <= 'z') ? cp - 32 : cp));
        else if (const char32_t f = foldCodePoint(cp))
            sink(f);
    }
}
// The same fold, appended to `out` as UTF-8.
void appendFoldedUtf8(const char* s, int n, QByteArray& out);
// The folded code points of a text.
std::u32string foldedCodePoints(const QString& text);
// The folded letters and digits of the text; blanks, punctuation and marks are left out.
QString foldedLettersAndDigits(QStringView text);

} // namespace ks
