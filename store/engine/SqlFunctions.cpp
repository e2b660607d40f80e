#include "store/engine/SqlFunctions.h"

#include "store/engine/TextCollation.h"
#include "store/engine/TextFold.h"

#include <QByteArrayView>
#include <QChar>
#include <QHash>
#include <QString>
#include <algorithm>
#include <array>
#include <memory>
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

// ks_sortkey(text, maxChars): the collation key of the text's first maxChars characters, a blob
// that sorts with memcmp. The collation is the connection's.
void ksSortKey(sqlite3_context* ctx, int, sqlite3_value** argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto* collation = static_cast<const TextCollation*>(sqlite3_user_data(ctx));
    const auto* text = static_cast<const char16_t*>(sqlite3_value_text16(argv[0]));
    const int units = sqlite3_value_bytes16(argv[0]) / 2;
    const int maxChars = sqlite3_value_int(argv[1]);
    // A column's values repeat (cities, categories) and a key costs far more than a look-up, so
    // the keys of recent values are kept, by collation, length and text.
    struct CachedKey {
        quint64 collation = 0;
        int maxChars = -1;
        QByteArray text;
        QByteArray key;
    };
    thread_local std::array<CachedKey, 1024> cache;
    const QByteArrayView bytes(reinterpret_cast<const char*>(text), qsizetype(units) * 2);
    CachedKey& slot = cache[(qHash(bytes) ^ size_t(maxChars)) % cache.size()];
    if (slot.collation != collation->id() || slot.maxChars != maxChars ||
        QByteArrayView(slot.text) != bytes) {
        slot.collation = collation->id();
        slot.maxChars = maxChars;
        slot.text = bytes.toByteArray();
        slot.key.truncate(0);
        collation->appendSortKey(text, units, maxChars, slot.key);
    }
    sqlite3_result_blob(ctx, slot.key.constData(), static_cast<int>(slot.key.size()), SQLITE_TRANSIENT);
}

// ks_match(needle, matchCase, f1, f2, ...): index of the first field holding the needle, or -1.
// Unless matchCase, needle and haystack are compared upper-cased and without accents ("cafe" finds
// "Café"); ASCII text avoids any copy.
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

// Decodes UTF-8 into code points without case and accents (simple case mapping).
void foldedCodePoints(const char* s, int n, std::vector<char32_t>& out) {
    out.clear();
    forEachFoldedCodePoint(s, n, [&out](char32_t cp) { out.push_back(cp); });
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
                foldedCodePoints(needle, nn, needleCp);
                needleDecoded = true;
            }
            foldedCodePoints(hay, hn, hayCp);
            found = std::search(hayCp.begin(), hayCp.end(), needleCp.begin(), needleCp.end()) != hayCp.end();
        }
        if (found) {
            sqlite3_result_int(ctx, i - 2);
            return;
        }
    }
    sqlite3_result_int(ctx, -1);
}

// ks_fold(f1, f2, ...): the fields folded as ks_match folds them, joined with U+001F, which no
// word of a search holds. What the text search index holds of a record.
void ksFold(sqlite3_context* ctx, int argc, sqlite3_value** argv) {
    thread_local QByteArray out;
    out.truncate(0);
    for (int i = 0; i < argc; ++i) {
        if (i)
            out.append('\x1f');
        if (sqlite3_value_type(argv[i]) == SQLITE_NULL)
            continue;
        const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(argv[i]));
        appendFoldedUtf8(text, sqlite3_value_bytes(argv[i]), out);
    }
    sqlite3_result_text(ctx, out.constData(), static_cast<int>(out.size()), SQLITE_TRANSIENT);
}

} // namespace

void registerSqlFunctions(sqlite3* db, const TextCollation* collation) {
    sqlite3_create_function_v2(db, "ks_match", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ksMatch,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ks_fold", -1, SQLITE_UTF8 | SQLITE_DETERMINISTIC, nullptr, ksFold,
                               nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ks_upper", 1, SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               nullptr, ksUpper, nullptr, nullptr, nullptr);
    sqlite3_create_function_v2(db, "ks_sortkey", 2, SQLITE_UTF16 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS,
                               const_cast<TextCollation*>(collation), ksSortKey, nullptr, nullptr, nullptr);
}

} // namespace ks
