#pragma once

#include "search/ContactSearch.h"
#include "search/MatchTableModel.h"

#include <QDialog>
#include <functional>
#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QHBoxLayout;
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
    QHBoxLayout* buildSearchRow();
    QGroupBox* buildFieldsBox();
    void buildMatchTable();
    QHBoxLayout* buildBottomRow();
    void buildPrintMenu();
    void connectButtons();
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
    std::function<void(const MatchList&)> m_envelopeHandler;
    std::function<void(const MatchList&)> m_addressListingHandler;

    QLineEdit* m_searchText = nullptr;
    QPushButton* m_startSearchButton = nullptr;
    QLabel* m_matchCountLabel = nullptr;
    QComboBox* m_fieldChoice = nullptr;
    QPushButton* m_addFieldButton = nullptr;
    QPushButton* m_removeFieldButton = nullptr;
    QPushButton* m_clearFieldsButton = nullptr;
    QListWidget* m_searchFieldList = nullptr;
    QCheckBox* m_allFieldsCheck = nullptr;
    QCheckBox* m_matchCaseCheck = nullptr;
    QTableView* m_matchTable = nullptr;
    QPushButton* m_goToRecordButton = nullptr;
    QPushButton* m_printMatchesButton = nullptr;
    QPushButton* m_moveMatchesButton = nullptr;
    QComboBox* m_targetCategoryBox = nullptr;
    QPushButton* m_closeButton = nullptr;
    QMenu* m_printMenu = nullptr;
    QAction* m_envelopesAction = nullptr;
    QAction* m_addressesAction = nullptr;
};

} // namespace ks
