/*
 * Declares the builder MainWindow uses for its menu bar, toolbar and grid pop-up, plus accessors
 * for the built menus, option actions and buttons. Every pointer is filled by the constructor's
 * build calls and not reassigned afterwards, so each accessor returns the same object for the
 * builder's life. The CommandSet is kept by reference and must outlive the builder.
 */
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
    // owner parents the top-level menus and the toolbar, and is dereferenced whenever an action
    // gets keys.
    MainMenus(QWidget* owner, CommandSet& commands);

    QMenu* mainMenu() const { return m_mainMenu; } // its items are the menu bar's buttons
    QMenu* fileMenu() const { return m_fileMenu; }
    QMenu* optionsMenu() const { return m_optionsMenu; }
    QMenu* fileExportMenu() const { return m_fileExportMenu; } // File > Export
    QMenu* dataMenu() const { return m_dataMenu; }
    QMenu* editMenu() const { return m_editMenu; }
    QMenu* phoneMenu() const { return m_phoneMenu; }
    QMenu* helpMenu() const { return m_helpMenu; }
    QMenu* printDropDown() const { return m_printDropDown; }   // the print button's drop-down
    QMenu* exportDropDown() const { return m_exportDropDown; } // the export button's drop-down
    QMenu* gridPopup() const { return m_gridPopup; }           // the grid's pop-up

    // The check marks of File > Options.
    QAction* autoExportOption() const { return m_autoExportOption; }
    QAction* autoImportOption() const { return m_autoImportOption; }
    QAction* showCaptionsOption() const { return m_showCaptionsOption; }
    QAction* displaySplashOption() const { return m_displaySplashOption; }
    QAction* importErrorsToFileOption() const { return m_importErrorsToFileOption; }

    QToolBar* toolBar() const { return m_toolBar; }
    const QList<QToolButton*>& toolButtons() const { return m_toolButtons; } // in toolbar order
    // Both drop-down buttons are also in toolButtons; each is enabled while any item of its menu
    // is.
    QToolButton* printButton() const { return m_printButton; }
    QToolButton* exportButton() const { return m_exportButton; }

private:
    // Creates and binds a menu entry; the command's keys go on it only if no action was bound to
    // that command before.
    QAction* item(QMenu* menu, const QString& name, const QString& caption, Command command);
    QMenu* submenu(QMenu* parent, const QString& name, const QString& caption);
    void applyKeys(QAction* action, Command command);
    // Adds to m_optionsMenu, so it needs that menu to exist first.
    QAction* option(const QString& name, const QString& caption);
    QToolButton* button(const QString& name, const QString& caption, const QString& tip,
                        ToolIcons::Glyph glyph);
    QToolButton* commandButton(const QString& name, const QString& caption, const QString& tip,
                               ToolIcons::Glyph glyph, Command command);
    QToolButton* menuButton(const QString& name, const QString& caption, const QString& tip,
                            ToolIcons::Glyph glyph, QMenu* menu);
    void buildMainMenu();
    void buildPrintAndExportMenus();
    void buildToolBar();
    void buildPopup();

    // Parent of the top-level menus and the toolbar, and holder of every action that carries
    // shortcuts.
    QWidget* m_owner;
    // Held by reference, not owned. Bound actions and the menu buttons' enabledChanged connections
    // depend on it.
    CommandSet& m_commands;
    QMenu* m_mainMenu = nullptr;
    QMenu* m_fileMenu = nullptr;
    QMenu* m_optionsMenu = nullptr;
    QMenu* m_fileExportMenu = nullptr;
    QMenu* m_dataMenu = nullptr;
    QMenu* m_editMenu = nullptr;
    QMenu* m_phoneMenu = nullptr;
    QMenu* m_helpMenu = nullptr;
    QMenu* m_printDropDown = nullptr;
    QMenu* m_exportDropDown = nullptr;
    QMenu* m_gridPopup = nullptr;
    QAction* m_autoExportOption = nullptr;
    QAction* m_autoImportOption = nullptr;
    QAction* m_showCaptionsOption = nullptr;
    QAction* m_displaySplashOption = nullptr;
    QAction* m_importErrorsToFileOption = nullptr;
    // Every button made by button(), command and menu buttons alike, in the order they were added.
    QList<QToolButton*> m_toolButtons;
    QToolBar* m_toolBar = nullptr;
    QToolButton* m_printButton = nullptr;
    QToolButton* m_exportButton = nullptr;
};

} // namespace ks
