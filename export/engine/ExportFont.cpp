#include "export/engine/ExportFont.h"

#include <QStringList>

namespace ks {

QString ExportFont::toText() const {
    QStringList parts{family, QString::number(pointSize)};
    if (bold)
        parts << QStringLiteral("bold");
    if (italic)
        parts << QStringLiteral("italic");
    if (underline)
        parts << QStringLiteral("underline");
    if (strikeOut)
        parts << QStringLiteral("strikeout");
    return parts.join(QLatin1Char(','));
}

ExportFont ExportFont::fromText(const QString& text, const ExportFont& fallback) {
    const QStringList parts = text.split(QLatin1Char(','));
    bool ok = false;
    const int size = parts.value(1).toInt(&ok);
    if (parts.size() < 2 || parts.at(0).trimmed().isEmpty() || !ok || size <= 0)
        return fallback;
    ExportFont f;
    f.family = parts.at(0).trimmed();
    f.pointSize = size;
    f.bold = parts.contains(QStringLiteral("bold"));
    f.italic = parts.contains(QStringLiteral("italic"));
    f.underline = parts.contains(QStringLiteral("underline"));
    f.strikeOut = parts.contains(QStringLiteral("strikeout"));
    f.color = fallback.color;
    return f;
}

} // namespace ks
