#pragma once

#include "print/engine/ReportSource.h"

#include <QStringList>
#include <memory>

namespace ks {

class Dataset;
struct ReportLayout;

// Label styles: the layout files in "Templates/Labels". A style's detail band holds the memo
// "ppMemo1", which gets each contact's address block.
namespace LabelStyles {

QString folder();
// Base names of the ".rtm" files (any case of the extension), in the folder's own order.
QStringList list();
QString fileOf(const QString& style); // the file a listed style was read from
// False with a message naming the file when it can't be read or is no label style.
bool load(const QString& style, ReportLayout& layout, QString* error);
bool isLabelLayout(const ReportLayout& layout);
// One label per record of the dataset under its filter and in its order.
std::unique_ptr<ReportSource> source(Dataset& dataset);

inline const QString MemoName = QStringLiteral("ppMemo1");

} // namespace LabelStyles

} // namespace ks
