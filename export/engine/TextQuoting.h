#pragma once

#include <QChar>
#include <QString>
#include <QStringView>
#include <algorithm>

namespace ks {

// Appends `text` in double quotes to a line being built: each `doubled` character written twice
// and, unless `lineBreak` is null, each line break (CR LF, CR or LF) written as `lineBreak`.
// The one quoting routine of CSV, DIF and SYLK; inline, as it runs for millions of values.
inline void appendQuoted(QString& line, QStringView text, QChar doubled, QStringView lineBreak = {}) {
    const bool replaceBreaks = !lineBreak.isNull();
    auto special = [&](QChar c) {
        return c == doubled || (replaceBreaks && (c == QLatin1Char('\r') || c == QLatin1Char('\n')));
    };
    line += QLatin1Char('"');
    if (std::none_of(text.begin(), text.end(), special)) {
        line += text;
    } else {
        for (qsizetype i = 0; i < text.size(); ++i) {
            const QChar c = text.at(i);
            if (c == doubled) {
                line += c;
                line += c;
            } else if (special(c)) {
                if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                line += lineBreak;
            } else {
                line += c;
            }
        }
    }
    line += QLatin1Char('"');
}

} // namespace ks
