#pragma once

#include "import/engine/ImportTypes.h"

#include <QList>
#include <QString>
#include <QStringList>

namespace ks {

class SourceReader;
struct ImportSettings;

// What the wizard shows of a source before it imports: the first rows (at most up to row 20 of the
// source) read through the same reader an import uses. Throws ImportError when the source can't
// be read.
class SourcePreview {
public:
    static constexpr int kRows = 20;
    // Tables (Paradox, dBase) show their first 19 rows.
    static constexpr int kTableRows = 19;

    // The column names the reader finds in the source.
    static QStringList columnNames(SourceReader& reader, const ImportSettings& settings);
    // The values of the source names (trimmed) in the rows of the settings' range, up to row 20
    // (at most `rows` rows).
    static QList<QStringList> values(SourceReader& reader, const ImportSettings& settings,
                                     const QStringList& sourceNames, int rows = kRows);

    // The rows of a text file as they stand, for the layout steps: those of the settings' range up
    // to row 20 and, apart, row 1 (where a header line names the fields).
    struct TextRows {
        QStringList rows;
        QString firstRow;
    };
    static TextRows textRows(const ImportSettings& settings);
};

} // namespace ks
