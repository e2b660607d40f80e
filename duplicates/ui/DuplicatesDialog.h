#pragma once

#include "duplicates/engine/ContactMerge.h"
#include "duplicates/engine/DuplicateFinder.h"

#include <QDialog>
#include <functional>
#include <memory>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;

namespace ks {

class Table;

// "Find Duplicates": the groups of probable duplicates on the left; the contacts of the chosen
// group side by side on the right, one row per field, differing fields highlighted. Clicking a
// value makes it the one the merged contact keeps (the notes can keep them all, in the "Merged"
// column). Merge and Dismiss take the group off the list.
class DuplicatesDialog : public QDialog {
    Q_OBJECT
public:
    DuplicatesDialog(Table& contacts, const QVector<DuplicateGroup>& groups, QWidget* parent = nullptr);
    ~DuplicatesDialog() override;

    // Runs the merge of the group shown; true when it was done.
    std::function<bool(ContactMerge& merge)> onMerge;

    int groupCount() const;
    void showGroup(int index);
    void chooseValue(int field, int contact); // contact ContactMerge::kJoined: the "Merged" column
    void mergeGroup();
    void dismissGroup();

private:
    void buildWindow();
    void fillGroups();
    void fillContacts();
    void takeGroupOff();
    void onCellClicked(int row, int column);
    static QString describe(const ContactMerge& merge, const DuplicateGroup& group);

    Table& m_contacts;
    QVector<DuplicateGroup> m_groups;
    std::unique_ptr<ContactMerge> m_merge; // of the group shown
    QListWidget* m_lstGroups = nullptr;
    QLabel* m_lblGroup = nullptr;
    QTableWidget* m_grdContacts = nullptr;
    QPushButton* m_btnMerge = nullptr;
    QPushButton* m_btnDismiss = nullptr;
};

} // namespace ks
