#pragma once

#include <QByteArrayView>
#include <cstring>

namespace ks::markup {

// Byte helpers the markup scanners share: their structure is ASCII in every encoding they read.

inline qsizetype find(QByteArrayView text, char c, qsizetype from) {
    if (from >= text.size())
        return -1;
    const void* hit = std::memchr(text.data() + from, c, size_t(text.size() - from));
    return hit ? static_cast<const char*>(hit) - text.data() : -1;
}

inline qsizetype find(QByteArrayView text, QByteArrayView what, qsizetype from) {
    for (qsizetype at = find(text, what.front(), from); at >= 0; at = find(text, what.front(), at + 1))
        if (text.sliced(at).startsWith(what))
            return at;
    return -1;
}

inline char upper(char c) {
    return (c >= 'a' && c <= 'z') ? char(c - 'a' + 'A') : c;
}

// Whether `text` is `name` (upper case) without regard to case.
inline bool equalsUpper(QByteArrayView text, const char* name) {
    const qsizetype n = qsizetype(std::strlen(name));
    if (text.size() != n)
        return false;
    for (qsizetype i = 0; i < n; ++i)
        if (upper(text[i]) != name[i])
            return false;
    return true;
}

inline bool containsUpper(QByteArrayView text, const char* name) {
    const qsizetype n = qsizetype(std::strlen(name));
    for (qsizetype i = 0; i + n <= text.size(); ++i)
        if (equalsUpper(text.sliced(i, n), name))
            return true;
    return false;
}

} // namespace ks::markup
