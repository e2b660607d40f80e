#pragma once

#include <QColor>
#include <QString>
#include <QStringList>

namespace ks {

class IniFile;

// The colours and text font of an HTML export, and the named sets of them the program offers.
struct HtmlColors {
    QColor background;
    QColor link;
    QColor visitedLink;
    QColor activeLink;
    QColor text;
    QString fontFamily = QStringLiteral("Arial");
    int fontSize = 0; // points; 0: the reader's own size
    QColor headerRow;
    QColor headerText;
    QColor evenRow; // also the table's background
    QColor tableText;
    QColor oddRow;
    QColor border = QColor(255, 255, 255); // white: no border wrapper

    bool operator==(const HtmlColors&) const = default;
};

enum class HtmlTemplate { Custom, BlackWhite, Classic, ColorFul, Gray, MsMoney, Murky, Olive, Plain, Simple };

class HtmlTemplates {
public:
    static QStringList names(); // "Custom" and the nine names, in HtmlTemplate order
    // Sets the template's colours and font into `colors`; Custom changes nothing.
    static void apply(HtmlTemplate t, HtmlColors& colors);
    // Template files (INI): colours as "0x" and the value with red in the low byte, the font's
    // family and size.
    static bool save(const QString& path, const HtmlColors& colors); // false when it can't be written
    static void load(const QString& path, HtmlColors& colors);       // missing or bad keys keep their value
    static void write(IniFile& ini, const HtmlColors& colors);
    static void read(const IniFile& ini, HtmlColors& colors);
    static QString cssColor(const QColor& c); // "#rrggbb"
};

} // namespace ks
