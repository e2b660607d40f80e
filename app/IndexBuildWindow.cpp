/*
 * A fixed-size progress window with a status line and a 0 to 100 bar, centred on the primary
 * screen. setPercent and percent write and read the bar, and closeEvent refuses to close the
 * window.
 */
#include "app/IndexBuildWindow.h"

#include "app/AppInfo.h"

#include <QCloseEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QScreen>
#include <QVBoxLayout>

namespace ks {

IndexBuildWindow::IndexBuildWindow(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowStaysOnTopHint) {
    setObjectName(QStringLiteral("frmIndexProgress"));
    setWindowTitle(AppInfo::Title);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 16);
    layout->setSpacing(8);
    m_status = new QLabel(QStringLiteral("Building the search index..."), this);
    m_status->setObjectName(QStringLiteral("lblStatus"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("pbIndex"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);
    layout->addWidget(m_status);
    layout->addWidget(m_progress);
    // The height comes from the layout's size hint, so it must follow adding both widgets.
    setFixedSize(340, sizeHint().height());
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

void IndexBuildWindow::setPercent(int percent) {
    // QProgressBar leaves its value unchanged for numbers outside 0..100.
    m_progress->setValue(percent);
}

int IndexBuildWindow::percent() const {
    return m_progress->value();
}

void IndexBuildWindow::closeEvent(QCloseEvent* event) {
    event->ignore(); // the build can't be stopped half way; the window goes when it ends
}

} // namespace ks
