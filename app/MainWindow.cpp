/*
 * Builds and runs the main contact window. At the top is a control bar holding the menu bar, a
 * name band, and the toolbar with category and search boxes. Below it, a splitter holds the
 * contact grid over the detail pane, with a status bar at the bottom. The constructor creates
 * MainMenus, the control bar and the body before ContactView, QuickFilter and JobFrame, which are
 * handed those widgets, then wires grid, detail pane and category box signals to its slots.
 * initialize loads settings and data, finishStartup applies what needs a shown window, and
 * saveOnClose writes settings and grid layout back once. Methods such as categoryText,
 * setQuickFilterText and selectedRowIds forward to the view, the quick filter and the grid
 * selection.
 */
#include "app/MainWindow.h"

#include "app/AppInfo.h"
#include "app/ContactGrid.h"
#include "app/ContactGridModel.h"
#include "app/ContactLinks.h"
#include "app/ContactView.h"
#include "app/DetailPane.h"
#include "app/FlatMenuBar.h"
#include "app/GridLayoutFile.h"
#include "app/GridSelection.h"
#include "app/MainMenus.h"
#include "app/QuickFilter.h"
#include "app/SettingsKeys.h"
#include "app/ToolIcons.h"
#include "common/IniFile.h"
#include "common/Prompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"

#include <QAction>
#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QFile>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QSet>
#include <QSplitter>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace ks {

namespace {
constexpr int CompactHeight = 28; // toolbar buttons and the category panel without captions
}

MainWindow::MainWindow(ContactStore& data, QWidget* parent)
    : QWidget(parent), m_data(data), m_commands(std::make_unique<CommandSet>()) {
    setObjectName(QStringLiteral("KestrumMainForm"));
    setWindowTitle(AppInfo::Title);
    setWindowIcon(ToolIcons::appIcon());

    // Menus come first, because buildControlBar takes the main menu and the toolbar from them.
    m_menus = std::make_unique<MainMenus>(this, *m_commands);
    buildControlBar();

    // The grid shows the store's contacts cursor with the built-in columns until loadGridLayout
    // replaces them from the saved layout file.
    m_grid = new ContactGrid(*m_data.contacts(), this);
    m_grid->setColumns(GridLayoutFile::builtInColumns());
    m_detailPane = new DetailPane(this);
    buildBody();

    // Created after buildBody and buildControlBar, which make the count label and the search box
    // that QuickFilter is given. buildCommands follows, as it connects to the menus' option
    // actions.
    m_view = std::make_unique<ContactView>(m_data, *m_grid);
    m_quickFilter =
        std::make_unique<QuickFilter>(*m_quickFilterBox, *m_quickFilterCount, *m_view, *m_grid, m_data);
    m_jobFrame = std::make_unique<JobFrame>(m_data, *this);
    buildCommands();

    connect(&m_data, &ContactStore::dataChanged, this, &MainWindow::updateDetailPane);
    connect(m_grid, &ContactGrid::cellClicked, this, &MainWindow::updateDetailPane);
    connect(m_grid, &ContactGrid::titleClicked, this, &MainWindow::onTitleClicked);
    connect(m_grid, &QAbstractItemView::doubleClicked, this, [this] { m_commands->run(Command::EditEntry); });
    connect(m_grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& pos) { m_menus->gridPopup()->popup(m_grid->viewport()->mapToGlobal(pos)); });
    connect(m_detailPane, &DetailPane::emailClicked, this,
            [this] { ContactLinks::openEmail(m_detailPane->emailText()); });
    connect(m_detailPane, &DetailPane::webSiteClicked, this,
            [this] { ContactLinks::openWebSite(m_detailPane->webSiteText()); });
    // Fires on each edit of the editable box, so the view follows the category as it is typed.
    connect(m_categoryBox, &QComboBox::editTextChanged, this, &MainWindow::onCategoryTextChanged);
    connect(m_quickFilter.get(), &QuickFilter::applied, this, &MainWindow::updateDetailPane);

    // Prompts are parented to this window from here on. The destructor undoes this only if no
    // other widget has taken over.
    Prompt::setParentWidget(this);
    resize(1024, 720);
    // Shrinks the 1024×720 start size to fit the primary screen, then centres it;
    // readWindowPlacement may later replace both.
    centreOnScreen();
}

MainWindow::~MainWindow() {
    if (Prompt::parentWidget() == this)
        Prompt::setParentWidget(nullptr);
}

