#include "app/KestrumStartup.h"

#include "app/AppInfo.h"
#include "app/ContactFeatures.h"
#include "app/IndexBuildFeedback.h"
#include "app/MainWindow.h"
#include "app/PrintFeatures.h"
#include "app/SettingsKeys.h"
#include "app/ShellFeatures.h"
#include "app/ShutdownSignals.h"
#include "app/SingleInstanceGuard.h"
#include "app/SplashScreen.h"
#include "app/SplashTime.h"
#include "app/TransferCommands.h"
#include "common/Clock.h"
#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/Prompt.h"
#include "dial/DialCommands.h"
#include "store/ContactStore.h"
#include "store/engine/EngineError.h"

#include <QApplication>
#include <QDialog>

namespace ks {

KestrumStartup::KestrumStartup(QObject* parent) : QObject(parent) {}

KestrumStartup::~KestrumStartup() {
    m_signals.reset();
    m_main.reset();
    m_data.reset();
    m_splash.reset();
}

KestrumStartup::Outcome KestrumStartup::start() {
    // 1. The application: names, title, help file.
    QCoreApplication::setApplicationName(AppInfo::Product); // also the title of message boxes
    QGuiApplication::setApplicationDisplayName(AppInfo::Title);
    QGuiApplication::setDesktopFileName(QStringLiteral("kestrum"));
    qApp->setProperty("helpFile", AppInfo::HelpFile);
    // The process ends when the main window closes, not when the splash hides.
    QGuiApplication::setQuitOnLastWindowClosed(false);
    const QString dir = programDirectory();

    // 2. The contact store.
    try {
        m_data = std::make_unique<ContactStore>(dir);
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return Outcome::Failed;
    }

    // 3. The splash window, and with it the single-instance check. A second start goes no
    // further: it asks the first to come forward and ends without a word or a written setting.
    m_splash = std::make_unique<SplashScreen>(dir);
    if (!m_splash->instanceGuard().isFirstInstance()) {
        m_splash->instanceGuard().activateFirstInstance();
        return Outcome::SecondInstance;
    }
    connect(&m_splash->instanceGuard(), &SingleInstanceGuard::activationRequested, this,
            &KestrumStartup::onActivationRequested);
    m_signals = std::make_unique<ShutdownSignals>();
    connect(m_signals.get(), &ShutdownSignals::shutdownRequested, this, &KestrumStartup::onShutdownSignal);

    // 4. The splash, when the user wants it.
    if (IniFile(Ini::path()).readBool(Ini::Options, Ini::DisplaySplashAtStartup, Ini::DefaultDisplaySplash))
        m_splash->showNow();

    // 5. The main window: layout, table, settings, view; then the splash time, shown or not.
    m_main = std::make_unique<MainWindow>(*m_data);
    connect(m_main.get(), &MainWindow::closed, this, [this] {
        m_mainClosed = true;
        QCoreApplication::quit();
    });
    try {
        // A long build of the search index while the table opens says how far it has got.
        const IndexBuildFeedback indexFeedback(*m_data, m_splash.get());
        m_main->initialize();
    } catch (const EngineError& e) {
        m_splash->hide();
        Prompt::current().error(e.message());
        return Outcome::Failed;
    }
    SplashTime::wait(Clock::current());
    m_splash->hide();

    // 6. Shown at once, but taking no input until the start-up is done.
    m_main->show();
    m_main->finishStartup();

    // 7 to 11. The other windows, each created once.
    createLaterWindows();

    // The window is the user's; exec() shows the tip of the day first when wanted (step 12).
    m_main->setEnabled(true);
    m_running = true;
    if (m_shutdownPending)
        m_main->close();
    return Outcome::Running;
}

void KestrumStartup::createLaterWindows() {
    // The tip of the day, the listings, the update centre, the label and envelope dialogs, the
    // import and export host, the edit and search dialogs and the telephony windows are created
    // here, in that order, as they arrive.
    // 7, 8 and 11 (part): the tip of the day, the update centre and the about box.
    m_shell = new ShellFeatures(*m_main); // owned by the main window
    // 10. The import and export host, then the automatic export settings switch applied to it.
    auto* transfers = new TransferCommands(*m_main); // owned by the main window
    transfers->applyAutoExport(m_main->autoExport());
    // 11. The edit dialog, with the entry commands.
    auto* contacts = new ContactFeatures(*m_main); // owned by the main window
    // 11. The number choice, telephony settings, call log and call progress windows.
    auto* dialing = new DialCommands(m_main->data(), m_main->telephony(), Ini::path(), m_main.get());
    m_main->setDialSession([dialing] { dialing->dial(); });
    m_main->commands().setHandler(Command::SetupDialing, [dialing] { dialing->setupDialing(); });
    // Last: the search dialog, which takes the grid's columns as they are now.
    contacts->createSearchDialog();
    // The listings and labels, with the search dialog's address listing.
    new PrintFeatures(*m_main, contacts->searchDialog()); // owned by the main window
}

int KestrumStartup::exec() {
    if (m_mainClosed || !m_main)
        return 0;
    // 12. The tip of the day, modal, before the event loop: while it is up the main window takes
    // no input, as during the rest of the start-up.
    if (m_main->displayTipAtStartup() && m_shell)
        m_shell->showTipOfTheDay();
    if (m_mainClosed)
        return 0; // a shutdown signal closed the window while the tip was up: quit() has no loop yet
    return QCoreApplication::exec();
}

void KestrumStartup::onShutdownSignal() {
    // A question on screen must not keep the program alive: it is answered Cancel, as its Escape.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* dialog = qobject_cast<QDialog*>(w); dialog && dialog->isVisible() && dialog->isModal())
            dialog->reject();
    if (m_running && m_main)
        m_main->close();
    else
        m_shutdownPending = true; // honoured as soon as the start-up is done
}

void KestrumStartup::onActivationRequested() {
    if (m_running && m_main && !m_mainClosed)
        m_main->bringToFront();
}

} // namespace ks
