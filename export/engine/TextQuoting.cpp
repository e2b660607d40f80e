#include "export/engine/TextQuoting.h"

#include <algorithm>

namespace ks {

void appendQuoted(QString& line, QStringView text, QChar doubled, QStringView lineBreak) {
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