// Grid and detail pane share the height through a splitter the user can drag; the status bar
// below keeps the height of a line of text whatever the window's size.
void MainWindow::buildBody() {
    m_splitter = new QSplitter(Qt::Vertical, this);
    m_splitter->setObjectName(QStringLiteral("splMain"));
    // Neither pane can be dragged down to nothing.
    m_splitter->setChildrenCollapsible(false);
    m_splitter->addWidget(m_grid);
    auto* bottom = new QWidget(m_splitter);
    auto* bottomLayout = new QHBoxLayout(bottom);
    bottomLayout->setContentsMargins(4, 0, 4, 0);
    bottomLayout->addWidget(m_detailPane);
    m_splitter->addWidget(bottom);
    // On resize the grid takes the extra height and the detail pane keeps its size.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);

    m_statusBar = new QStatusBar(this);
    m_statusBar->setObjectName(QStringLiteral("StatusBar1"));
    m_statusBar->setSizeGripEnabled(true);
    // Eight pixels over the font's line height, with a fixed vertical policy so the layout never
    // stretches it.
    m_statusBar->setMinimumHeight(m_statusBar->fontMetrics().height() + 8);
    m_statusBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // The search's count stands apart, so that a job's outcome on the left stays readable.
    m_quickFilterCount = new QLabel(m_statusBar);
    m_quickFilterCount->setObjectName(QStringLiteral("lblQuickFilterCount"));
    m_quickFilterCount->setContentsMargins(8, 0, 8, 0);
    m_statusBar->addPermanentWidget(m_quickFilterCount);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(2);
    layout->addWidget(m_controlBar);
    layout->addWidget(m_splitter, 1);
    layout->addWidget(m_statusBar);
}

void MainWindow::showStatus(const QString& text) {
    // Shown with no timeout, so the message stays until another replaces or clears it.
    m_statusBar->showMessage(text);
}

QString MainWindow::statusText() const {
    return m_statusBar->currentMessage();
}

void MainWindow::buildControlBar() {
    // The control bar is a main window of its own inside ours, so that its bands can be moved
    // within it as a toolbar area allows.
    m_controlBar = new QMainWindow(this);
    m_controlBar->setWindowFlags(Qt::Widget); // QMainWindow makes itself a window whatever it is told
    m_controlBar->setObjectName(QStringLiteral("ControlBar1"));
    m_controlBar->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A zero-height central widget leaves the inner main window with nothing but its toolbars.
    auto* nothing = new QWidget(m_controlBar);
    nothing->setFixedHeight(0);
    m_controlBar->setCentralWidget(nothing);

    m_menuBar = new FlatMenuBar(m_controlBar);
    m_menuBar->setMenu(m_menus->mainMenu());
    m_menuBar->setAllowedAreas(Qt::TopToolBarArea);

    auto* nameBand = new QToolBar(m_controlBar);
    nameBand->setObjectName(QStringLiteral("NameBand"));
    nameBand->setAllowedAreas(Qt::TopToolBarArea);
    nameBand->setFloatable(false);
    m_nameLabel = new QLabel(nameBand);
    m_nameLabel->setObjectName(QStringLiteral("pnlName"));
    m_nameLabel->setTextFormat(Qt::PlainText);
    QFont bold = m_nameLabel->font();
    bold.setBold(true);
    m_nameLabel->setFont(bold);
    m_nameLabel->setContentsMargins(8, 0, 8, 0);
    nameBand->addWidget(m_nameLabel);

    QToolBar* tools = m_menus->toolBar();
    tools->setParent(m_controlBar);
    tools->setAllowedAreas(Qt::TopToolBarArea);
    tools->addSeparator();
    m_categoryPanel = new QWidget(tools);
    m_categoryPanel->setObjectName(QStringLiteral("pnlCategory"));
    auto* panelLayout = new QHBoxLayout(m_categoryPanel);
    panelLayout->setContentsMargins(6, 0, 6, 0);
    m_categoryBox = new QComboBox(m_categoryPanel);
    m_categoryBox->setObjectName(QStringLiteral("cmbCategory"));
    m_categoryBox->setEditable(true);
    // Typed text is never added as an item; the list comes only from copyCategoryList.
    m_categoryBox->setInsertPolicy(QComboBox::NoInsert);
    // No completion: the view follows exactly what is typed, letter by letter, in its case.
    m_categoryBox->setCompleter(nullptr);
    m_categoryBox->setMinimumContentsLength(18);
    m_categoryBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categoryBox->setMaxVisibleItems(20);
    m_categoryBox->setToolTip(QStringLiteral("Category"));
    panelLayout->addWidget(m_categoryBox, 0, Qt::AlignVCenter);
    buildQuickFilterBox(m_categoryPanel);
    tools->addWidget(m_categoryPanel);

    // The menu bar and name band share the first row; the break puts the toolbar, with category
    // and search, on a row of its own.
    m_controlBar->addToolBar(Qt::TopToolBarArea, m_menuBar);
    m_controlBar->addToolBar(Qt::TopToolBarArea, nameBand);
    m_controlBar->addToolBarBreak(Qt::TopToolBarArea);
    m_controlBar->addToolBar(Qt::TopToolBarArea, tools);
    tools->show();
    // Made as a window-less main window, it starts hidden like any reparented widget.
    m_controlBar->show();
}

