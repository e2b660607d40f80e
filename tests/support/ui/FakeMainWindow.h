#pragma once

#include "support/FakeViewHost.h"

#include "contacts/ContactHost.h"
#include "search/SearchHost.h"

#include <memory>

namespace ks {
class ContactStore;
class JobFrame;
} // namespace ks

namespace kstest {

// The main window's side of the contact commands and the search: a category box that applies itself
// as the real one does, the category box list, bulk selection changes, the search go-to flag, and
// the job frame the window owns.
class FakeMainWindow : public FakeViewHost, public ks::ContactHost, public ks::SearchHost {
public:
    explicit FakeMainWindow(ks::ContactStore& data);
    ~FakeMainWindow() override;

    ks::JobFrame& jobFrame() { return *m_jobFrame; }

    // As the real box: back on the record with the current row key, and with a category the
    // current row alone is selected.
    void setCategoryText(const QString& text) override;

    void copyCategoryList() override;
    void setRowsSelected(const QVector<ks::RowId>& ids, bool selected) override;

    bool searchGoTo() const override { return goTo; }
    void setSearchGoTo(bool on) override { goTo = on; }
    void focusGrid() override { ++gridFocused; }

    ks::ContactStore& g;
    QStringList categoryBox;
    bool goTo = false;
    int gridFocused = 0;

private:
    std::unique_ptr<ks::JobFrame> m_jobFrame;
};

} // namespace kstest
