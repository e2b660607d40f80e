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