// Beside the category box: the box that narrows the view to what is typed.
void MainWindow::buildQuickFilterBox(QWidget* panel) {
    m_quickFilterBox = new QLineEdit(panel);
    m_quickFilterBox->setObjectName(QStringLiteral("edtQuickFilter"));
    m_quickFilterBox->setPlaceholderText(QStringLiteral("Search contacts"));
    m_quickFilterBox->setToolTip(QStringLiteral("Search contacts (Ctrl+K)"));
    m_quickFilterBox->setClearButtonEnabled(true);
    // Wide enough for about 28 'x' characters in the box's font. panel->layout() must already
    // exist, which buildControlBar ensures before the call.
    m_quickFilterBox->setMinimumWidth(m_quickFilterBox->fontMetrics().horizontalAdvance(QLatin1Char('x')) *
                                      28);
    panel->layout()->addWidget(m_quickFilterBox);
}

void MainWindow::focusQuickFilterBox() {
    m_quickFilterBox->setFocus(Qt::ShortcutFocusReason);
    m_quickFilterBox->selectAll();
}

void MainWindow::buildCommands() {
    // Enter edits the current entry, but only in the grid: elsewhere (the category box) it keeps
    // its own meaning.
    auto* enter = new QAction(m_grid);
    enter->setObjectName(QStringLiteral("actGridEnter"));
    enter->setShortcuts({QKeySequence(Qt::Key_Return), QKeySequence(Qt::Key_Enter)});
    // WidgetShortcut makes the key fire only while the grid itself has focus.
    enter->setShortcutContext(Qt::WidgetShortcut);
    m_grid->addAction(enter);
    connect(enter, &QAction::triggered, this, [this] { m_commands->run(Command::EditEntry); });
    // "/" searches from the grid; in text boxes it stays a character to type.
    auto* slash = new QAction(m_grid);
    slash->setObjectName(QStringLiteral("actGridSearch"));
    slash->setShortcut(QKeySequence(Qt::Key_Slash));
    slash->setShortcutContext(Qt::WidgetShortcut);
    m_grid->addAction(slash);
    connect(slash, &QAction::triggered, this, &MainWindow::focusQuickFilterBox);
    m_commands->setHandler(Command::QuickFilter, [this] { focusQuickFilterBox(); });
    // close() goes through closeEvent and so through saveOnClose.
    m_commands->setHandler(Command::Exit, [this] { close(); });
    m_commands->setHandler(Command::Dial, [this] { dial(); });
    // Uses triggered, not toggled, so it fires only on a user's choice; the setChecked calls in
    // readOptions and toggleCaptions then never flip m_captions a second time.
    connect(m_menus->showCaptionsOption(), &QAction::triggered, this, [this] { toggleCaptions(true); });
    // toggled also fires when readOptions changes the check mark from the settings file.
    connect(m_menus->autoExportOption(), &QAction::toggled, this, &MainWindow::autoExportToggled);
}

void MainWindow::centreOnScreen() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    const QRect avail = screen->availableGeometry();
    // Keeps a margin of 40 pixels across and 60 down. Example: with 1366×728 available, 1024×720
    // becomes 1024×668, and the window's centre is then put on the screen's centre.
    resize(qMin(width(), avail.width() - 40), qMin(height(), avail.height() - 60));
    move(avail.center() - rect().center());
}

