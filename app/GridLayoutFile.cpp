/*
 * Converts the grid's column list to and from a small versioned JSON document, and supplies the
 * built-in column set. read accepts only a wholly valid document: one bad column rejects the file,
 * so a caller never gets a partial layout. write emits exactly the keys read expects. A saved list
 * therefore loads back the same, except that widths are forced into MinWidth..MaxWidth and field
 * names take their canonical spelling. load and save wrap these with a size-capped file read and
 * an atomic file write.
 */
#include "app/GridLayoutFile.h"

#include "common/AtomicFile.h"
#include "store/ContactSchema.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace ks {

namespace {

// The key serves as both a marker and a version: read requires its value to equal FormatVersion,
// so a file without it, or from another version, is rejected.
const QString FormatKey = QStringLiteral("kestrumGridLayout");
constexpr int FormatVersion = 1;
// These bound each width read from a file; for example, 3 becomes 8 and 99999 becomes 4000.
constexpr int MinWidth = 8;
constexpr int MaxWidth = 4000;

// The canonical spelling of a contact field, or an empty string for a name the table doesn't have.
QString contactField(const QString& name) {
    // Matching ignores case, so "lastname" in a file maps to the schema's own spelling of that
    // field.
    for (const FieldDef& f : Contact::fields())
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return f.name;
    return QString();
}

} // namespace

GridColumns GridLayoutFile::builtInColumns() {
    using namespace Contact;
    // Widths in pixels for a 9-10 point UI font; long fields get room for a typical value.
    const QList<std::tuple<QString, QString, int>> cols = {
        {LastName, QStringLiteral("Last Name/Business"), 170},
        {FirstName, QStringLiteral("First Name/Contact 1"), 140},
        {HomePhone, QStringLiteral("Phone"), 110},
        {BusinessPhone, QStringLiteral("Work/Data Phone"), 115},
        {AlternatePhone, QStringLiteral("Other Phone"), 110},
        {Fax, QStringLiteral("Fax"), 110},
        {ContactField, QStringLiteral("Company/Contact 2"), 140},
        {AddressOne, QStringLiteral("Address One"), 180},
        {AddressTwo, QStringLiteral("Address Two"), 140},
        {City, QStringLiteral("City"), 120},
        {State, QStringLiteral("State"), 50},
        {Zip, QStringLiteral("Zip"), 70},
        {Country, QStringLiteral("Country"), 100},
        {EMail, QStringLiteral("E-Mail"), 180},
        {User1, QStringLiteral("Web Site"), 160},
        {User2, QStringLiteral("Birthday"), 90},
        {User3, QStringLiteral("Next Meeting"), 100},
        {Category, QStringLiteral("Category"), 110},
        {BusinessFlag, QStringLiteral("Business Entry Flag"), 120},
    };
    GridColumns out;
    for (const auto& [field, title, width] : cols)
        out << GridColumn{field, title, width, QFont(), false};
    return out;
}

std::optional<GridColumns> GridLayoutFile::read(const QByteArray& bytes) {
    QJsonParseError err{};
    const QJsonDocument doc = QJsonDocument::fromJson(bytes, &err);
    if (err.error != QJsonParseError::NoError || !doc.isObject())
        return std::nullopt;
    const QJsonObject root = doc.object();
    // toInt(-1) makes a missing or non-numeric key fail the check, because -1 never equals
    // FormatVersion.
    if (root.value(FormatKey).toInt(-1) != FormatVersion || !root.value(QStringLiteral("columns")).isArray())
        return std::nullopt;
    const QJsonArray array = root.value(QStringLiteral("columns")).toArray();
    // An empty list is refused, so a loaded layout always has at least one column.
    if (array.isEmpty())
        return std::nullopt;
    GridColumns out;
    for (const QJsonValue& v : array) {
        if (!v.isObject())
            return std::nullopt;
        const QJsonObject o = v.toObject();
        GridColumn col;
        col.field = contactField(o.value(QStringLiteral("field")).toString());
        if (col.field.isEmpty())
            return std::nullopt;
        const QJsonValue title = o.value(QStringLiteral("title"));
        // A missing title is allowed and reads as an empty string; a title of any other JSON type
        // rejects the file.
        if (!title.isUndefined() && !title.isString())
            return std::nullopt;
        col.title = title.toString();
        const QJsonValue width = o.value(QStringLiteral("width"));
        if (!width.isDouble())
            return std::nullopt;
        // toInt returns 0 for a fractional number, so 120.5 ends up as MinWidth, while 120 passes
        // unchanged.
        col.width = qBound(MinWidth, width.toInt(), MaxWidth);
        const QString font = o.value(QStringLiteral("titleFont")).toString();
        // A font string that fails to parse leaves hasTitleFont false, so the column keeps the
        // default title font instead of failing the read.
        if (!font.isEmpty())
            col.hasTitleFont = col.titleFont.fromString(font);
        out << col;
    }
    return out;
}

std::optional<GridColumns> GridLayoutFile::load(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return std::nullopt;
    // A layout file is a few kilobytes; anything far larger is not ours.
    if (f.size() > 1024 * 1024)
        return std::nullopt;
    return read(f.readAll());
}

QByteArray GridLayoutFile::write(const GridColumns& columns) {
    QJsonArray array;
    for (const GridColumn& c : columns) {
        QJsonObject o;
        o.insert(QStringLiteral("field"), c.field);
        o.insert(QStringLiteral("title"), c.title);
        // The title is always written, even when empty; the font is written only when set,
        // matching what read treats as optional.
        o.insert(QStringLiteral("width"), c.width);
        if (c.hasTitleFont)
            o.insert(QStringLiteral("titleFont"), c.titleFont.toString());
        array.append(o);
    }
    QJsonObject root;
    root.insert(FormatKey, FormatVersion);
    root.insert(QStringLiteral("columns"), array);
    QByteArray bytes = QJsonDocument(root).toJson(QJsonDocument::Indented);
    // Each bare newline becomes a CRLF pair, giving the file Windows line endings; read is
    // unaffected, since JSON treats both as whitespace.
    bytes.replace("\n", "\r\n");
    return bytes;
}

bool GridLayoutFile::save(const QString& path, const GridColumns& columns) {
    // The result is whatever writeFileAtomically reports for the serialized bytes.
    return writeFileAtomically(path, write(columns));
}

} // namespace ks
