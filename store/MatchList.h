#pragma once

#include <QString>

namespace ks {

// The search dialog's match list as the job frame reads it: a title row, then one row per match;
// value columns are the third to the last.
class MatchList {
public:
    virtual ~MatchList() = default;
    virtual int matchCount() const = 0;
    virtual int columnCount() const = 0;
    virtual QString columnTitle(int column) const = 0;
    // The table field a column shows; empty when only its title is known.
    virtual QString columnField(int) const { return QString(); }
    virtual QString cell(int match, int column) const = 0;
};

} // namespace ks
