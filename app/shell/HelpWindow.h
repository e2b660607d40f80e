#pragma once

#include "app/shell/HelpCatalog.h"

#include <QWidget>

class QLineEdit;
class QListWidget;
class QTabWidget;
class QTextBrowser;
class QTreeWidget;

namespace ks {

// The help window: the contents tree, the index and the search on the left, the page on the
// right. It stays open beside the program; opened over a modal dialog it is modal itself so that
// it can be read and closed.
class HelpWindow : public QWidget {
    Q_OBJECT
public:
    explicit HelpWindow(HelpCatalog catalog, QWidget* parent = nullptr);
    ~HelpWindow() override;

    // Shows `page` (the home page when empty) and brings the window forward.
    void showPage(const QString& page = QString());
    QString currentPage() const;
    const HelpCatalog& catalog() const { return m_catalog; }

private:
    QWidget* buildContentsTab();
    QWidget* buildIndexTab();
    QWidget* buildSearchTab();
    // A click or Enter on an item of `list` opens the page the item names.
    void openOnPick(QListWidget* list);
    void fillIndex(const QString& filter);
    void runSearch();
    void open(const QString& page);
    void bringForward();

    HelpCatalog m_catalog;
    QTabWidget* m_tabs = nullptr;
    QTreeWidget* m_contents = nullptr;
    QLineEdit* m_indexFilter = nullptr;
    QListWidget* m_indexList = nullptr;
    QLineEdit* m_searchWords = nullptr;
    QListWidget* m_searchResults = nullptr;
    QTextBrowser* m_browser = nullptr;
    bool m_placed = false;
};

} // namespace ks
