#pragma once

#include <QChar>
#include <QString>
#include <QStringView>

namespace ks {

// Appends `text` in double quotes to a line being built: each `doubled` character written twice
// and, unless `lineBreak` is null, each line break (CR LF, CR or LF) written as `lineBreak`.
// The one quoting routine of CSV, DIF and SYLK.
void appendQuoted(QString& line, QStringView text, QChar doubled, QStringView lineBreak = {});

} // namespace ks
