#pragma once

#include "print/engine/ReportLayout.h"

#include <QByteArray>

namespace ks {

// Layout files (".rtm"): readable JSON that describes a ReportLayout.
//
//   {"layout": 1, "name": "...", "paper": {"width": mm, "height": mm, "orientation": "portrait"},
//    "margins": {"left": mm, "top": mm, "right": mm, "bottom": mm},
//    "columns": {"lefts": [mm, ...], "width": mm}, "groupField": "Category",
//    "bands": {"title" | "pageHeader" | "groupHeader" | "detail" | "groupFooter" | "pageFooter":
//              {"height": mm, "elements": [{"type": "text" | "field" | "memo" | "line" | "rectangle"
//               | "picture" | "system", "name", "box": [left, top, width, height], "text", "field",
//               "value": "printDateTime" | "pageNumber" | "pageOfCount", "font": {"family", "size",
//               "bold", "italic", "underline", "strikeOut"}, "color", "fill", "align": "left" |
//               "center" | "right", "autoSize", "stretch", "wordWrap", "followBand", "edge": "top" |
//               "bottom" | "left" | "right", "penWidth": points}]}}}
namespace LayoutFile {

// False, with a message naming the file and what is wrong with it, when the file can't be read or
// does not hold a layout.
bool load(const QString& fileName, ReportLayout& layout, QString* error);
bool parse(const QByteArray& json, ReportLayout& layout, QString* reason);
QByteArray toJson(const ReportLayout& layout);
// Written whole to a temporary name, then renamed.
bool save(const QString& fileName, const ReportLayout& layout, QString* error);

} // namespace LayoutFile

} // namespace ks
