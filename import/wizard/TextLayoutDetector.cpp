#include "import/wizard/TextLayoutDetector.h"

#include "common/TextCodec.h"

#include <QFile>

namespace ks {

namespace {

// How many times `c` occurs outside qualified text.
int countOutside(const QString& line, QChar c, QChar qualifier) {
    int n = 0;
    bool quoted = false;
    for (QChar ch : line) {
        if (!qualifier.isNull() && ch == qualifier)
            quoted = !quoted;
        else if (!quoted && ch == c)
            ++n;
    }
    return n;
}

// A qualifier is in use when some field starts with it.
bool qualifies(const QStringList& lines, QChar q, QChar delimiter) {
    for (const QString& line : lines) {
        if (line.startsWith(q) || line.contains(QString(delimiter) + q))
            return true;
    }
    return false;
}

// A value rather than a title: an address, or mostly digits (a phone number, a date, an amount).
bool looksLikeData(const QString& field) {
    int digits = 0;
    int letters = 0;
    for (QChar c : field) {
        if (c == QLatin1Char('@'))
            return true;
        digits += c.isDigit() ? 1 : 0;
        letters += c.isLetter() ? 1 : 0;
    }
    return digits > 0 && digits >= letters;
}

} // namespace

QStringList TextLayoutDetector::split(const QString& line, QChar delimiter, QChar qualifier) {
    QStringList out;
    QString field;
    bool quoted = false;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QChar ch = line.at(i);
        if (!qualifier.isNull() && ch == qualifier) {
            if (quoted && i + 1 < line.size() && line.at(i + 1) == qualifier) {
                field += ch; // a doubled qualifier stands for itself
                ++i;
            } else {
                quoted = !quoted;
            }
        } else if (!quoted && ch == delimiter) {
            out << field;
            field.clear();
        } else {
            field += ch;
        }
    }
    out << field;
    return out;
}

TextLayoutDetector::Layout
TextLayoutDetector::detect(const QStringList& allLines,
                           const std::function<bool(const QString&)>& isKnownTitle) {
    QStringList lines;
    for (const QString& l : allLines)
        if (!l.trimmed().isEmpty())
            lines << l;
    Layout layout;
    if (lines.isEmpty())
        return layout;

    // The qualifier first: delimiters inside quoted text must not count.
    const QChar candidates[] = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(','), QLatin1Char('|')};
    QChar quote = QLatin1Char('"');
    bool quoteSeen = false;
    for (QChar d : candidates)
        quoteSeen = quoteSeen || qualifies(lines, quote, d);
    if (!quoteSeen) {
        bool single = false;
        for (QChar d : candidates)
            single = single || qualifies(lines, QLatin1Char('\''), d);
        quote = single ? QLatin1Char('\'') : QChar();
    }
    layout.qualifier = quote.isNull() ? QLatin1Char('"') : quote;

    // The delimiter that splits every line into the same number of fields, the most fields winning;
    // failing that, the one that occurs most.
    int bestFields = 0;
    int bestTotal = 0;
    QChar best;
    QChar mostUsed;
    for (QChar d : candidates) {
        const int first = countOutside(lines.first(), d, quote);
        bool steady = first > 0;
        int total = 0;
        for (const QString& l : std::as_const(lines)) {
            const int n = countOutside(l, d, quote);
            total += n;
            steady = steady && n == first;
        }
        if (steady && first > bestFields) {
            bestFields = first;
            best = d;
        }
        if (total > bestTotal) {
            bestTotal = total;
            mostUsed = d;
        }
    }
    layout.delimiter = !best.isNull() ? best : (!mostUsed.isNull() ? mostUsed : QLatin1Char(','));

    // A title row: it names a field, or it holds only words where the rows below hold numbers.
    const QStringList first = split(lines.first(), layout.delimiter, layout.qualifier);
    bool known = false;
    bool allWords = true;
    for (const QString& f : first) {
        known = known || (isKnownTitle && !f.trimmed().isEmpty() && isKnownTitle(f.trimmed()));
        allWords = allWords && !f.trimmed().isEmpty() && !looksLikeData(f);
    }
    bool dataBelow = false;
    for (qsizetype i = 1; i < lines.size() && !dataBelow; ++i)
        for (const QString& f : split(lines.at(i), layout.delimiter, layout.qualifier))
            dataBelow = dataBelow || looksLikeData(f);
    layout.firstRow = (known || (allWords && dataBelow && lines.size() > 1)) ? 2 : 1;
    return layout;
}

QStringList TextLayoutDetector::firstLines(const QString& fileName, int count) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    const bool whole = file.size() <= 64 * 1024;
    const QString text = decodeText(file.read(64 * 1024));
    // Records, not lines: a quoted field may hold line breaks.
    QStringList records;
    QString record;
    bool quoted = false;
    for (qsizetype i = 0; i < text.size() && records.size() < count; ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('"'))
            quoted = !quoted;
        if (!quoted && (ch == QLatin1Char('\r') || ch == QLatin1Char('\n'))) {
            if (ch == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
            records << record;
            record.clear();
        } else {
            record += ch;
        }
    }
    if (whole && records.size() < count && !record.isEmpty())
        records << record; // the last record has no line end; a cut-off one is left out
    return records;
}

} // namespace ks
