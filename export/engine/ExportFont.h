#pragma once

#include <QColor>
#include <QString>

namespace ks {

// A font as a document names it (RTF, HTML); no screen font is needed to write one.
struct ExportFont {
    QString family = QStringLiteral("Arial");
    int pointSize = 10; // 0: left to the reader (HTML)
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    QColor color = QColor(0, 0, 0);

    QString toText() const; // "Arial,10,bold,italic"
    static ExportFont fromText(const QString& text, const ExportFont& fallback);
    bool operator==(const ExportFont&) const = default;
};

} // namespace ks
