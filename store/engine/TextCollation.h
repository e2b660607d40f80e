#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>
#include <memory>

struct UCollator;

namespace ks {

// Text order as a person of the user's language reads it, ignoring case: "Čapek" beside "Capek",
// not after "Z". Keys are ICU sort keys (what QCollator compares with, but as bytes that SQLite
// can store in an index and compare with memcmp). The locale is fixed when the object is made, so
// every key of one object sorts consistently.
class TextCollation {
public:
    explicit TextCollation(const QString& localeName);
    ~TextCollation();
    TextCollation(const TextCollation&) = delete;
    TextCollation& operator=(const TextCollation&) = delete;

    // The key of the first `maxChars` characters of the text (the whole text when 0). Appends to
    // `out` and returns the key's length.
    int appendSortKey(const char16_t* text, int length, int maxChars, QByteArray& out) const;
    // Unique among the collations of this run (addresses are reused; ids are not).
    quint64 id() const { return m_id; }

private:
    quint64 m_id;
    UCollator* m_collator = nullptr; // null when ICU can't open one: keys then fall back to upper case
};

} // namespace ks
