#include "store/engine/TextCollation.h"

#include <atomic>
#include <unicode/ucol.h>

namespace ks {

TextCollation::TextCollation(const QString& localeName) {
    static std::atomic<quint64> lastId{0};
    m_id = ++lastId;
    UErrorCode status = U_ZERO_ERROR;
    // "C" and "POSIX" name no language: the root order is the neutral choice.
    const QByteArray name = (localeName == QLatin1String("C") || localeName == QLatin1String("POSIX"))
                                ? QByteArray()
                                : localeName.toLatin1();
    m_collator = ucol_open(name.constData(), &status);
    if (U_FAILURE(status)) {
        ucol_close(m_collator);
        m_collator = nullptr;
        return;
    }
    // Secondary strength: accents count, case does not.
    ucol_setStrength(m_collator, UCOL_SECONDARY);
}

TextCollation::~TextCollation() {
    ucol_close(m_collator);
}

int TextCollation::appendSortKey(const char16_t* text, int length, int maxChars, QByteArray& out) const {
    if (maxChars > 0 && length > maxChars) {
        // Characters, not UTF-16 units: a surrogate pair at the cut stays whole.
        int units = 0;
        for (int chars = 0; units < length && chars < maxChars; ++chars)
            units += (QChar::isHighSurrogate(text[units]) && units + 1 < length) ? 2 : 1;
        length = units;
    }
    const qsizetype start = out.size();
    if (!m_collator) {
        const QByteArray up = QStringView(text, length).toString().toUpper().toUtf8();
        out += up;
        return static_cast<int>(up.size());
    }
    int room = qMax(32, length * 4);
    for (;;) {
        out.resize(start + room);
        auto* dest = reinterpret_cast<uint8_t*>(out.data() + start);
        const int need =
            ucol_getSortKey(m_collator, reinterpret_cast<const UChar*>(text), length, dest, room);
        if (need <= room) {
            // The key ends with a zero byte that carries no order.
            const int len = need > 0 ? need - 1 : 0;
            out.resize(start + len);
            return len;
        }
        room = need;
    }
}

} // namespace ks