// --- start-up and shutdown ----------------------------------------------------------------------

void MainWindow::initialize() {
    loadGridLayout();
    m_data.openTables();
    {
        IniFile ini(Ini::path());
        const QString sortColumn = ini.readString(Ini::GridSetup, Ini::SortColumn, Ini::DefaultSortColumn);
        // The direction is set before the saved column is marked, and the column name is trimmed
        // of spaces first.
        m_view->setDescending(
            ini.readBool(Ini::GridSetup, Ini::SortColumnDescending, Ini::DefaultSortDescending));
        m_displayTip = ini.readBool(Ini::TipSettings, Ini::DisplayAtStartup, Ini::DefaultDisplayTips);
        m_view->markSortColumn(sortColumn.trimmed());
    }
    updateDetailPane();
    // The store builds its category list, which is copied into the box; selectAllCategories then
    // picks the all-categories text and applies it.
    m_data.buildCategoryList();
    copyCategoryList();
    selectAllCategories();
    m_detailPane->setCurrentIndex(0);
    readTelephonySettings();
    // Runs last, since it also restores the caption style and the window's placement.
    readOptions();
    // A search index found damaged was built again while the table opened; the user hears of it.
    if (!m_data.searchIndexMessage().isEmpty())
        showStatus(m_data.searchIndexMessage());
}

void MainWindow::finishStartup() {
    // Runs once the window is shown, when the splitter has its real height.
    applyDetailPaneHeight();
    Cursor& cursor = *m_data.contacts();
    // The saved order applies at once, even to an empty table, so that the direction read at
    // start-up is the direction written at close.
    m_view->reapplySortOrder();
    cursor.first();
    focusSortColumn();
    selectCurrentRow();
    // Lets pending layout and paint events run without taking user input.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    setEnabled(false);
}

void MainWindow::closeEvent(QCloseEvent* event) {
    saveOnClose();
    event->accept();
}

void MainWindow::saveOnClose() {
    // Runs once only: a second close, or a direct call after closing, does nothing.
    if (m_closed)
        return;
    m_closed = true;
    // Hidden first; settings and grid layout are then written, and closed() is emitted only after
    // both.
    hide();
    writeOptions();
    saveGridLayout();
    emit closed();
}

void MainWindow::bringToFront() {
    if (isMinimized())
        setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    // A window that has been closed is not shown again.
    if (isHidden() && !m_closed)
        show();
    raise();
    activateWindow();
    // A modal dialog of ours comes forward with us.
    if (QWidget* modal = QApplication::activeModalWidget(); modal && modal != this) {
        if (modal->isMinimized())
            modal->setWindowState(modal->windowState() & ~Qt::WindowMinimized);
        modal->raise();
        modal->activateWindow();
    }
}

// --- settings -------------------------------------------------------------------------------------

void MainWindow::readOptions() {
    IniFile ini(Ini::path());
    // Each check mark takes its value from the settings file, or the given default when the key is
    // absent.
    m_menus->autoExportOption()->setChecked(
        ini.readBool(Ini::Options, Ini::AutoExport, Ini::DefaultAutoExport));
    m_saveImportErrors =
        ini.readBool(Ini::Options, Ini::SaveImportErrorsToFile, Ini::DefaultSaveImportErrors);
    m_menus->importErrorsToFileOption()->setChecked(m_saveImportErrors);
    m_menus->displaySplashOption()->setChecked(
        ini.readBool(Ini::Options, Ini::DisplaySplashAtStartup, Ini::DefaultDisplaySplash));
    m_captions = ini.readBool(Ini::Options, Ini::ShowCaptions, Ini::DefaultShowCaptions);
    m_menus->showCaptionsOption()->setChecked(m_captions);
    m_menus->autoImportOption()->setChecked(
        ini.readBool(Ini::Options, Ini::AutoImport, Ini::DefaultAutoImport));
    // false applies m_captions as read, without flipping it.
    toggleCaptions(false);
    readWindowPlacement(ini);
}

