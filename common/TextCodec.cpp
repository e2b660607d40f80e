/*
 * Checks and decodes bytes as UTF-8 and converts between Unicode and Windows-1252. decodeText
 * drops a byte-order mark and cuts an incomplete last character with completeUtf8Length. It falls
 * back to Windows-1252 when the rest is not valid UTF-8. Both directions share one table for bytes
 * 0x80-0x9F.
 */
#include "common/TextCodec.h"

#include <cstring>

namespace ks {

bool isValidUtf8(QByteArrayView bytes) {
    return firstInvalidUtf8(bytes) < 0;
}

qsizetype firstInvalidUtf8(QByteArrayView bytes) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    for (qsizetype i = 0; i < n;) {
        // Runs of plain ASCII, eight bytes at a time.
        quint64 word;
        // The mask tests the high bit of all eight bytes, and memcpy avoids an unaligned read; a
        // word with any non-ASCII byte falls through to the byte-by-byte check.
        if (i + 8 <= n && (std::memcpy(&word, p + i, 8), (word & 0x8080808080808080ULL) == 0)) {
            i += 8;
            continue;
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        int len;
        unsigned int cp;
        // The lead byte gives the length and the payload bits. E.g. C3 A9: len 2, cp 0x03, then
        // (0x03 << 6) | 0x29 = 0xE9, which passes every check.
        if ((b & 0xE0) == 0xC0) {
            len = 2;
            cp = b & 0x1Fu;
        } else if ((b & 0xF0) == 0xE0) {
            len = 3;
            cp = b & 0x0Fu;
        } else if ((b & 0xF8) == 0xF0) {
            len = 4;
            cp = b & 0x07u;
        } else {
            return i;
        }
        // A sequence cut by the end of the data counts as invalid at its lead byte.
        if (i + len > n)
            return i;
        for (int k = 1; k < len; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return i;
            cp = (cp << 6) | (p[i + k] & 0x3Fu);
        }
        // Overlong forms, surrogates and values past Unicode are not UTF-8.
        if ((len == 2 && cp < 0x80) || (len == 3 && cp < 0x800) || (len == 4 && cp < 0x10000) ||
            cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF))
            return i;
        i += len;
    }
    return -1;
}

qsizetype completeUtf8Length(QByteArrayView bytes) {
    const qsizetype size = bytes.size();
    // Looks back over at most four bytes for the last non-continuation byte. E.g. "a" E2 82: 0x82
    // is skipped, and E2 needs 3 bytes but only 2 are there, so the result is 1.
    for (qsizetype back = 1; back <= 4 && back <= size; ++back) {
        const auto b = static_cast<unsigned char>(bytes.at(size - back));
        if ((b & 0xC0) == 0x80)
            continue; // continuation byte
        int need = 1;
        if ((b & 0xE0) == 0xC0)
            need = 2;
        else if ((b & 0xF0) == 0xE0)
            need = 3;
        else if ((b & 0xF8) == 0xF0)
            need = 4;
        return back < need ? size - back : size;
    }
    return size;
}

namespace {
// Windows-1252's 0x80-0x9F differ from Latin-1; the rest maps straight to Unicode.
constexpr char16_t kWindows1252High[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                           0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                           0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                           0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// The Windows-1252 byte of a character; 0 when the set has none (NUL itself is never asked for).
char windows1252Byte(char16_t c) {
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return static_cast<char>(c);
    for (int i = 0; i < 32; ++i)
        if (kWindows1252High[i] == c)
            return static_cast<char>(0x80 + i);
    return 0;
}
} // namespace

QString decodeWindows1252(const QByteArray& bytes) {
    const char16_t* high = kWindows1252High;
    QString out;
    // Each byte becomes exactly one UTF-16 unit, so the string is sized once and filled by index.
    out.resize(bytes.size());
    QChar* p = out.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes.at(i));
        p[i] = (b >= 0x80 && b < 0xA0) ? QChar(high[b - 0x80]) : QChar(char16_t(b));
    }
    return out;
}

QString decodeText(const QByteArray& bytes) {
    QByteArray b = bytes;
    if (b.startsWith("\xEF\xBB\xBF"))
        b.remove(0, 3);
    // Only the complete prefix is checked and decoded, so a cut last character is dropped rather
    // than forcing the Windows-1252 path.
    const QByteArrayView whole = QByteArrayView(b).first(completeUtf8Length(b));
    if (isValidUtf8(whole))
        return QString::fromUtf8(whole);
    return decodeWindows1252(b);
}

QByteArray encodeText(const QString& text) {
    return text.toUtf8();
}

int appendWindows1252(QStringView text, QByteArray& out) {
    int replaced = 0;
    const qsizetype start = out.size();
    // One byte per UTF-16 unit is an upper bound; a surrogate pair writes one "?" for two units,
    // and the truncate below trims the spare bytes.
    out.resize(start + text.size());
    char* p = out.data() + start;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        // NUL is handled apart because windows1252Byte also returns 0 for a character it cannot
        // map.
        const char b = c == 0 ? '\0' : windows1252Byte(c);
        if (b != 0 || c == 0) {
            *p++ = b;
            continue;
        }
        *p++ = '?';
        ++replaced;
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && QChar::isLowSurrogate(text[i + 1].unicode()))
            ++i; // one character, one "?"
    }
    out.truncate(p - out.constData());
    return replaced;
}

bool fitsWindows1252(QStringView text) {
    for (QChar ch : text) {
        const char16_t c = ch.unicode();
        if (c >= 0x80 && windows1252Byte(c) == 0)
            return false;
    }
    return true;
}

} // namespace ks
