#pragma once

#include "store/ContactSchema.h"
#include "store/engine/Connection.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace ks {

class Cursor;
class SearchIndexCatchUp;
class Table;

// The contact data: the connection to the program directory, the two cursors on the contact table,
// the category list and the values the windows share.
class ContactStore : public QObject {
    Q_OBJECT
public:
    // Connects to `directory`. Creates the contact and tips tables when they don't exist.
    explicit ContactStore(const QString& directory, QObject* parent = nullptr);
    ~ContactStore() override;

    static ContactStore* instance(); // the one created last (nullptr when none)

    Connection& connection() { return m_connection; }
    Cursor* contacts() const { return m_contacts.get(); }     // all 21 fields
    Cursor* scanCursor() const { return m_scanCursor.get(); } // fields 1 to 20

    // Opening at start-up: main cursor, upgrade when RealPrint is missing, reopen, scan cursor.
    // Throws EngineError when the table can't be opened.
    void openTables();
    // Adds RealPrint to an old table and shows "Data has been brought up to latest version.".
    void upgradeTable();
    // "All Categories" then each distinct non-empty Category in index order.
    void buildCategoryList();
    const QStringList& categoryList() const { return m_categories; }

    // What the status bar says about the search index after openTables: that it was found
    // damaged and built again; empty when it was whole.
    const QString& searchIndexMessage() const { return m_searchIndexMessage; }

    RowKey currentRowKey() const; // row key of the main cursor's current record
    RowKey rowKeyOf(const Cursor& c) const;

    // The name the main window shows for the current record.
    const QString& currentDisplayName() const { return m_currentDisplayName; }
    void setCurrentDisplayName(const QString& name) { m_currentDisplayName = name; }
    // The record the edit dialog worked on, found again after it closes.
    const RowKey& editedRowKey() const { return m_editedRowKey; }
    void setEditedRowKey(const RowKey& key) { m_editedRowKey = key; }

signals:
    // The data-change hook: the main cursor's current record or its data changed while both
    // cursors are open.
    void dataChanged();
    void categoryListChanged();
    // openTables is building the search index (first time, or again): rows done of total. Sent as
    // it starts (0), at most about every 100 ms, and as it ends; receivers may repaint, not write.
    void searchIndexBuilding(qint64 done, qint64 total);

private:
    void ensureTables();
    void restoreStoredIndexes();

    Connection m_connection;
    std::shared_ptr<Table> m_table; // the contact table while the program runs
    std::unique_ptr<Cursor> m_contacts;
    std::unique_ptr<Cursor> m_scanCursor;
    QStringList m_categories;
    QString m_currentDisplayName;
    RowKey m_editedRowKey;
    QString m_searchIndexMessage;
    std::unique_ptr<SearchIndexCatchUp> m_searchIndexCatchUp; // before the table goes
};

} // namespace ks
