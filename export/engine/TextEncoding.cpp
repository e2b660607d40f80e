#include "export/engine/TextEncoding.h"

namespace ks {

QString textEncodingName(TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? QStringLiteral("windows-1252") : QStringLiteral("utf-8");
}

QString textEncodingCaption(TextEncoding encoding) {
    return encoding == TextEncoding::Windows1252 ? QStringLiteral("Windows-1252") : QStringLiteral("UTF-8");
}

std::optional<TextEncoding> textEncodingFromName(const QString& name) {
    const QString n = name.trimmed().toLower();
    if (n == QLatin1String("utf-8") || n == QLatin1String("utf8"))
        return TextEncoding::Utf8;
    if (n == QLatin1String("windows-1252") || n == QLatin1String("cp1252"))
        return TextEncoding::Windows1252;
    return std::nullopt;
}

} // namespace ks
