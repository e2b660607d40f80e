#pragma once

#include "print/engine/ReportLayout.h"
#include "print/engine/ReportSource.h"

#include <memory>

namespace ks {

// One listing or label sheet ready to lay out: its layout and where its records come from.
struct PrintJob {
    QString title;
    ReportLayout layout;
    std::unique_ptr<ReportSource> source;
};

} // namespace ks
