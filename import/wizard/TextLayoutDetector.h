#pragma once

#include <QChar>
#include <QStringList>
#include <functional>

namespace ks {

// Guesses how a delimited text file is laid out from its first lines, so that a newly chosen file
// opens in the wizard with its own delimiter, qualifier and first row instead of the last file's.
class TextLayoutDetector {
public:
    struct Layout {
        QChar delimiter = QLatin1Char(',');
        QChar qualifier = QLatin1Char('"'); // null: none
        int firstRow = 1;                   // 2 when the first line holds column titles
    };

    // `isKnownTitle` tells whether a text names a destination field (a title row for sure).
    static Layout detect(const QStringList& lines,
                         const std::function<bool(const QString&)>& isKnownTitle = {});
    // The first lines of a file, decoded as the text reader decodes it; empty when unreadable.
    static QStringList firstLines(const QString& fileName, int count = 20);
    // The fields of one line, split on the delimiter outside qualified text.
    static QStringList split(const QString& line, QChar delimiter, QChar qualifier);
};

} // namespace ks
