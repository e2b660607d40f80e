/*
 * Turns the store's index-build progress into visible feedback. onBuilding times the build from
 * its first step and calls show once the build has run ShowAfterMs or is already showing; it calls
 * finish when done reaches total. On first use, show picks the splash status line or its own
 * window and remembers what to undo, and finish undoes it. The destructor calls finish, so leaving
 * the scope while showing still restores the cursor.
 */
#include "app/IndexBuildFeedback.h"

#include "app/IndexBuildWindow.h"
#include "app/SplashScreen.h"
#include "common/Clock.h"
#include "store/ContactStore.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>

namespace ks {

IndexBuildFeedback::IndexBuildFeedback(ContactStore& store, SplashScreen* splash) : m_splash(splash) {
    connect(&store, &ContactStore::searchIndexBuilding, this, &IndexBuildFeedback::onBuilding);
}

IndexBuildFeedback::~IndexBuildFeedback() {
    finish();
}

void IndexBuildFeedback::onBuilding(qint64 done, qint64 total) {
    const QDateTime now = Clock::current().now();
    // A done of 0 starts timing a new build.
    if (done == 0 || !m_started.isValid())
        m_started = now;
    // A total of 0 also ends here, before the division below.
    if (done >= total) {
        finish();
        return;
    }
    if (m_showing || m_started.msecsTo(now) >= ShowAfterMs)
        show(int(done * 100 / total));
}

void IndexBuildFeedback::show(int percent) {
    if (!m_showing) {
        m_showing = true;
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        if (m_splash && m_splash->isVisible()) {
            m_splashText = m_splash->statusText();
        } else {
            m_window = std::make_unique<IndexBuildWindow>();
            m_window->show();
            m_window->raise();
        }
    }
    if (m_window) {
        m_window->setPercent(percent);
        m_window->repaint();
    } else {
        m_splash->setStatusText(QStringLiteral("Building the search index... %1%").arg(percent));
    }
    // With no event loop running yet, this is what lets the window or splash repaint.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void IndexBuildFeedback::finish() {
    if (!m_showing)
        return;
    m_showing = false;
    if (m_window) {
        m_window->hide();
        m_window.reset();
    } else {
        m_splash->setStatusText(m_splashText);
    }
    QGuiApplication::restoreOverrideCursor();
}

} // namespace ks
