#include "import/engine/ImportSettings.h"

#include <cstddef>
#include <utility>

namespace ks {

namespace {

// Each kind with its character; a kind missing here (Custom) has none of its own.
const std::pair<FieldDelimiter, char16_t> kDelimiters[] = {{FieldDelimiter::None, 0},
                                                           {FieldDelimiter::Tab, u'\t'},
                                                           {FieldDelimiter::Semicolon, u';'},
                                                           {FieldDelimiter::Comma, u','},
                                                           {FieldDelimiter::Space, u' '}};
const std::pair<TextQualifier, char16_t> kQualifiers[] = {
    {TextQualifier::None, 0}, {TextQualifier::DoubleQuote, u'"'}, {TextQualifier::Apostrophe, u'\''}};
const std::pair<RecordSeparator, const char*> kSeparators[] = {
    {RecordSeparator::CrLf, "\r\n"}, {RecordSeparator::Cr, "\r"}, {RecordSeparator::Lf, "\n"}};

template <typename Kind, std::size_t N>
Kind kindOf(const std::pair<Kind, char16_t> (&table)[N], QChar c, Kind custom) {
    for (const auto& [kind, code] : table)
        if (c.unicode() == code)
            return kind;
    return custom;
}

template <typename Kind, std::size_t N>
void setKind(const std::pair<Kind, char16_t> (&table)[N], Kind kind, QChar& c) {
    for (const auto& [k, code] : table)
        if (k == kind)
            c = QChar(code);
}

} // namespace

FieldDelimiter ImportSettings::fieldDelimiterKind() const {
    return kindOf(kDelimiters, fieldDelimiter, FieldDelimiter::Custom);
}

void ImportSettings::setFieldDelimiter(FieldDelimiter kind) {
    setKind(kDelimiters, kind, fieldDelimiter);
}

TextQualifier ImportSettings::textQualifierKind() const {
    return kindOf(kQualifiers, textQualifier, TextQualifier::Custom);
}

void ImportSettings::setTextQualifier(TextQualifier kind) {
    setKind(kQualifiers, kind, textQualifier);
}

RecordSeparator ImportSettings::recordSeparatorKind() const {
    for (const auto& [kind, text] : kSeparators)
        if (recordSeparator == QLatin1String(text))
            return kind;
    return RecordSeparator::Custom;
}

void ImportSettings::setRecordSeparator(RecordSeparator kind) {
    for (const auto& [k, text] : kSeparators)
        if (k == kind)
            recordSeparator = QString::fromLatin1(text);
}

TextLayout ImportSettings::textLayout() const {
    TextLayout layout;
    layout.separators = recordSeparator;
    // A stray quote in a fixed-width file must not swallow the lines after it.
    layout.qualifier = fixedWidth ? QChar(0) : textQualifier;
    layout.delimiter = fixedWidth ? QChar(0) : fieldDelimiter;
    return layout;
}

} // namespace ks
