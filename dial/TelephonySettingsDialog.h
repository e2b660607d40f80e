#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;

namespace ks {

class LineDialer;
struct DialSettings;

// "Telephony Settings": dialing on or off, the line device, the attempts and the wait between
// them. "Enable Dialing" takes effect for the run at once; "OK" also stores the four values.
class TelephonySettingsDialog : public QDialog {
    Q_OBJECT
public:
    TelephonySettingsDialog(DialSettings& settings, LineDialer& dialer, const QString& iniPath,
                            QWidget* parent = nullptr);

    // Fills the dialog from the settings of the run and shows it modally.
    void run();

protected:
    void changeEvent(QEvent* event) override;

private:
    void load();
    void applyEnableRule();
    void store();

    DialSettings& m_settings;
    LineDialer& m_dialer;
    QString m_iniPath;
    QCheckBox* m_enable = nullptr;
    QGroupBox* m_deviceGroup = nullptr;
    QGroupBox* m_dialGroup = nullptr;
    QComboBox* m_devices = nullptr;
    QLineEdit* m_attempts = nullptr;
    QLineEdit* m_seconds = nullptr;
    bool m_wasActive = false;
    bool m_prompting = false;
};

} // namespace ks
