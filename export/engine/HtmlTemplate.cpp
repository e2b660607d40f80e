#include "export/engine/HtmlTemplate.h"

#include "common/IniFile.h"

namespace ks {

namespace {

struct TemplateRow {
    const char* name;
    unsigned
        colors[10]; // background, link, visited, active, text, header row, header text, even, table text, odd
};

const TemplateRow kTemplates[] = {
    {"Black&White",
     {0xffffff, 0xff0000, 0x800080, 0x0000ff, 0x000000, 0x000000, 0xffffff, 0xffffff, 0x000000, 0xf3f3f3}},
    {"Classic",
     {0x333399, 0x69ef7d, 0xff00ff, 0x00ff00, 0xffffff, 0xff0000, 0xffffff, 0x007aec, 0xffffff, 0x006bce}},
    {"ColorFul",
     {0x339966, 0x0066cc, 0x923fc1, 0x0000ff, 0xffffff, 0xcc0033, 0xffffff, 0xffffff, 0x000000, 0xfaf100}},
    {"Gray",
     {0xffffff, 0xff0000, 0x800080, 0x0000ff, 0x000000, 0x808080, 0xffffff, 0xffffff, 0x000000, 0xeeeeee}},
    {"MS_Money",
     {0xffffff, 0xff0000, 0x800080, 0x0000ff, 0x000000, 0xcec6b5, 0x000000, 0xdee7de, 0x000000, 0xfffbf0}},
    {"Murky",
     {0x317676, 0xffe760, 0xcccc39, 0xffff00, 0xffffff, 0x3a9393, 0xffffff, 0x276262, 0xffe760, 0x367800}},
    {"Olive",
     {0xffffff, 0xff0000, 0x800080, 0x0000ff, 0x5f605f, 0xcfc890, 0x000000, 0xffffff, 0x5f605f, 0xffffcf}},
    {"Plain",
     {0xffffff, 0xff0000, 0x800080, 0x0000ff, 0x000000, 0x068fe6, 0xffffff, 0xffffff, 0x000000, 0xfffcd9}},
    {"Simple",
     {0xffffff, 0xff0000, 0x800080, 0x0000ff, 0x004080, 0x336699, 0xffffff, 0xffffff, 0x000000, 0xffffcf}},
};

const QString kHtml = QStringLiteral("HTML options");
constexpr int kMaxFontSize = 999; // points; anything past that is a damaged value
const QString kTable = QStringLiteral("Table options");

// The stored form keeps red in the low byte, as the files have always had it.
unsigned storedValue(const QColor& c) {
    return unsigned(c.red()) | unsigned(c.green()) << 8 | unsigned(c.blue()) << 16;
}

QColor fromStored(unsigned v) {
    return QColor(int(v & 0xff), int(v >> 8 & 0xff), int(v >> 16 & 0xff));
}

void writeColor(IniFile& ini, const QString& section, const QString& key, const QColor& c) {
    ini.writeString(section, key, QStringLiteral("0x%1").arg(storedValue(c), 6, 16, QLatin1Char('0')));
}

void readColor(const IniFile& ini, const QString& section, const QString& key, QColor& c) {
    const QString text = ini.readString(section, key).trimmed();
    bool ok = false;
    const unsigned v = text.startsWith(QLatin1String("0x"), Qt::CaseInsensitive) ? text.mid(2).toUInt(&ok, 16)
                                                                                 : text.toUInt(&ok);
    if (ok && v <= 0xffffff)
        c = fromStored(v);
}

// Each key with the member it stores.
struct ColorKey {
    const QString& section;
    const char* key;
    QColor HtmlColors::*member;
};

const ColorKey kColorKeys[] = {
    {kHtml, "Background-color", &HtmlColors::background},
    {kHtml, "Font-color", &HtmlColors::text},
    {kHtml, "LinkColor", &HtmlColors::link},
    {kHtml, "VLinkColor", &HtmlColors::visitedLink},
    {kHtml, "ALinkColor", &HtmlColors::activeLink},
    {kTable, "Header-bgcolor", &HtmlColors::headerRow},
    {kTable, "Header-color", &HtmlColors::headerText},
    {kTable, "Table-color", &HtmlColors::tableText},
    {kTable, "Even_row-bgcolor", &HtmlColors::evenRow},
    {kTable, "Odd_row-bgcolor", &HtmlColors::oddRow},
    {kTable, "Border-color", &HtmlColors::border},
};

} // namespace

QStringList HtmlTemplates::names() {
    QStringList out{QStringLiteral("Custom")};
    for (const TemplateRow& row : kTemplates)
        out << QString::fromLatin1(row.name);
    return out;
}

void HtmlTemplates::apply(HtmlTemplate t, HtmlColors& colors) {
    if (t == HtmlTemplate::Custom)
        return;
    const TemplateRow& row = kTemplates[int(t) - 1];
    QColor* targets[10] = {&colors.background, &colors.link,      &colors.visitedLink, &colors.activeLink,
                           &colors.text,       &colors.headerRow, &colors.headerText,  &colors.evenRow,
                           &colors.tableText,  &colors.oddRow};
    for (int i = 0; i < 10; ++i)
        *targets[i] = QColor::fromRgb(QRgb(row.colors[i]));
    colors.fontFamily = QStringLiteral("Arial");
}

void HtmlTemplates::write(IniFile& ini, const HtmlColors& colors) {
    for (const ColorKey& k : kColorKeys)
        writeColor(ini, k.section, QString::fromLatin1(k.key), colors.*k.member);
    ini.writeString(kHtml, QStringLiteral("Font-family"), colors.fontFamily);
    ini.writeInteger(kHtml, QStringLiteral("Font-size"), colors.fontSize);
}

void HtmlTemplates::read(const IniFile& ini, HtmlColors& colors) {
    for (const ColorKey& k : kColorKeys)
        readColor(ini, k.section, QString::fromLatin1(k.key), colors.*k.member);
    colors.fontFamily = ini.readString(kHtml, QStringLiteral("Font-family"), colors.fontFamily);
    bool ok = false;
    const int size = ini.readString(kHtml, QStringLiteral("Font-size")).trimmed().toInt(&ok);
    if (ok && size >= 0 && size <= kMaxFontSize)
        colors.fontSize = size;
}

bool HtmlTemplates::save(const QString& path, const HtmlColors& colors) {
    IniFile ini(path);
    write(ini, colors);
    return ini.save();
}

void HtmlTemplates::load(const QString& path, HtmlColors& colors) {
    read(IniFile(path), colors);
}

QString HtmlTemplates::cssColor(const QColor& c) {
    return c.name(QColor::HexRgb).toLower();
}

} // namespace ks
