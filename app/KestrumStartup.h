#pragma once

#include <QObject>
#include <memory>

namespace ks {

class ShellFeatures;
class ShutdownSignals;
class SplashScreen;
class MainWindow;
class ContactStore;

// The life of the process: the start-up sequence up to the event loop, the event loop, and the
// single-instance and shutdown-signal handling around them.
class KestrumStartup : public QObject {
    Q_OBJECT
public:
    enum class Outcome {
        Running,        // the main window is up and enabled; call exec()
        SecondInstance, // another instance runs in this directory and was asked to come forward
        Failed,         // the contact table could not be opened; the error has been shown
    };

    explicit KestrumStartup(QObject* parent = nullptr);
    ~KestrumStartup() override;

    // Runs the start-up in its fixed order: contact store, splash (with the single-instance check),
    // settings, main window, splash time, main window shown, the other windows, the tip of the
    // day. Returns before the event loop.
    Outcome start();
    // Shows the tip of the day when wanted, then runs the event loop until the main window
    // closes; returns the exit code.
    int exec();

    ContactStore* data() const { return m_data.get(); }
    SplashScreen* splash() const { return m_splash.get(); }
    MainWindow* mainWindow() const { return m_main.get(); }
    bool mainWindowClosed() const { return m_mainClosed; }
    ShellFeatures* shell() const { return m_shell; }

private:
    void createLaterWindows();
    void onShutdownSignal();
    void onActivationRequested();

    std::unique_ptr<SplashScreen> m_splash; // holds the lock: destroyed last
    std::unique_ptr<ContactStore> m_data;
    std::unique_ptr<MainWindow> m_main;
    std::unique_ptr<ShutdownSignals> m_signals;
    ShellFeatures* m_shell = nullptr; // owned by the main window
    bool m_running = false;
    bool m_shutdownPending = false;
    bool m_mainClosed = false;
};

} // namespace ks
