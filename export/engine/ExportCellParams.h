#pragma once

#include "export/engine/ExportFont.h"

#include <QColor>
#include <functional>

namespace ks {

class ExportWriter;

enum class CellAlign { None, Left, Right, Center };

// How one data cell is written. The HTML and RTF writers fill it with the cell's own alignment,
// font and background and let a handler change any of them before the cell is written.
struct ExportCellParams {
    CellAlign align = CellAlign::None;
    ExportFont font;
    QColor background;
};

using CellParamsEvent = std::function<void(ExportWriter& sender, int field, ExportCellParams& params)>;

} // namespace ks