// The window comes back where the user left it, as long as that is still on a screen; a first
// start, or a screen that went away, centres it.
void MainWindow::readWindowPlacement(const IniFile& ini) {
    const int width = ini.readInteger(Ini::Window, Ini::WindowWidth, 0);
    const int height = ini.readInteger(Ini::Window, Ini::WindowHeight, 0);
    if (width > 0 && height > 0) {
        const QRect wanted(ini.readInteger(Ini::Window, Ini::WindowLeft, 0),
                           ini.readInteger(Ini::Window, Ini::WindowTop, 0), width, height);
        const QScreen* screen = QGuiApplication::screenAt(wanted.center());
        // The size is capped to the available area of the screen under the saved centre. With no
        // screen there, the saved size stays and the window is centred. Example: a saved 1600×1000
        // whose centre lies on a 1280×984 area becomes 1280×984 at the saved top-left.
        resize(wanted.size().boundedTo(screen ? screen->availableGeometry().size() : wanted.size()));
        if (screen)
            move(wanted.topLeft());
        else
            centreOnScreen();
        // Maximized only after the normal geometry is set, so un-maximizing returns to it.
        if (ini.readBool(Ini::Window, Ini::WindowMaximized, false))
            setWindowState(windowState() | Qt::WindowMaximized);
    }
    // The splitter divides its real height only once the window is shown (finishStartup).
    m_savedDetailHeight = ini.readInteger(Ini::Window, Ini::DetailPaneHeight, 0);
}

void MainWindow::applyDetailPaneHeight() {
    // Example: a splitter 600 high with a 5-pixel handle gives total 595, and a saved 150 sets
    // sizes 445 and 150. A saved height of 0, or one not below total, keeps the splitter's own
    // division.
    const int total = m_splitter->height() - m_splitter->handleWidth();
    if (m_savedDetailHeight > 0 && total > m_savedDetailHeight)
        m_splitter->setSizes({total - m_savedDetailHeight, m_savedDetailHeight});
}

void MainWindow::writeWindowPlacement(IniFile& ini) const {
    // When maximized, the normal geometry is stored so the next start has the un-maximized size;
    // the maximized flag is written separately.
    const QRect r = isMaximized() ? normalGeometry() : geometry();
    ini.writeInteger(Ini::Window, Ini::WindowLeft, r.left());
    ini.writeInteger(Ini::Window, Ini::WindowTop, r.top());
    ini.writeInteger(Ini::Window, Ini::WindowWidth, r.width());
    ini.writeInteger(Ini::Window, Ini::WindowHeight, r.height());
    ini.writeBool(Ini::Window, Ini::WindowMaximized, isMaximized());
    const QList<int> sizes = m_splitter->sizes();
    // The detail pane is the second size, because buildBody adds the grid first.
    if (sizes.size() == 2)
        ini.writeInteger(Ini::Window, Ini::DetailPaneHeight, sizes.at(1));
}

void MainWindow::writeOptions() {
    // All values go into one IniFile and are saved together. A failed save is reported to the
    // user, not retried.
    IniFile ini(Ini::path());
    ini.writeBool(Ini::Options, Ini::DisplaySplashAtStartup, displaySplash());
    ini.writeString(Ini::GridSetup, Ini::SortColumn, m_view->sortField());
    ini.writeBool(Ini::GridSetup, Ini::SortColumnDescending, m_view->descending());
    ini.writeBool(Ini::Options, Ini::AutoExport, autoExport());
    ini.writeBool(Ini::Options, Ini::ShowCaptions, m_captions);
    ini.writeBool(Ini::Options, Ini::AutoImport, autoImport());
    ini.writeBool(Ini::Options, Ini::SaveImportErrorsToFile, m_saveImportErrors);
    writeWindowPlacement(ini);
    if (!ini.save())
        Prompt::current().error(QStringLiteral("The settings could not be saved to %1.").arg(Ini::path()));
}

void MainWindow::readTelephonySettings() {
    m_telephony = DialSettings::load(Ini::path());
}

void MainWindow::loadGridLayout() {
    const std::optional<GridColumns> saved = GridLayoutFile::load(programFile(AppInfo::GridLayoutFile));
    // With no saved layout, the columns set in the constructor stay.
    if (saved)
        m_grid->setColumns(*saved);
}

void MainWindow::saveGridLayout() {
    const QString path = programFile(AppInfo::GridLayoutFile);
    if (!GridLayoutFile::save(path, m_grid->columns()))
        Prompt::current().error(QStringLiteral("The grid layout could not be saved to %1.").arg(path));
}

bool MainWindow::autoExport() const {
    // No field of its own: the option's check mark is the only record of this setting.
    return m_menus->autoExportOption()->isChecked();
}

bool MainWindow::autoImport() const {
    return m_menus->autoImportOption()->isChecked();
}

