#include "store/engine/TextFold.h"

#include <QChar>
#include <array>
#include <memory>

namespace ks {

char32_t foldCodePoint(char32_t cp) {
    constexpr char32_t TableSize = 0x3000; // Latin, Greek, Cyrillic and the rest of the common scripts
    static const auto table = [] {
        auto t = std::make_unique<std::array<char32_t, TableSize>>();
        for (char32_t c = 0; c < TableSize; ++c) {
            char32_t base = c;
            while (QChar::decompositionTag(base) == QChar::Canonical) {
                const QString d = QChar::decomposition(base);
                const char32_t first = d.isEmpty() ? base : d.at(0).unicode();
                if (first == base || QChar::isSurrogate(first))
                    break;
                base = first;
            }
            const auto cat = QChar::category(base);
            (*t)[c] =
                (cat == QChar::Mark_NonSpacing || cat == QChar::Mark_Enclosing) ? 0 : QChar::toUpper(base);
        }
        return t;
    }();
    return cp < TableSize ? (*table)[cp] : QChar::toUpper(cp);
}

void appendFoldedUtf8(const char* s, int n, QByteArray& out) {
    // Encoded back to UTF-8 as each folded code point comes.
    forEachFoldedCodePoint(s, n, [&out](char32_t cp) {
        if (cp < 0x80) {
            out.append(char(cp));
        } else if (cp < 0x800) {
            out.append(char(0xC0 | (cp >> 6)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else if (cp < 0x10000) {
            out.append(char(0xE0 | (cp >> 12)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        } else {
            out.append(char(0xF0 | (cp >> 18)));
            out.append(char(0x80 | ((cp >> 12) & 0x3F)));
            out.append(char(0x80 | ((cp >> 6) & 0x3F)));
            out.append(char(0x80 | (cp & 0x3F)));
        }
    });
}

std::u32string foldedCodePoints(const QString& text) {
    const QByteArray utf8 = text.toUtf8();
    std::u32string out;
    forEachFoldedCodePoint(utf8.constData(), int(utf8.size()), [&out](char32_t cp) { out.push_back(cp); });
    return out;
}

QString foldedLettersAndDigits(QStringView text) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t cp = text.at(i).unicode();
        if (QChar::isHighSurrogate(cp) && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()) {
            cp = QChar::surrogateToUcs4(text.at(i).unicode(), text.at(i + 1).unicode());
            ++i;
        }
        if (cp < 0x80) { // the common case, without the table
            if (cp >= 'a' && cp <= 'z')
                out += QChar(char16_t(cp - 32));
            else if ((cp >= 'A' && cp <= 'Z') || (cp >= '0' && cp <= '9'))
                out += QChar(char16_t(cp));
            continue;
        }
        const char32_t f = foldCodePoint(cp);
        if (f && QChar::isLetterOrNumber(f))
            out += QString::fromUcs4(&f, 1);
    }
    return out;
}

} // namespace ks
