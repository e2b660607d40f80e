#include "app/shell/TipDialog.h"

#include "app/SettingsKeys.h"
#include "app/shell/TipOfTheDay.h"
#include "common/Prompt.h"

#include <QCheckBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ks {

TipDialog::TipDialog(Connection& connection, QWidget* parent)
    : QDialog(parent), m_tips(std::make_unique<TipOfTheDay>(connection)) {
    setObjectName(QStringLiteral("dlgDailyTip"));
    setWindowTitle(QStringLiteral("Tip of the Day"));
    setModal(true);

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("pnlTip"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, pal.color(QPalette::Base));
    panel->setPalette(pal);

    auto* picture = new QLabel(panel);
    picture->setObjectName(QStringLiteral("imgTip"));
    picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxInformation).pixmap(48, 48));
    picture->setAlignment(Qt::AlignTop | Qt::AlignHCenter);
    auto* heading = new QLabel(QStringLiteral("Did you know..."), panel);
    QFont bold = heading->font();
    bold.setBold(true);
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    m_position = new QLabel(panel);
    m_position->setObjectName(QStringLiteral("Label1"));
    m_text = new QTextBrowser(panel);
    m_text->setObjectName(QStringLiteral("memTip"));
    m_text->setFrameShape(QFrame::NoFrame);
    m_text->setOpenLinks(false);
    m_text->viewport()->setAutoFillBackground(false);

    auto* textColumn = new QVBoxLayout;
    auto* headingRow = new QHBoxLayout;
    headingRow->addWidget(heading, 1);
    headingRow->addWidget(m_position);
    textColumn->addLayout(headingRow);
    textColumn->addWidget(m_text, 1);
    auto* panelLayout = new QHBoxLayout(panel);
    panelLayout->addWidget(picture);
    panelLayout->addLayout(textColumn, 1);

    auto button = [this](const QString& name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(name);
        b->setAutoDefault(false);
        return b;
    };
    QPushButton* previous = button(QStringLiteral("btnPrevious"), QStringLiteral("&Previous"));
    QPushButton* next = button(QStringLiteral("btnNext"), QStringLiteral("&Next"));
    QPushButton* ok = button(QStringLiteral("btnOK"), QStringLiteral("&OK"));
    ok->setDefault(true);
    m_atStartup = new QCheckBox(QStringLiteral("Display tips at startup"), this);
    m_atStartup->setObjectName(QStringLiteral("chkDisplayAtStartup"));
    connect(previous, &QPushButton::clicked, this, [this] { step(false); });
    connect(next, &QPushButton::clicked, this, [this] { step(true); });
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_atStartup);
    buttons->addStretch(1);
    buttons->addWidget(previous);
    buttons->addWidget(next);
    buttons->addWidget(ok);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(panel, 1);
    layout->addLayout(buttons);
    resize(500, 230);
}

TipDialog::~TipDialog() = default;

void TipDialog::run() {
    m_atStartup->setChecked(m_tips->begin());
    showCurrent();
    exec();
}

void TipDialog::done(int result) {
    // Every close, by OK or by the title bar, moves on so the next showing starts one further.
    if (!m_tips->finish(m_atStartup->isChecked()))
        Prompt::current().error(QStringLiteral("The settings could not be saved to %1.").arg(Ini::path()));
    QDialog::done(result);
}

void TipDialog::showCurrent() {
    const TipCycle& tips = m_tips->tips();
    m_position->setText(tips.positionText());
    m_text->setPlainText(tips.currentText());
}

void TipDialog::step(bool forward) {
    if (forward)
        m_tips->tips().next();
    else
        m_tips->tips().previous();
    showCurrent();
}

} // namespace ks
