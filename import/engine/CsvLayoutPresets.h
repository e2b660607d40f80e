#pragma once

#include <QChar>
#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>

namespace ks {

// The CSV layouts other address books write, known by their title row: a file whose first row
// carries a layout's titles imports with that layout's delimiter, qualifier and field mappings
// without the user setting them up.
class CsvLayoutPresets {
public:
    struct Layout {
        QString name;          // what the wizard shows, e.g. "Thunderbird"
        QStringList signature; // titles that all appear in the title row of this layout only
        // Contact field and the title of the column that fills it.
        QList<QPair<QString, QString>> fields;
    };
    struct Match {
        const Layout* layout = nullptr; // null: no known layout
        QChar delimiter;
        QChar qualifier;
        QStringList titles; // the title row, split
        // "destination = FieldN" lines for the contact fields the file has columns for.
        QStringList mappings() const;
    };

    static const QList<Layout>& layouts();
    // Which layout a file's first line is the title row of. Tried with comma, tab and semicolon, as
    // some of these address books write each.
    static Match recognise(const QString& firstLine);
};

} // namespace ks
