/*
 * Builds the SQL spelling the engine writes: quoted identifiers, the column declaration for each
 * field type, the reading of a declared column type back into a field, and the ks_sortkey call for
 * one part of a sort key. Each declaration that columnDeclaration writes is read back by
 * fieldFromDeclaration as the same type, and for strings the same width.
 */
#include "store/engine/SqlText.h"

#include <QRegularExpression>

namespace ks {

// Each embedded double quote is doubled before the whole is wrapped in double quotes, so a"b
// becomes "a""b" and any name can be used as an identifier.
QString quoteId(const QString& s) {
    QString q = s;
    q.replace(QLatin1Char('"'), QStringLiteral("\"\""));
    return QLatin1Char('"') + q + QLatin1Char('"');
}

// String columns are NOT NULL with '' as default, so a string field is never null in the table.
QString columnDeclaration(const FieldDef& f) {
    QString type;
    switch (f.type) {
    case FieldType::String:
        type = QStringLiteral("VARCHAR(%1) NOT NULL DEFAULT ''").arg(f.size);
        break;
    case FieldType::Memo:
        type = QStringLiteral("TEXT");
        break;
    case FieldType::Logical:
        type = QStringLiteral("BOOLEAN");
        break;
    case FieldType::Integer:
        type = QStringLiteral("INTEGER");
        break;
    case FieldType::AutoInc:
        type = QStringLiteral("AUTOINC INTEGER");
        break;
    case FieldType::Float:
        type = QStringLiteral("DOUBLE");
        break;
    case FieldType::Currency:
        type = QStringLiteral("CURRENCY REAL");
        break;
    case FieldType::Date:
        type = QStringLiteral("DATE");
        break;
    case FieldType::Time:
        type = QStringLiteral("TIME");
        break;
    case FieldType::DateTime:
        type = QStringLiteral("TIMESTAMP");
        break;
    }
    return quoteId(f.name) + QLatin1Char(' ') + type;
}

FieldDef fieldFromDeclaration(const QString& name, const QString& declaredType) {
    FieldDef f;
    f.name = name;
    const QString t = declaredType.trimmed().toUpper();
    // Only the leading type and width are read, so "VARCHAR(40) NOT NULL DEFAULT ''" gives a
    // string field 40 wide.
    static const QRegularExpression sized(
        QStringLiteral("^(?:VARCHAR|CHAR|CHARACTER)\\s*\\(\\s*(\\d+)\\s*\\)"));
    const auto m = sized.match(t);
    if (m.hasMatch()) {
        f.type = FieldType::String;
        f.size = m.captured(1).toInt();
    } else if (t.contains(QLatin1String("AUTOINC"))) {
        f.type = FieldType::AutoInc;
    } else if (t.startsWith(QLatin1String("BOOL")) || t.startsWith(QLatin1String("LOGICAL"))) {
        f.type = FieldType::Logical;
    } else if (t.contains(QLatin1String("CURRENCY"))) {
        f.type = FieldType::Currency;
    } else if (t.contains(QLatin1String("INT"))) {
        f.type = FieldType::Integer;
    } else if (t.contains(QLatin1String("DOUB")) || t.contains(QLatin1String("FLOA")) ||
               t.contains(QLatin1String("REAL"))) {
        f.type = FieldType::Float;
    } else if (t == QLatin1String("TIMESTAMP") || t == QLatin1String("DATETIME")) {
        f.type = FieldType::DateTime;
    } else if (t == QLatin1String("DATE")) {
        f.type = FieldType::Date;
    } else if (t == QLatin1String("TIME")) {
        f.type = FieldType::Time;
    } else {
        // Any other declared type, TEXT among them, is read as memo.
        f.type = FieldType::Memo;
    }
    return f;
}

// A part on field City with length 20 gives ks_sortkey("City",20).
QString sortKeyPartSql(const SortKeyPart& part) {
    return QStringLiteral("ks_sortkey(%1,%2)").arg(quoteId(part.field)).arg(part.length);
}

} // namespace ks
