/*
 * Builds the start-up window. The constructor creates the single-instance guard first, so the lock
 * is taken or found taken as soon as the splash exists. It then lays out three white labels to the
 * right of artwork that paintEvent draws itself. setStatusText and showNow paint at once rather
 * than wait for the event loop, since start-up runs between them without returning to it.
 */
#include "app/SplashScreen.h"

#include "app/AppInfo.h"
#include "app/SingleInstanceGuard.h"
#include "app/ToolIcons.h"

#include <QApplication>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QScreen>
#include <QVBoxLayout>

namespace ks {

SplashScreen::SplashScreen(const QString& programDirectory, QWidget* parent)
    : QWidget(parent, Qt::SplashScreen | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint),
      m_instanceGuard(std::make_unique<SingleInstanceGuard>(programDirectory)) {
    setObjectName(QStringLiteral("Form_Splash"));
    setAttribute(Qt::WA_ShowWithoutActivating);
    setFixedSize(460, 260);

    auto* layout = new QVBoxLayout(this);
    // The 150-pixel left margin keeps the text clear of the painted cards, the widest of which
    // reaches x = 26 + 8·2 + 100 = 142.
    layout->setContentsMargins(150, 56, 28, 24);
    layout->setSpacing(4);
    m_caption = new QLabel(AppInfo::productAndVersion(), this);
    m_caption->setObjectName(QStringLiteral("lblProduct"));
    QFont big = m_caption->font();
    big.setPointSizeF(big.pointSizeF() * 2.1);
    big.setBold(true);
    m_caption->setFont(big);
    auto* line = new QLabel(QStringLiteral("Your contacts, addresses and phone numbers"), this);
    line->setObjectName(QStringLiteral("lblTagLine"));
    line->setWordWrap(true);
    m_status = new QLabel(QStringLiteral("Opening the address book..."), this);
    m_status->setObjectName(QStringLiteral("lblLoading"));
    // The widget paints its own background, so the labels' text is set white to stand out on it.
    for (QLabel* l : {m_caption, line, m_status}) {
        QPalette p = l->palette();
        p.setColor(QPalette::WindowText, Qt::white);
        l->setPalette(p);
    }
    layout->addWidget(m_caption);
    layout->addWidget(line);
    layout->addStretch(1);
    layout->addWidget(m_status);

    // Centres the window on the primary screen: on a 1920×1080 screen at the origin the screen
    // centre is (959, 539) and the window's is (229, 129), so the window moves to (730, 410).
    if (const QScreen* screen = QGuiApplication::primaryScreen())
        move(screen->geometry().center() - rect().center());
}

SplashScreen::~SplashScreen() = default;

QString SplashScreen::captionText() const {
    return m_caption->text();
}

QString SplashScreen::statusText() const {
    return m_status->text();
}

void SplashScreen::setStatusText(const QString& text) {
    m_status->setText(text);
    // repaint draws now; update would wait for an event loop that start-up is blocking.
    m_status->repaint();
}

void SplashScreen::showNow() {
    show();
    raise();
    repaint();
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

void SplashScreen::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(rect().topLeft(), rect().bottomRight());
    sky.setColorAt(0, QColor(0x1d, 0x4e, 0x89));
    sky.setColorAt(1, QColor(0x12, 0x2f, 0x52));
    p.fillRect(rect(), sky);
    // A stack of address cards behind the program icon.
    p.setPen(Qt::NoPen);
    for (int i = 0; i < 3; ++i) {
        p.setBrush(QColor(255, 255, 255, 40 + 30 * i));
        p.drawRoundedRect(QRectF(26 + 8 * i, 70 - 10 * i, 100, 120), 10, 10);
    }
    const QIcon icon = ToolIcons::appIcon();
    if (!icon.isNull())
        icon.paint(&p, QRect(34, 74, 96, 96));
    p.setPen(QColor(255, 255, 255, 90));
    p.drawLine(150, height() - 56, width() - 28, height() - 56);
}

} // namespace ks
