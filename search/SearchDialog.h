#pragma once

#include "search/ContactSearch.h"
#include "search/MatchTableModel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QModelIndex;
class QPushButton;
class QTableView;

namespace ks {

class ContactHost;
class JobFrame;
class SearchHost;
class ContactStore;
class ViewHost;

// "Search for Entries": finds the records holding a text, lists one row per record, goes to one in
// the main window, moves all of them to a category and prints them.
class SearchDialog : public QDialog {
    Q_OBJECT
public:
    SearchDialog(ContactStore& data, ViewHost& view, ContactHost& host, SearchHost& search, JobFrame& frame,
               const QList<MatchColumn>& columns, QWidget* parent = nullptr);
    ~SearchDialog() override;

    // The main window's grid columns (field and title) in grid order; titles and values of the
    // match list follow them.
    void setGridColumns(const QList<MatchColumn>& columns);
    const MatchList& matches() const { return m_model->matchList(); }
    MatchTableModel& matchModel() const { return *m_model; }

    // The print menu's "&Envelope(s)" and "&Reports" > "&Addresses" stay disabled until a handler
    // is set; each gets the match list.
    void setEnvelopeHandler(std::function<void(const MatchList&)> handler);
    void setAddressListingHandler(std::function<void(const MatchList&)> handler);

    void onStartSearchClicked();
    void onGoToRecordClicked();
    void onMoveMatchesClicked();
    void onPrintMatchesClicked();
    void onAddFieldClicked();
    void onRemoveFieldClicked();
    void onClearFieldsClicked();
    void onAllFieldsClicked();
    void onMatchDoubleClicked(const QModelIndex& index);

protected:
    void showEvent(QShowEvent* event) override;

private:
    void goToMatch(int match);
    void fillTargetCategories();
    void sizeColumns();

    ContactStore& m_data;
    ViewHost& m_view;
    ContactHost& m_host;
    SearchHost& m_searchHost;
    JobFrame& m_frame;
    ContactSearch m_search;
    std::unique_ptr<MatchTableModel> m_model;
    std::function<void(const MatchList&)> m_envelopes;
    std::function<void(const MatchList&)> m_addresses;

    QLineEdit* m_txtSearch = nullptr;
    QPushButton* m_btnStartSearch = nullptr;
    QLabel* m_lblMatching = nullptr;
    QComboBox* m_cmbSearchField = nullptr;
    QPushButton* m_btnAddField = nullptr;
    QPushButton* m_btnRemoveField = nullptr;
    QPushButton* m_btnClearFields = nullptr;
    QListWidget* m_ListBox1 = nullptr;
    QCheckBox* m_chkAllFields = nullptr;
    QCheckBox* m_chkMatchCase = nullptr;
    QTableView* m_stgFound = nullptr;
    QPushButton* m_btnGoToRecord = nullptr;
    QPushButton* m_btnPrintMatches = nullptr;
    QPushButton* m_btnMoveMatches = nullptr;
    QComboBox* m_cmbChangeToCategory = nullptr;
    QPushButton* m_btnClose = nullptr;
    QMenu* m_pmPrint = nullptr;
    QAction* m_mnuEnvelopes = nullptr;
    QAction* m_mnuAddresses = nullptr;
};

} // namespace ks