bool MainWindow::displaySplash() const {
    return m_menus->displaySplashOption()->isChecked();
}

void MainWindow::setSaveImportErrorsToFile(bool on) {
    // m_saveImportErrors and the check mark are kept in step, here and in readOptions.
    m_saveImportErrors = on;
    m_menus->importErrorsToFileOption()->setChecked(on);
}

// --- the view -------------------------------------------------------------------------------------

void MainWindow::updateDetailPane() {
    const Cursor& cursor = *m_data.contacts();
    QHash<QString, QString> values;
    // A closed or empty table leaves values empty, so every field shows empty.
    if (cursor.isOpen() && cursor.recordCount() > 0) {
        for (const QString& field : cursor.fieldNames())
            values.insert(field, cursor.text(field));
    }
    const QString last = values.value(Contact::LastName).trimmed();
    const QString first = values.value(Contact::FirstName).trimmed();
    // Only the exact value "Y" counts as a business.
    const bool business = values.value(Contact::BusinessFlag) == QLatin1String("Y");
    // Qt labels show "&" as it is, so the name needs no escaping.
    const QString display = (business ? QString() : first + QLatin1Char(' ')) + last;
    m_nameLabel->setText(display);
    m_data.setCurrentDisplayName(display);
    m_detailPane->setBusinessLabels(business);
    m_detailPane->showValues(values);
}

