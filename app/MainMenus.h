#pragma once

#include "app/CommandSet.h"
#include "app/ToolIcons.h"

#include <QList>

class QAction;
class QMenu;
class QToolBar;
class QToolButton;
class QWidget;

namespace ks {

// Builds the main window's menus, toolbar buttons and grid pop-up, and binds every item to its
// command. Widgets are owned by `owner`; the pointers stay valid as long as it lives.
class MainMenus {
public:
    MainMenus(QWidget* owner, CommandSet& commands);

    QMenu* m_mainMenu = nullptr;   // its items are the menu bar's buttons
    QMenu* m_mnuFile = nullptr;
    QMenu* m_mnuOptions = nullptr;
    QMenu* m_mnuExport = nullptr;
    QMenu* m_mnuData = nullptr;
    QMenu* m_mnuEdit = nullptr;
    QMenu* m_mnuPhone = nullptr;
    QMenu* m_mnuHelp = nullptr;
    QMenu* m_menuPrint = nullptr;  // the print button's drop-down
    QMenu* m_menuExport = nullptr; // the export button's drop-down
    QMenu* m_menuPerson = nullptr; // the grid's pop-up

    // The check marks of File > Options.
    QAction* m_mnuAutoExport = nullptr;
    QAction* m_mnuAutoImport = nullptr;
    QAction* m_mnuShowCaptions = nullptr;
    QAction* m_mnuDisplaySplash = nullptr;
    QAction* m_mnuImportErrorsToFile = nullptr;

    QToolBar* m_ToolBar2 = nullptr;
    QList<QToolButton*> toolButtons; // in toolbar order
    QToolButton* m_btnPrint = nullptr;
    QToolButton* m_btnExport = nullptr;

private:
    QAction* item(QMenu* menu, const QString& name, const QString& caption, Command command);
    QMenu* submenu(QMenu* parent, const QString& name, const QString& caption);
    QAction* option(const QString& name, const QString& caption);
    QToolButton* button(const QString& name, const QString& caption, const QString& tip, ToolIcons::Glyph glyph);
    QToolButton* commandButton(const QString& name, const QString& caption, const QString& tip,
                               ToolIcons::Glyph glyph, Command command);
    QToolButton* menuButton(const QString& name, const QString& caption, const QString& tip, ToolIcons::Glyph glyph,
                            QMenu* menu);
    void buildMainMenu();
    void buildPrintAndExportMenus();
    void buildToolBar();
    void buildPopup();

    QWidget* m_owner;
    CommandSet& m_commands;
};

} // namespace ks
