/*
 * Creates the tip, update centre, about and help windows once, with the main window as their
 * parent. It binds four commands in the main window's CommandSet to those windows. It also watches
 * the whole application for F1. The handlers capture this, so they work only while this object
 * exists. The destructor removes the application-wide event filter, so no later key press reaches
 * a destroyed object.
 */
#include "app/ShellFeatures.h"

#include "app/CommandSet.h"
#include "app/MainWindow.h"
#include "app/ToolIcons.h"
#include "app/shell/AboutBox.h"
#include "app/shell/HelpCatalog.h"
#include "app/shell/HelpWindow.h"
#include "app/shell/NetworkUpdatePageFetcher.h"
#include "app/shell/TipDialog.h"
#include "app/shell/UpdateCentreWindow.h"
#include "common/Prompt.h"
#include "store/ContactStore.h"
#include "store/engine/EngineError.h"

#include <QApplication>
#include <QKeyEvent>

namespace ks {

ShellFeatures::ShellFeatures(MainWindow& main) : QObject(&main), m_main(main) {
    setObjectName(QStringLiteral("ShellFeatures"));
    m_tip = std::make_unique<TipDialog>(main.data().connection(), &main);
    m_update = std::make_unique<UpdateCentreWindow>(std::make_unique<NetworkUpdatePageFetcher>(), &main);
    m_about = std::make_unique<AboutBox>(ToolIcons::appIcon(), &main);
    m_help = std::make_unique<HelpWindow>(HelpCatalog::load(HelpCatalog::defaultDirectory()), &main);
    m_help->setWindowIcon(ToolIcons::appIcon());

    CommandSet& set = main.commands();
    set.setHandler(Command::UpdateCheck, [this] { m_update->exec(); });
    set.setHandler(Command::About, [this] { m_about->exec(); });
    set.setHandler(Command::TipOfTheDay, [this] { m_tip->run(); });
    set.setHandler(Command::HelpContents, [this] { showHelp(); });
    // F1 in any of the program's windows, dialogs included, opens that window's page.
    qApp->installEventFilter(this);
}

ShellFeatures::~ShellFeatures() {
    qApp->removeEventFilter(this);
}

void ShellFeatures::showHelp(const QWidget* window) {
    // A null window, as from Help Contents, gives an empty page name; otherwise the catalog maps
    // the window's objectName to its page.
    m_help->showPage(window ? m_help->catalog().pageForWindow(window->objectName()) : QString());
}

bool ShellFeatures::eventFilter(QObject* watched, QEvent* event) {
    // Returning false lets every other event pass on unchanged; only key presses on widgets are
    // examined.
    if (event->type() != QEvent::KeyPress || !watched->isWidgetType())
        return false;
    const auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() != Qt::Key_F1 || key->modifiers() != Qt::NoModifier)
        return false;
    const QWidget* window = static_cast<QWidget*>(watched)->window();
    // F1 inside the help window is swallowed without reopening it; in any other window it opens
    // that window's page.
    if (window != m_help.get())
        showHelp(window);
    return true;
}

void ShellFeatures::showTipOfTheDay() {
    try {
        // A tips table that can't be read raises EngineError here, which becomes an error message
        // rather than leaving this call.
        m_tip->run();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

} // namespace ks