void MainWindow::copyCategoryList() {
    const QString text = m_categoryBox->currentText();
    // Signals are blocked so the rebuild does not refilter the view, and the typed text is put
    // back afterwards. findText gives -1 when that text is no longer listed, leaving no item
    // current while the text stays.
    const QSignalBlocker block(m_categoryBox);
    m_categoryBox->clear();
    m_categoryBox->addItems(m_data.categoryList());
    m_categoryBox->setCurrentIndex(m_categoryBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_categoryBox->setEditText(text);
}

void MainWindow::selectAllCategories() {
    // Everything on show: the search text goes too, or the box would claim a narrower view.
    m_quickFilter->setText(QString());
    {
        const QSignalBlocker block(m_categoryBox);
        // Index 0 is set only when the list has items, but the edit text is set either way.
        // Because the blocker silences the box, applyCategory below runs exactly once.
        if (m_categoryBox->count() > 0)
            m_categoryBox->setCurrentIndex(0);
        m_categoryBox->setEditText(Contact::AllCategories);
    }
    applyCategory();
}

void MainWindow::setRowsSelected(const QVector<RowId>& ids, bool selected) {
    GridSelection& selection = m_grid->selection();
    // An empty list changes nothing.
    if (ids.isEmpty())
        return;
    if (selected) {
        // Recorded one by one, shown in one pass at the end.
        selection.beginBatch();
        for (RowId id : ids)
            selection.selectRowId(id);
        selection.endBatch();
        return;
    }
    // Example: with 5, 9 and 2 selected and ids {9}, kept is 5 and 2. If none of the ids were
    // selected, kept is as long as the selection and the selection is left untouched.
    const QSet<RowId> gone(ids.cbegin(), ids.cend());
    QVector<RowId> kept;
    kept.reserve(selection.count());
    for (RowId id : selection.rowIds())
        if (!gone.contains(id))
            kept << id;
    if (kept.size() == selection.count())
        return;
    // Cheaper than taking rows out one at a time: start empty and put back what stays, in the
    // order it was selected.
    selection.clear();
    selection.beginBatch();
    for (RowId id : std::as_const(kept))
        selection.selectRowId(id);
    selection.endBatch();
}

void MainWindow::selectOnlyCurrentRow() {
    m_grid->selection().clear();
    selectCurrentRow();
    updateDetailPane();
}

void MainWindow::focusGrid() {
    m_grid->setFocus(Qt::OtherFocusReason);
}

void MainWindow::onCategoryTextChanged(const QString&) {
    m_quickFilter->forgetView();
    applyCategory();
}

// The count and the detail pane are refreshed only after the view has taken the new category.
void MainWindow::applyCategory() {
    m_quickFilter->takePending();
    m_view->applyCategory(m_categoryBox->currentText());
    m_quickFilter->updateCount();
    updateDetailPane();
}

bool MainWindow::categoryFiltered() const {
    return m_view->categoryFiltered();
}

QString MainWindow::sortField() const {
    return m_view->sortField();
}

bool MainWindow::sortDescending() const {
    return m_view->descending();
}

void MainWindow::sortByColumn(int column) {
    m_view->sortByColumn(column);
}

void MainWindow::applySortOrder(const QString& field, bool descending, bool categoryFiltered) {
    m_view->applySortOrder(field, descending, categoryFiltered);
}

void MainWindow::onTitleClicked(int column) {
    // A failed sort is reported inside, so restoreView still runs and the saved view comes back.
    // The outer catch reports errors from saving or restoring. If saveView returns false, nothing
    // further happens.
    try {
        if (!saveView())
            return;
        try {
            sortByColumn(column);
        } catch (const EngineError& e) {
            Prompt::current().error(e.message());
        }
        restoreView();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

void MainWindow::toggleCaptions(bool userClicked) {
    // true flips the option, as for a user's click; false only applies the current m_captions.
    if (userClicked)
        m_captions = !m_captions;
    m_menus->showCaptionsOption()->setChecked(m_captions);
    // The category panel keeps the compact height in both modes.
    m_categoryPanel->setFixedHeight(CompactHeight);
    for (QToolButton* b : std::as_const(m_menus->toolButtons())) {
        b->setToolButtonStyle(m_captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
        // With captions, the fixed height set earlier is lifted so the button can grow to fit text
        // under its icon.
        if (m_captions) {
            b->setMinimumHeight(0);
            b->setMaximumHeight(QWIDGETSIZE_MAX);
        } else {
            b->setFixedHeight(CompactHeight);
        }
    }
    m_menus->toolBar()->setToolButtonStyle(m_captions ? Qt::ToolButtonTextUnderIcon : Qt::ToolButtonIconOnly);
}

// --- job frame ------------------------------------------------------------------------------------

bool MainWindow::saveView() {
    return m_jobFrame->saveView();
}

void MainWindow::restoreView() {
    // The saved rows are selected one by one; the grid shows them together at the end.
    GridSelection& selection = m_grid->selection();
    // endBatch runs on both paths, so an exception from the job frame never leaves the selection
    // in batch mode as it propagates.
    selection.beginBatch();
    try {
        m_jobFrame->restoreView();
    } catch (...) {
        selection.endBatch();
        throw;
    }
    selection.endBatch();
}

void MainWindow::markSelection() {
    m_jobFrame->markSelection();
}

QString MainWindow::categoryText() const {
    return m_categoryBox->currentText();
}

void MainWindow::setCategoryText(const QString& text) {
    {
        const QSignalBlocker block(m_categoryBox);
        // findText gives -1 for text not in the list, leaving no item current while the box still
        // shows the text.
        m_categoryBox->setCurrentIndex(
            m_categoryBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        m_categoryBox->setEditText(text);
    }
    // Applied even when the text didn't change: a job may have replaced the filter.
    applyCategory();
}

// What the box holds, even while the pause runs: a job's restore puts back what was typed.
QString MainWindow::quickFilterText() const {
    return m_quickFilterBox->text();
}

void MainWindow::setQuickFilterText(const QString& text) {
    m_quickFilter->setText(text);
}

QVector<RowId> MainWindow::selectedRowIds() const {
    return m_grid->selection().rowIds();
}

void MainWindow::selectRowId(RowId id) {
    m_grid->selection().selectRowId(id);
}

void MainWindow::selectCurrentRow() {
    m_grid->selectCurrentRow();
}

void MainWindow::reapplySortOrder() {
    // The grid's sort column is set and focused before the view sorts again.
    m_grid->setSortColumn(m_view->sortColumn());
    focusSortColumn();
    m_view->reapplySortOrder();
}

void MainWindow::focusSortColumn() {
    m_grid->focusColumn(m_view->sortColumn());
}

// --- commands -------------------------------------------------------------------------------------

void MainWindow::dial() {
    const Cursor& cursor = *m_data.contacts();
    // Nothing is dialled without open records. Without modem dialing the user is told how to
    // enable it; otherwise m_dialSession runs only when it tests true.
    if (cursor.isOpen() && cursor.recordCount() > 0) {
        if (!m_telephony.useModem)
            Prompt::current().info(QStringLiteral("Enable Modem Dialing through Menu to use this option."));
        else if (m_dialSession)
            m_dialSession();
    }
    // The current row is selected again whichever branch ran.
    selectCurrentRow();
}

} // namespace ks
