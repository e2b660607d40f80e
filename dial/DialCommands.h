#pragma once

#include "dial/engine/LineDialer.h"

#include <QObject>
#include <memory>

class QWidget;

namespace ks {

class CallLogDialog;
class CallProgressDialog;
class ContactStore;
class NumberChoiceDialog;
class TelephonySettingsDialog;
struct DialSettings;

// The dialing session (number choice, call progress, call log) on the current contact, and the
// telephony settings dialog. The settings are the program's values for the run.
class DialCommands : public QObject {
    Q_OBJECT
public:
    DialCommands(ContactStore& data, DialSettings& settings, const QString& iniPath, QWidget* parent,
                 std::unique_ptr<LineDialer> dialer = nullptr);
    ~DialCommands() override;

    // Starts a session on the current record: the number choice, modal.
    void dial();
    // The telephony settings dialog, modal.
    void setupDialing();

    LineDialer& dialer() const { return *m_dialer; }
    NumberChoiceDialog& numberChoice() const { return *m_numberChoice; }
    CallProgressDialog& progress() const { return *m_progress; }
    CallLogDialog& callLog() const { return *m_callLog; }
    TelephonySettingsDialog& settingsDialog() const { return *m_settingsDialog; }

private:
    void onNumberChosen();
    void talk();

    ContactStore& m_data;
    DialSettings& m_settings;
    std::unique_ptr<LineDialer> m_dialer;
    std::unique_ptr<NumberChoiceDialog> m_numberChoice;
    std::unique_ptr<CallProgressDialog> m_progress;
    std::unique_ptr<CallLogDialog> m_callLog;
    std::unique_ptr<TelephonySettingsDialog> m_settingsDialog;
};

} // namespace ks
