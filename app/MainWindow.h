#pragma once

#include "app/CommandSet.h"
#include "app/TelephonySettings.h"
#include "contacts/ContactHost.h"
#include "search/SearchHost.h"
#include "store/ViewHost.h"

#include <QWidget>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QLineEdit;
class QMainWindow;
class QSplitter;
class QStatusBar;

namespace ks {

class IniFile;
class ContactGrid;
class ContactView;
class DetailPane;
class FlatMenuBar;
class JobFrame;
class MainMenus;
class ContactStore;
class QuickFilter;

// The main window: control bar (menu buttons, name panel, toolbar with the category box), the
// contact grid and the detail pane. It owns the view of the contact table; the commands of the
// other windows hook in through commands().
class MainWindow : public QWidget, public ViewHost, public ContactHost, public SearchHost {
    Q_OBJECT
public:
    explicit MainWindow(ContactStore& data, QWidget* parent = nullptr);
    ~MainWindow() override;

    // Start-up, in this order: initialize (layout, table, settings, view), then show() and
    // finishStartup (sort order, first record; the window stays disabled until start-up ends).
    // initialize throws EngineError when the contact table can't be opened.
    void initialize();
    void finishStartup();

    // --- commands ---------------------------------------------------------------------------
    CommandSet& commands() { return *m_commands; }
    MainMenus& menus() { return *m_menus; }
    // The modem path of the dial command (the phone number choice); without it dialing with the
    // modem enabled does nothing but select the row.
    void setDialSession(std::function<void()> showNumberChoice) {
        m_dialSession = std::move(showNumberChoice);
    }

    // --- the view ---------------------------------------------------------------------------
    void updateDetailPane();
    void copyCategoryList() override;
    void selectAllCategories() override;
    void applyCategory();
    // ContactHost: copyCategoryList above, and bulk changes of the grid selection.
    void setRowsSelected(const QVector<RowId>& ids, bool selected) override;
    // The grid selection becomes the current row alone, and the panels show that record: after a
    // command that moved the current record, nothing the user can't see stays selected.
    void selectOnlyCurrentRow();
    void sortByColumn(int column);
    void applySortOrder(const QString& field, bool descending, bool categoryFiltered);
    void toggleCaptions(bool userClicked);
    // A title click: the sort between saveView and restoreView; nothing on an empty view.
    void onTitleClicked(int column);
    bool categoryFiltered() const;
    QString sortField() const;
    bool sortDescending() const;

    // --- the job frame (print and export commands) --------------------------------------------
    JobFrame& jobFrame() { return *m_jobFrame; }
    bool saveView();
    void restoreView();
    void markSelection();

    // ViewHost
    QString categoryText() const override;
    void setCategoryText(const QString& text) override;
    QVector<RowId> selectedRowIds() const override;
    void selectRowId(RowId id) override;
    void selectCurrentRow() override;
    void reapplySortOrder() override;
    void focusSortColumn() override;
    QString quickFilterText() const override;
    void setQuickFilterText(const QString& text) override;

    // SearchHost
    bool searchGoTo() const override { return m_searchGoTo; }
    void setSearchGoTo(bool on) override { m_searchGoTo = on; }
    void focusGrid() override;

    // --- settings -----------------------------------------------------------------------------
    void readOptions();
    void writeOptions();
    void loadGridLayout();
    void saveGridLayout();
    void readTelephonySettings();
    const TelephonySettings& telephony() const { return m_telephony; }
    TelephonySettings& telephony() { return m_telephony; }
    bool autoExport() const;
    bool autoImport() const;
    bool saveImportErrorsToFile() const { return m_saveImportErrors; }
    void setSaveImportErrorsToFile(bool on);
    bool displaySplash() const;
    bool captionsShown() const { return m_captions; }
    bool displayTipAtStartup() const { return m_displayTip; }

    // --- widgets --------------------------------------------------------------------------------
    ContactGrid& grid() const { return *m_grid; }
    DetailPane& detailPane() const { return *m_detailPane; }
    QComboBox& categoryBox() const { return *m_categoryBox; }
    QLineEdit& quickFilterBox() const { return *m_quickFilterBox; }
    QuickFilter& quickFilter() const { return *m_quickFilter; }
    ContactStore& data() const { return m_data; }

    // The status bar's line: the outcome of the last long job, until the next one.
    void showStatus(const QString& text);
    QString statusText() const;

    // Brings the window to the front, restored if it was minimised (a second start asked for it).
    void bringToFront();

signals:
    // The window has closed: settings and grid layout are written.
    void closed();
    void autoExportToggled(bool on);

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    void buildControlBar();
    void buildBody();
    void readWindowPlacement(const IniFile& ini);
    void writeWindowPlacement(IniFile& ini) const;
    void applyDetailPaneHeight();
    void buildCommands();
    void saveOnClose();
    void dial();
    void onCategoryTextChanged(const QString& text);
    void buildQuickFilterBox(QWidget* panel);
    void focusQuickFilterBox();
    void centreOnScreen();

    ContactStore& m_data;
    std::unique_ptr<CommandSet> m_commands;
    std::unique_ptr<MainMenus> m_menus;
    std::unique_ptr<JobFrame> m_jobFrame;
    std::unique_ptr<ContactView> m_view;
    QMainWindow* m_controlBar = nullptr;
    FlatMenuBar* m_menuBar = nullptr;
    QLabel* m_nameLabel = nullptr;
    QWidget* m_categoryPanel = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QLineEdit* m_quickFilterBox = nullptr;
    QLabel* m_quickFilterCount = nullptr;
    std::unique_ptr<QuickFilter> m_quickFilter;
    ContactGrid* m_grid = nullptr;
    DetailPane* m_detailPane = nullptr;
    QSplitter* m_splitter = nullptr;
    QStatusBar* m_statusBar = nullptr;
    int m_savedDetailHeight = 0;

    TelephonySettings m_telephony;
    std::function<void()> m_dialSession;
    bool m_captions = true;
    bool m_saveImportErrors = false;
    bool m_displayTip = true;
    bool m_closed = false;
    bool m_searchGoTo = false; // the search dialog's "&Go To Record" ended it
};

} // namespace ks
