#pragma once

#include <QString>
#include <optional>

namespace ks {

// The character set an export is written in. UTF-8 holds every character; Windows-1252 is what
// spreadsheet readers without a way to declare the set assume, and writes "?" for the rest.
enum class TextEncoding { Utf8, Windows1252 };

QString textEncodingName(TextEncoding encoding);    // "utf-8", "windows-1252": files and the tool
QString textEncodingCaption(TextEncoding encoding); // "UTF-8", "Windows-1252": what the user sees
// From a name or caption, any case; none when unknown.
std::optional<TextEncoding> textEncodingFromName(const QString& name);

} // namespace ks
