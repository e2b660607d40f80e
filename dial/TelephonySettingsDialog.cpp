/*
 * Edits the run's DialSettings. run() loads them into the widgets; Enable Dialing writes useModem
 * straight away and greys the two groups; OK copies the rest back and saves everything to the ini
 * file. When no device is installed, the checkbox is forced off with a warning. The dialog rejects
 * itself when it loses activation, except while one of its own messages is up.
 */
#include "dial/TelephonySettingsDialog.h"

#include "common/Prompt.h"
#include "dial/engine/DialSettings.h"
#include "dial/engine/LineDialer.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace ks {

namespace {

// A digits-only box. For digits 2, the validator takes "", "7" or "42" and nothing longer, and the
// box is six zero widths wide.
QLineEdit* numberBox(QWidget* parent, const char* name, int digits) {
    auto* box = new QLineEdit(parent);
    box->setObjectName(QLatin1String(name));
    box->setMaxLength(digits);
    box->setValidator(
        new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d{0,%1}").arg(digits)), box));
    box->setFixedWidth(box->fontMetrics().horizontalAdvance(QLatin1Char('0')) * (digits + 4));
    return box;
}

} // namespace

TelephonySettingsDialog::TelephonySettingsDialog(DialSettings& settings, LineDialer& dialer,
                                                 const QString& iniPath, QWidget* parent)
    : QDialog(parent), m_settings(settings), m_dialer(dialer), m_iniPath(iniPath) {
    setObjectName(QStringLiteral("TSetup"));
    setWindowTitle(QStringLiteral("Telephony Settings"));
    auto* layout = new QVBoxLayout(this);
    m_enable = new QCheckBox(QStringLiteral("Enable Dialing"), this);
    m_enable->setObjectName(QStringLiteral("CheckBox1"));
    // clicked fires only on the user's click, not on setChecked() in load(), which calls the rule
    // itself.
    connect(m_enable, &QCheckBox::clicked, this, &TelephonySettingsDialog::applyEnableRule);
    layout->addWidget(m_enable, 0, Qt::AlignLeft);

    m_deviceGroup = new QGroupBox(QStringLiteral("Device Select"), this);
    m_deviceGroup->setObjectName(QStringLiteral("GroupBox1"));
    m_devices = new QComboBox(m_deviceGroup);
    m_devices->setObjectName(QStringLiteral("ComboBox1"));
    m_devices->setMinimumWidth(300);
    (new QVBoxLayout(m_deviceGroup))->addWidget(m_devices);
    layout->addWidget(m_deviceGroup);

    m_dialGroup = new QGroupBox(QStringLiteral("Dial Settings"), this);
    m_dialGroup->setObjectName(QStringLiteral("GroupBox2"));
    auto* form = new QFormLayout(m_dialGroup);
    m_attempts = numberBox(m_dialGroup, "MaskEdit2", 2);
    m_seconds = numberBox(m_dialGroup, "MaskEdit1", 3);
    form->addRow(QStringLiteral("Number of dial attempts"), m_attempts);
    form->addRow(QStringLiteral("Seconds between retries"), m_seconds);
    layout->addWidget(m_dialGroup);

    auto* ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("Button1"));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &TelephonySettingsDialog::store);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(ok);
    layout->addLayout(row);
}

void TelephonySettingsDialog::run() {
    // Cleared so that a deactivation before the window was first active, while it is being shown,
    // does not close it.
    m_wasActive = false;
    load();
    exec();
}

void TelephonySettingsDialog::load() {
    m_enable->setChecked(m_settings.useModem);
    m_attempts->setText(QString::number(m_settings.dialAttempts));
    m_seconds->setText(QString::number(m_settings.retryWait));
    m_devices->clear();
    m_devices->addItems(m_dialer.deviceList());
    // A position that is no longer in the list shows no device.
    const int position = m_settings.tapiDevice;
    // For example, a stored 3 with two devices listed gives no selection, and OK then stores -1.
    m_devices->setCurrentIndex(position >= 0 && position < m_devices->count() ? position : -1);
    applyEnableRule();
}

void TelephonySettingsDialog::applyEnableRule() {
    // With no device, dialing can't be on: the checkbox is forced off even right after the user
    // ticked it.
    if (m_dialer.deviceCount() == 0) {
        // Set while the message is up, because the message box takes activation from this dialog
        // and changeEvent() would otherwise reject it.
        m_prompting = true;
        Prompt::current().message(QStringLiteral("No Telephony Devices installed."), Prompt::Buttons::Ok,
                                  Prompt::Icon::Warning);
        m_prompting = false;
        m_enable->setChecked(false);
    }
    // The run's settings change here, before OK; only store() writes them to the file.
    m_settings.useModem = m_enable->isChecked();
    m_deviceGroup->setEnabled(m_settings.useModem);
    m_dialGroup->setEnabled(m_settings.useModem);
}

void TelephonySettingsDialog::store() {
    m_settings.dialAttempts = DialSettings::attemptsFromText(m_attempts->text());
    m_settings.retryWait = DialSettings::retryWaitFromText(m_seconds->text());
    m_settings.tapiDevice = m_devices->currentIndex();
    // A failed save is reported, but the dialog still closes and the values stay in effect for the
    // run.
    if (!m_settings.save(m_iniPath)) {
        m_prompting = true;
        Prompt::current().error(QStringLiteral("The settings could not be saved to %1.").arg(m_iniPath));
        m_prompting = false;
    }
    accept();
}

void TelephonySettingsDialog::changeEvent(QEvent* event) {
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isVisible())
        return;
    // Like a drop-down, the dialog goes away when the user turns to another window; what it
    // shows then is not stored (only "Enable Dialing" has already taken effect).
    if (isActiveWindow())
        m_wasActive = true;
    else if (m_wasActive && !m_prompting)
        reject();
}

} // namespace ks
