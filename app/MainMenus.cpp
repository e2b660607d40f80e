/*
 * Builds every menu, toolbar button and pop-up entry of the main window from Qt actions, and binds
 * each command-carrying action to a Command in the shared CommandSet. The constructor runs four
 * builders in a fixed order: the print and export drop-downs, then the main menu, then the
 * toolbar, then the grid pop-up. Both item and commandButton call applyKeys before bind, so a
 * command's shortcuts land on whichever of its actions is created first. The File > Options check
 * marks are plain checkable actions with no command, except the import-errors entry. The toolbar's
 * two drop-down buttons track their menus' enabled state through CommandSet::enabledChanged.
 */
#include "app/MainMenus.h"

#include <QAction>
#include <QMenu>
#include <QToolBar>
#include <QToolButton>

namespace ks {

// The order matters twice. buildToolBar hands m_printDropDown and m_exportDropDown to menuButton,
// so those menus must exist first. Also, keys go to a command's first action, so building the
// drop-downs first puts the keys of Export All, Export Category and Export Selected on the
// drop-down entries, not on File > Export.
MainMenus::MainMenus(QWidget* owner, CommandSet& commands) : m_owner(owner), m_commands(commands) {
    buildPrintAndExportMenus();
    buildMainMenu();
    buildToolBar();
    buildPopup();
}

// Creates a menu entry parented to the menu, so it is deleted with it, names it, and registers it
// with the command set.
QAction* MainMenus::item(QMenu* menu, const QString& name, const QString& caption, Command command) {
    auto* a = new QAction(caption, menu);
    a->setObjectName(name);
    menu->addAction(a);
    // applyKeys must run before bind. It checks for actions already bound to the command, and
    // after bind this action would find itself and never get keys.
    applyKeys(a, command);
    m_commands.bind(command, a);
    return a;
}

// The first place of a command (its main menu item where it has one, as menus are built first)
// carries its keys, on the window so that they work while the menu is closed. Other places stay
// without keys: one key, one action.
void MainMenus::applyKeys(QAction* action, Command command) {
    if (!m_commands.actions(command).isEmpty())
        return;
    action->setShortcuts(CommandSet::keys(command));
    // Added to the owner window only when there are keys, so the shortcut fires while no menu is
    // open.
    if (!action->shortcuts().isEmpty())
        m_owner->addAction(action);
}

// A null parent makes a top-level menu parented to the owner widget; this is used for the main
// menu, both drop-downs and the pop-up. Otherwise the menu is parented to and appended to the
// parent. The menu's own action gets the same object name, so the menu and its entry in the parent
// both carry it.
QMenu* MainMenus::submenu(QMenu* parent, const QString& name, const QString& caption) {
    auto* m = new QMenu(caption, parent ? static_cast<QWidget*>(parent) : m_owner);
    m->setObjectName(name);
    m->menuAction()->setObjectName(name);
    if (parent)
        parent->addMenu(m);
    return m;
}

// Makes a checkable File > Options entry with no command behind it; its check mark is its whole
// state. It adds to m_optionsMenu, so call it only after buildMainMenu has created that menu.
QAction* MainMenus::option(const QString& name, const QString& caption) {
    auto* a = new QAction(caption, m_optionsMenu);
    a->setObjectName(name);
    a->setCheckable(true);
    m_optionsMenu->addAction(a);
    return a;
}

void MainMenus::buildPrintAndExportMenus() {
    // These hang under no menu bar entry; the toolbar's print and export buttons open them.
    m_printDropDown = submenu(nullptr, QStringLiteral("menuPrint"), QStringLiteral("Print"));
    item(m_printDropDown, QStringLiteral("prnEnvelopes"), QStringLiteral("&Envelope(s)"),
         Command::PrintEnvelope);
    item(m_printDropDown, QStringLiteral("prnLabels"), QStringLiteral("&Labels"), Command::PrintLabels);
    // Reports is one level deep, which is the depth menuButton's enabled check looks into.
    QMenu* reports = submenu(m_printDropDown, QStringLiteral("prnReports"), QStringLiteral("&Reports"));
    item(reports, QStringLiteral("prnAddresses"), QStringLiteral("&Addresses"), Command::PrintAddresses);
    item(reports, QStringLiteral("prnSelected"), QStringLiteral("Addresses for &Selected Records"),
         Command::PrintSelected);
    item(reports, QStringLiteral("prnByCategory"), QStringLiteral("Addresses by &Category w/Notes"),
         Command::ReportByCategory);
    item(reports, QStringLiteral("prnCondensed"), QStringLiteral("C&ondensed Address Listing"),
         Command::ReportCondensed);
    item(reports, QStringLiteral("prnNamesNotes"), QStringLiteral("&Names and Notes"),
         Command::ReportNamesNotes);

    m_exportDropDown = submenu(nullptr, QStringLiteral("menuExport"), QStringLiteral("Export"));
    item(m_exportDropDown, QStringLiteral("expAll"), QStringLiteral("Export &All"), Command::ExportAll);
    item(m_exportDropDown, QStringLiteral("expCategory"), QStringLiteral("Export All Current &Category"),
         Command::ExportCategory);
    item(m_exportDropDown, QStringLiteral("expSelected"), QStringLiteral("Export &Selected Contacts"),
         Command::ExportSelected);
}

void MainMenus::buildMainMenu() {
    // The caption stays empty, because its submenus are what appear, one per menu bar button.
    m_mainMenu = submenu(nullptr, QStringLiteral("MainMenu1"), QString());

    m_fileMenu = submenu(m_mainMenu, QStringLiteral("mnuFile"), QStringLiteral("&File"));
    item(m_fileMenu, QStringLiteral("mnuUpdateCheck"),
         QStringLiteral("Kestrum &Web Site - Check for Updates..."), Command::UpdateCheck);
    m_fileMenu->addSeparator();
    // m_optionsMenu is set here, before any option() call adds to it.
    m_optionsMenu = submenu(m_fileMenu, QStringLiteral("mnuOptions"), QStringLiteral("&Options"));
    m_autoExportOption =
        option(QStringLiteral("mnuAutoExport"), QStringLiteral("Auto Load/Save Last Export Settings"));
    m_autoImportOption =
        option(QStringLiteral("mnuAutoImport"), QStringLiteral("Auto Load/Save Last Import Settings"));
    m_showCaptionsOption = option(QStringLiteral("mnuShowCaptions"), QStringLiteral("Show Captions"));
    m_displaySplashOption =
        option(QStringLiteral("mnuDisplaySplash"), QStringLiteral("Display Opening Splash Screen"));
    // Unlike the other check marks, this is a command item, so choosing it runs
    // ImportErrorsToFile. It is made checkable afterwards so it can still show a tick.
    m_importErrorsToFileOption =
        item(m_optionsMenu, QStringLiteral("mnuImportErrorsToFile"),
             QStringLiteral("Import Errors Save To File..."), Command::ImportErrorsToFile);
    m_importErrorsToFileOption->setCheckable(true);
    m_fileMenu->addSeparator();
    item(m_fileMenu, QStringLiteral("mnuImport"), QStringLiteral("&Import"), Command::Import);
    m_fileExportMenu = submenu(m_fileMenu, QStringLiteral("mnuExport"), QStringLiteral("&Export"));
    // These repeat the export drop-down's commands. Those were bound first, so these entries carry
    // no keys.
    item(m_fileExportMenu, QStringLiteral("mnuExportAll"), QStringLiteral("Export &All"), Command::ExportAll);
    item(m_fileExportMenu, QStringLiteral("mnuExportCategory"),
         QStringLiteral("Export All in Current &Category"), Command::ExportCategory);
    item(m_fileExportMenu, QStringLiteral("mnuExportSelected"), QStringLiteral("Export &Selected Contacts"),
         Command::ExportSelected);
    m_fileMenu->addSeparator();
    item(m_fileMenu, QStringLiteral("mnuBackup"), QStringLiteral("&Backup"), Command::Backup);
    item(m_fileMenu, QStringLiteral("mnuRestore"), QStringLiteral("&Restore"), Command::Restore);
    m_fileMenu->addSeparator();
    item(m_fileMenu, QStringLiteral("mnuExit"), QStringLiteral("E&xit"), Command::Exit);

    m_dataMenu = submenu(m_mainMenu, QStringLiteral("mnuData"), QStringLiteral("&Data"));
    item(m_dataMenu, QStringLiteral("mnuAddEntry"), QStringLiteral("&Add Entry"), Command::AddEntry);
    item(m_dataMenu, QStringLiteral("mnuEditEntry"), QStringLiteral("&Edit Current Entry"),
         Command::EditEntry);
    item(m_dataMenu, QStringLiteral("mnuRemoveEntry"), QStringLiteral("&Remove Current Entry"),
         Command::RemoveEntries);
    m_dataMenu->addSeparator();
    item(m_dataMenu, QStringLiteral("mnuReIndex"), QStringLiteral("Re-Index Data"), Command::ReIndex);
    item(m_dataMenu, QStringLiteral("mnuFindDuplicates"), QStringLiteral("Find &Duplicates..."),
         Command::FindDuplicates);
    m_dataMenu->addSeparator();
    item(m_dataMenu, QStringLiteral("mnuUndo"), QStringLiteral("&Undo Last Change"), Command::UndoLastChange);

    m_editMenu = submenu(m_mainMenu, QStringLiteral("mnuEdit"), QStringLiteral("&Edit"));
    item(m_editMenu, QStringLiteral("mnuSelectAll"), QStringLiteral("Select &All"), Command::SelectAll);
    item(m_editMenu, QStringLiteral("mnuSelectNone"), QStringLiteral("Select &None"), Command::SelectNone);
    m_editMenu->addSeparator();
    item(m_editMenu, QStringLiteral("mnuQuickFilter"), QStringLiteral("&Search Contacts"),
         Command::QuickFilter);

    m_phoneMenu = submenu(m_mainMenu, QStringLiteral("mnuPhone"), QStringLiteral("&Phone"));
    item(m_phoneMenu, QStringLiteral("mnuDial"), QStringLiteral("&Dial"), Command::Dial);
    item(m_phoneMenu, QStringLiteral("mnuSetupDialing"), QStringLiteral("&Setup Dialing"),
         Command::SetupDialing);

    m_helpMenu = submenu(m_mainMenu, QStringLiteral("mnuHelp"), QStringLiteral("&Help"));
    item(m_helpMenu, QStringLiteral("mnuContents"), QStringLiteral("&Contents"), Command::HelpContents);
    item(m_helpMenu, QStringLiteral("mnuAbout"), QStringLiteral("&About"), Command::About);
    item(m_helpMenu, QStringLiteral("mnuTipOfTheDay"), QStringLiteral("&Tip of the Day"),
         Command::TipOfTheDay);
}

// Shared by command buttons and menu buttons. The button is parented to and placed on m_toolBar,
// so buildToolBar must create the toolbar first. It is also appended to m_toolButtons, which is
// why that list follows toolbar order.
QToolButton* MainMenus::button(const QString& name, const QString& caption, const QString& tip,
                               ToolIcons::Glyph glyph) {
    auto* b = new QToolButton(m_toolBar);
    b->setObjectName(name);
    b->setAutoRaise(true);
    b->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    b->setText(caption);
    b->setToolTip(tip);
    b->setIcon(ToolIcons::icon(glyph));
    m_toolBar->addWidget(b);
    m_toolButtons << b;
    return b;
}

// The action gives the command its shortcuts and enabled state; setDefaultAction then makes the
// button show and trigger it. Example: for the caption "Edi&t", the action's text becomes "Edit"
// while its icon text stays "Edi&t".
QToolButton* MainMenus::commandButton(const QString& name, const QString& caption, const QString& tip,
                                      ToolIcons::Glyph glyph, Command command) {
    auto* a = new QAction(m_toolBar);
    a->setObjectName(name);
    a->setText(QString(caption).remove(QLatin1Char('&')));
    // An explicit icon text keeps the "&" so the caption's letter works as a shortcut.
    a->setIconText(caption);
    a->setToolTip(tip);
    a->setIcon(ToolIcons::icon(glyph));
    applyKeys(a, command);
    m_commands.bind(command, a);
    // The button also gets caption, tip and icon directly; setDefaultAction on the next line takes
    // them over from the action.
    QToolButton* b = button(name, caption, tip, glyph);
    b->setDefaultAction(a);
    return b;
}

// No action of its own: the button only opens the menu, and InstantPopup opens it on any press,
// with no separate arrow to hit.
QToolButton* MainMenus::menuButton(const QString& name, const QString& caption, const QString& tip,
                                   ToolIcons::Glyph glyph, QMenu* menu) {
    QToolButton* b = button(name, caption, tip, glyph);
    b->setMenu(menu);
    b->setPopupMode(QToolButton::InstantPopup);
    // Enabled while any of its items is.
    auto update = [b, menu] {
        bool any = false;
        const QList<QAction*> items = menu->actions();
        for (QAction* a : items) {
            // Submenus are looked into one level only. A submenu's entry counts through its items,
            // not its own enabled flag, and separators are skipped. Example: with all five Reports
            // items, Envelope(s) and Labels disabled, the print button is disabled.
            if (a->menu()) {
                for (QAction* sub : a->menu()->actions())
                    any = any || sub->isEnabled();
            } else if (!a->isSeparator()) {
                any = any || a->isEnabled();
            }
        }
        b->setEnabled(any);
    };
    // Rechecks on every enabledChanged from the command set. Using b as the context ends the
    // connection when the button is destroyed. The direct call sets the state before any signal
    // arrives.
    QObject::connect(&m_commands, &CommandSet::enabledChanged, b, update);
    update();
    return b;
}

void MainMenus::buildToolBar() {
    // Parented to the owner for now; MainWindow::buildControlBar reparents it into its control
    // bar.
    m_toolBar = new QToolBar(m_owner);
    m_toolBar->setObjectName(QStringLiteral("ToolBar2"));
    m_toolBar->setFloatable(false);
    m_toolBar->setIconSize(QSize(24, 24));
    m_toolBar->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
    using G = ToolIcons::Glyph;
    commandButton(QStringLiteral("btnAdd"), QStringLiteral("&Add"), QStringLiteral("Add New Contact"), G::Add,
                  Command::AddEntry);
    commandButton(QStringLiteral("btnEdit"), QStringLiteral("Edi&t"), QStringLiteral("Edit Contact"), G::Edit,
                  Command::EditEntry);
    commandButton(QStringLiteral("btnRemove"), QStringLiteral("Remo&ve"), QStringLiteral("Remove Contact(s)"),
                  G::Remove, Command::RemoveEntries);
    commandButton(QStringLiteral("btnDial"), QStringLiteral("Dia&l"), QStringLiteral("Dial Contact"), G::Dial,
                  Command::Dial);
    m_printButton = menuButton(QStringLiteral("btnPrint"), QStringLiteral("Pri&nt"), QStringLiteral("Print"),
                               G::Print, m_printDropDown);
    commandButton(QStringLiteral("btnSearch"), QStringLiteral("&Search"), QStringLiteral("Search"), G::Search,
                  Command::Search);
    commandButton(QStringLiteral("btnImport"), QStringLiteral("&Import"), QStringLiteral("Import Contacts"),
                  G::Import, Command::Import);
    m_exportButton = menuButton(QStringLiteral("btnExport"), QStringLiteral("Expo&rt"),
                                QStringLiteral("Export Contacts"), G::Export, m_exportDropDown);
    commandButton(QStringLiteral("btnBackup"), QStringLiteral("&Backup"), QStringLiteral("One Step Backup"),
                  G::Backup, Command::Backup);
    commandButton(QStringLiteral("btnExit"), QStringLiteral("E&xit"), QStringLiteral("Exit"), G::Exit,
                  Command::Exit);
}

void MainMenus::buildPopup() {
    // The grid's right-click menu. goToCategory and AllCategories appear in no menu built earlier,
    // so these entries receive their keys if CommandSet defines any. Every other command here was
    // already bound before.
    m_gridPopup = submenu(nullptr, QStringLiteral("menuPerson"), QString());
    item(m_gridPopup, QStringLiteral("popEdit"), QStringLiteral("Edit"), Command::EditEntry);
    item(m_gridPopup, QStringLiteral("popRemove"), QStringLiteral("Remove"), Command::RemoveEntries);
    item(m_gridPopup, QStringLiteral("popDial"), QStringLiteral("Dial"), Command::Dial);
    item(m_gridPopup, QStringLiteral("popAdd"), QStringLiteral("Add"), Command::AddEntry);
    m_gridPopup->addSeparator();
    item(m_gridPopup, QStringLiteral("popGoToCategory"), QStringLiteral("Go To Category"),
         Command::goToCategory);
    item(m_gridPopup, QStringLiteral("popAllCategories"), QStringLiteral("All Categories"),
         Command::AllCategories);
    m_gridPopup->addSeparator();
    item(m_gridPopup, QStringLiteral("popPrintEnvelope"), QStringLiteral("&Print Envelope"),
         Command::PrintEnvelope);
    m_gridPopup->addSeparator();
    item(m_gridPopup, QStringLiteral("popSelectAll"), QStringLiteral("&Select All"), Command::SelectAll);
    item(m_gridPopup, QStringLiteral("popSelectNone"), QStringLiteral("&Select None"), Command::SelectNone);
}

} // namespace ks
