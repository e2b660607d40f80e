/*
 * Runs one dialing session on screen: run() hooks the dialer's status signal and dials once the
 * modal window is up, each status passes through CallProgressLog, and showLog() copies its lines
 * into the list. A Close reaction from the log ends the window at once, while CannotBeMade only
 * sets a request that the one-second timer carries out. Talk and Hangup cancel the dialer's call
 * first, and every way out goes through done().
 */
#include "dial/CallProgressDialog.h"

#include "common/Prompt.h"
#include "dial/engine/LineDialer.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace ks {

CallProgressDialog::CallProgressDialog(LineDialer& dialer, QWidget* parent)
    : QDialog(parent), m_dialer(dialer) {
    setObjectName(QStringLiteral("TfrmStatus"));
    setWindowTitle(QStringLiteral("Call Progress"));
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    auto* layout = new QVBoxLayout(this);
    // Plain text, so a device name or a number is shown as typed and never read as markup.
    const auto infoLine = [this, layout](const char* name) {
        auto* label = new QLabel(this);
        label->setObjectName(QLatin1String(name));
        label->setTextFormat(Qt::PlainText);
        layout->addWidget(label);
        return label;
    };
    m_attempt = infoLine("lblAttempt");
    m_device = infoLine("lblDevice");
    m_dialing = infoLine("lblDialing");
    m_lines = new QListWidget(this);
    m_lines->setObjectName(QStringLiteral("lstStatus"));
    m_lines->setFocusPolicy(Qt::NoFocus);
    m_lines->setSelectionMode(QAbstractItemView::NoSelection);
    layout->addWidget(m_lines, 1);

    auto* talk = new QPushButton(QStringLiteral("&Talk"), this);
    talk->setObjectName(QStringLiteral("ExplorerButton1"));
    auto* hangup = new QPushButton(QStringLiteral("&Hangup"), this);
    hangup->setObjectName(QStringLiteral("ExplorerButton2"));
    connect(talk, &QPushButton::clicked, this, &CallProgressDialog::talk);
    connect(hangup, &QPushButton::clicked, this, &CallProgressDialog::hangUp);

    // The advice is two labels drawn over each other: the second starts with blanks where the first
    // stands, so each keeps its own mnemonic.
    auto* advice = new QGridLayout;
    auto* clickTalk = new QLabel(QStringLiteral("Click &Talk"), this);
    clickTalk->setObjectName(QStringLiteral("lblAdvice1"));
    clickTalk->setBuddy(talk);
    auto* rest = new QLabel(
        QStringLiteral(
            "                 after picking up handset or &Hangup to end this Phone Dial session."),
        this);
    rest->setObjectName(QStringLiteral("lblAdvice2"));
    rest->setBuddy(hangup);
    advice->addWidget(rest, 0, 0, Qt::AlignLeft);
    advice->addWidget(clickTalk, 0, 0, Qt::AlignLeft);
    layout->addLayout(advice);

    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(talk);
    row->addWidget(hangup);
    layout->addLayout(row);

    m_timer = new QTimer(this);
    m_timer->setObjectName(QStringLiteral("Timer1"));
    m_timer->setInterval(1000);
    connect(m_timer, &QTimer::timeout, this, &CallProgressDialog::onTick);
    resize(440, 300);
}

CallProgressDialog::~CallProgressDialog() = default;

void CallProgressDialog::run(const QString& number) {
    // The attempt line starts from the dialer's attempt before dialing; handle() rewrites it as
    // "Attempt: n of m" once progress arrives.
    m_log.open(m_dialer.currentAttempt());
    m_device->setText(QStringLiteral("Device:") + m_dialer.selectedDevice());
    m_dialing->setText(QStringLiteral("Dialing: ") + number);
    m_lines->clear();
    showLog();
    m_timer->start();
    // Connected for each run and dropped in done(), so a closed window never receives the statuses
    // of a call.
    m_statusConnection = connect(&m_dialer, &LineDialer::statusEvent, this, &CallProgressDialog::onStatus);
    // Dialing starts once the window is up, so that a status that closes it finds it open.
    QTimer::singleShot(0, this, [this, number] {
        if (isVisible())
            m_dialer.dial(number);
    });
    // Blocks until done(); after Talk it returns only once the talk handler has returned.
    exec();
}

void CallProgressDialog::onStatus(const StatusEvent& event) {
    const QString text = m_dialer.statusText(event.message, event.param1);
    const CallProgressLog::Reaction reaction =
        m_log.handle(event, text, m_dialer.currentAttempt(), m_dialer.maxAttempts());
    showLog();
    if (reaction == CallProgressLog::Reaction::Close) {
        done(QDialog::Accepted);
        return;
    }
    if (reaction != CallProgressLog::Reaction::CannotBeMade)
        return;
    // The window is not closed here: the request set below is carried out by the next timer tick.
    Prompt::current().message(
        QStringLiteral("Phone Call cannot be made at this time.\rLine or Device Unavailable."),
        Prompt::Buttons::Ok, Prompt::Icon::Warning);
    m_log.requestClose();
}

void CallProgressDialog::showLog() {
    m_attempt->setText(m_log.attemptLine());
    const QStringList& lines = m_log.lines();
    // Brings the list in line with the log and reuses its items, so a progress line the log
    // rewrote is updated in place. For example, the log ["Dialing", "Proceeding 2"] over the list
    // ["Dialing", "Proceeding 1"] changes only the second item's text. Extra items are removed
    // from the end.
    while (m_lines->count() > lines.size())
        delete m_lines->takeItem(m_lines->count() - 1);
    for (int i = 0; i < lines.size(); ++i) {
        if (i < m_lines->count())
            m_lines->item(i)->setText(lines.at(i));
        else
            m_lines->addItem(lines.at(i));
    }
}

void CallProgressDialog::onTick() {
    if (m_log.closeRequested())
        done(QDialog::Rejected);
}

void CallProgressDialog::talk() {
    m_dialer.cancelCall();
    // Hidden, not closed, while the talk handler runs its own window; the session ends only after
    // the handler returns.
    hide();
    if (m_onTalk)
        m_onTalk();
    done(QDialog::Accepted);
}

void CallProgressDialog::hangUp() {
    m_dialer.cancelCall();
    done(QDialog::Rejected);
}

void CallProgressDialog::done(int result) {
    // Every exit ends here, including Escape, which hangs up. Stopping the timer and dropping the
    // status connection first means no tick or status reaches the window after it has closed.
    m_timer->stop();
    disconnect(m_statusConnection);
    QDialog::done(result);
}

} // namespace ks
