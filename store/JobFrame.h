#pragma once

#include "store/MatchList.h"
#include "store/ViewHost.h"
#include "store/engine/Filter.h"

#include <QStringList>
#include <QVector>

namespace ks {

class Cursor;
class ContactStore;
struct RowKey;

// The steps that bracket every print and export job: the saved view, the selection marks and the
// job filter.
class JobFrame {
public:
    JobFrame(ContactStore& data, ViewHost& host);

    // False (nothing saved) when the view is empty.
    bool saveView();
    void restoreView();
    bool hasSavedView() const { return m_saved; }
    // The filter of the view the host shows (its category and search text): what a job over "the
    // current view" narrows the table to, whatever filter the job set since.
    Filter viewFilter() const;
    // The same for a category box text and a search text; no filter for "All Categories" and no
    // text.
    static Filter viewFilterFor(const QString& category, const QString& text);

    // Marks exactly the selected rows (the current row when none is selected).
    void markSelection();
    // Clears every mark, then marks the records named by the match list's rows; returns how many
    // were marked. Leaves "All Categories" and the unique index in use.
    int markSearchMatches(const MatchList& matches);

    // The job filter: saved before a job narrows the table, put back after it.
    void saveJobFilter();
    void setJobFilter(const Filter& filter); // an empty filter switches filtering off
    void restoreJobFilter();

private:
    ContactStore& m_data;
    ViewHost& m_host;
    Cursor& m_cursor;

    bool m_saved = false;
    QString m_indexName;
    QString m_indexFieldNames;
    QString m_categoryText;
    QString m_quickFilterText;
    RowId m_current = 0;
    QVector<QStringList> m_selectedKeys;

    Filter m_jobFilter;
    bool m_jobFiltered = false;
};

} // namespace ks
