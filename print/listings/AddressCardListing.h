#pragma once

#include "print/engine/ReportLayout.h"
#include "print/engine/ReportSource.h"

#include <memory>

namespace ks {

class Dataset;
class MatchList;

// The address card listing: one framed card per contact, composed in code for persons and
// businesses. Its layout is built in, not read from a file.
namespace AddressCardListing {

ReportLayout layout();
// Cards for the records of a dataset under its filter, in its order.
std::unique_ptr<ReportSource> tableSource(Dataset& dataset);
// Cards for the rows of the search dialog's match list, in its order.
std::unique_ptr<ReportSource> matchListSource(const MatchList& matches);

// The values a card is composed from and where they came from (the match list keeps the cells as
// they were shown, untrimmed, and its first name carries a trailing blank).
struct CardValues {
    std::function<QString(const QString&)> value;
    bool fromMatchList = false;
};
void composeCard(QVector<ReportElement>& elements, TextMeasure& measure, const CardValues& values);

} // namespace AddressCardListing

} // namespace ks
