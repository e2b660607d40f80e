#include "store/engine/SqlFunctions.h"

#include <QChar>
#include <QString>
#include <algorithm>
#include <sqlite3.h>
#include <string_view>
#include <vector>

namespace ks {

namespace {

// Unicode-aware upper-casing for sort keys; ASCII text takes the short road.
void ksUpper(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int n = sqlite3_value_bytes(argv[0]);
    bool ascii = true;
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(text[i]) >= 0x80) {
            ascii = false;
            break;
        }
    if (ascii) {
        char* out = static_cast<char*>(sqlite3_malloc(n + 1));
        if (!out) {
            sqlite3_result_error_nomem(ctx);
            return;
        }
        for (int i = 0; i < n; ++i) {
            const char c = text[i];
            out[i] = (c >= 'a' && c <= 'z') ? static_cast<char>(c - 32) : c;
        }
        out[n] = 0;
        sqlite3_result_text(ctx, out, n, sqlite3_free);
        return;
    }
    const QByteArray up = QString::fromUtf8(text, n).toUpper().toUtf8();
    sqlite3_result_text(ctx, up.constData(), static_cast<int>(up.size()), SQLITE_TRANSIENT);
}

// ks_match(needle, matchCase, f1, f2, ...): index of the first field holding the needle, or -1.
// Needle and haystack are compared upper-cased unless matchCase; ASCII text avoids any copy.
bool asciiOnly(const char* s, int n) {
    for (int i = 0; i < n; ++i)
        if (static_cast<unsigned char>(s[i]) >= 0x80)
            return false;
    return true;
}

bool asciiContainsUpper(const char* hay, int hn, const char* needle, int nn) {
    if (nn == 0)
        return true;
    for (int i = 0; i + nn <= hn; ++i) {
        int j = 0;
        while (j < nn) {
            char c = hay[i + j];
            if (c >= 'a' && c <= 'z')
                c = static_cast<char>(c - 32);
            char d = needle[j];
            if (d >= 'a' && d <= 'z')
                d = static_cast<char>(d - 32);
            if (c != d)
                break;
            ++j;
        }
        if (j == nn)
            return true;
    }
    return false;
}

// Decodes UTF-8 into upper-cased code points (simple case mapping, one code point for one).
void upperCodePoints(const char* s, int n, std::vector<char32_t>& out) {
    out.clear();
    for (int i = 0; i < n;) {
        const auto b = static_cast<unsigned char>(s[i]);
        char32_t cp;
        int len;
        if (b < 0x80) {
            cp = b;
            len = 1;
        } else if ((b >> 5) == 0x6 && i + 1 < n) {
            cp = ((b & 0x1Fu) << 6) | (static_cast<unsigned char>(s[i + 1]) & 0x3Fu);
            len = 2;
        } else if ((b >> 4) == 0xE && i + 2 < n) {
            cp = ((b & 0x0Fu) << 12) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 2]) & 0x3Fu);
            len = 3;
        } else if ((b >> 3) == 0x1E && i + 3 < n) {
            cp = ((b & 0x07u) << 18) | ((static_cast<unsigned char>(s[i + 1]) & 0x3Fu) << 12) |
                 ((static_cast<unsigned char>(s[i + 2]) & 0x3Fu) << 6) |
                 (static_cast<unsigned char>(s[i + 3]) & 0x3Fu);
            len = 4;
        } else {
            cp = b;
            len = 1;
        }
        out.push_back(cp < 0x80 ? ((cp >= 'a' && cp <= 'z') ? cp - 32 : cp) : QChar::toUpper(cp));
        i += len;
    }
}

void ksMatch(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    const auto* needle = reinterpret_cast<const char*>(sqlite3_value_text(argv[0]));
    const int nn = sqlite3_value_bytes(argv[0]);
    const bool matchCase = sqlite3_value_int(argv[1]) != 0;
    const bool needleAscii = asciiOnly(needle, nn);
    // Reused buffers: the function runs once per record and must not allocate each time.
    thread_local std::vector<char32_t> needleCp, hayCp;
    bool needleDecoded = false;
    for (int i = 2; i < argc; ++i) {
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        const auto* hay = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        const int hn = sqlite3_value_bytes(argv[i]);
        bool found;
        if (matchCase) {
            found =
                nn == 0 || (hn >= nn && std::string_view(hay, static_cast<size_t>(hn))
                                                .find(std::string_view(needle, static_cast<size_t>(nn))) !=
                                            std::string_view::npos);
        } else if (needleAscii && asciiOnly(hay, hn)) {
            found = asciiContainsUpper(hay, hn, needle, nn);
        } else {
            if (!needleDecoded) {
                upperCodePoints(needle, nn, needleCp);
                needleDecoded = true;
            }
            upperCodePoints(hay, hn, hayCp);
            found = std::search(hayCp.begin(), hayCp.end(), needleCp.begin(), needleCp.end()) != hayCp.end();
        }
        if (found) {
            sqlite3_result_int(ctx, i - 2);
            return;
        }
    }
    sqlite3_result_int(ctx, -1);
}

} // namespace

void registerSqlFunctions(sqlite3* db) {
    sqlite3_create_function_v2(db, "ks_match", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ksMatch,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ks_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, ksUpper, nullptr, nullptr, nullptr);
}

} // namespace ks
