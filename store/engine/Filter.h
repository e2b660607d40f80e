#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <optional>

namespace ks {

// A structured record filter: an optional field = value, and an optional quick-filter text as the
// user typed it. A record passes when both parts hold. Values and words are bound, never spliced
// into SQL, so any text (O'Brien, quotes, operators) works.
//
// The text is split into words at blanks; a record holds it when every word occurs in at least one
// of the table's text fields, case and accents ignored (the words may sit in different fields).
class Filter {
public:
    Filter() = default;
    static Filter equals(const QString& field, const QVariant& value);
    static Filter containing(const QString& text);
    // This filter with its text part replaced (empty text: none).
    Filter withText(const QString& text) const;

    bool isEmpty() const { return m_field.isEmpty() && !hasText(); }
    bool hasField() const { return !m_field.isEmpty(); }
    QString field() const { return m_field; }
    QVariant value() const { return m_value; }
    bool hasText() const { return !m_text.isEmpty(); } // withText keeps only text with words
    QString text() const { return m_text; }
    // The words of the text: split at blanks and control characters, none empty.
    QStringList words() const { return splitWords(m_text); }
    static QStringList splitWords(const QString& text);

    // The field part only: "Category = 'O''Brien'", "RealPrint = True"; empty without one. The text
    // part is kept apart by whoever saves it (it is what the user typed, with no form of its own).
    QString toText() const;
    // Parses the field part's text form back; std::nullopt for text it does not understand. Empty
    // text gives an empty filter.
    static std::optional<Filter> fromText(const QString& text);

    bool operator==(const Filter& o) const {
        return m_field == o.m_field && m_value == o.m_value && m_text == o.m_text;
    }

private:
    QString m_field;
    QVariant m_value;
    QString m_text;
};

} // namespace ks
