#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <memory>

namespace ks {

class ContactStore;
class IndexBuildWindow;
class SplashScreen;

// What the user sees while the contact store builds its search index at start-up (the first
// start on a table, or after the index was lost or damaged): nothing when the build is quick;
// after half a second the splash's status line, when the splash is up, or else a small window
// says how far it has got. The event loop doesn't run yet, so each step of the build repaints
// them, holding back user input so that nothing re-enters the start-up.
class IndexBuildFeedback : public QObject {
    Q_OBJECT
public:
    static constexpr int ShowAfterMs = 500;

    // Listens to `store` while it lives; `splash` may be null.
    IndexBuildFeedback(ContactStore& store, SplashScreen* splash);
    ~IndexBuildFeedback() override;

    IndexBuildWindow* window() const { return m_window.get(); } // while it shows

private:
    void onBuilding(qint64 done, qint64 total);
    void show(int percent);
    void finish();

    SplashScreen* m_splash;
    QString m_splashText; // its status line before the build
    std::unique_ptr<IndexBuildWindow> m_window;
    QDateTime m_started;
    bool m_showing = false;
};

} // namespace ks
