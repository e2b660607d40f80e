/*
 * Ties the dialing dialogs to the current contact. dial() fills the number choice from the record,
 * and its OK handler sets up the shared dialer and runs the progress window. Talk in that window
 * opens the call log, and the edited notes are posted back to the record.
 */
#include "dial/DialCommands.h"

#include "common/Prompt.h"
#include "dial/CallLogDialog.h"
#include "dial/CallProgressDialog.h"
#include "dial/NumberChoiceDialog.h"
#include "dial/TelephonySettingsDialog.h"
#include "dial/engine/DialError.h"
#include "dial/engine/DialSettings.h"
#include "dial/engine/LineDialer.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"

#include <QPushButton>

namespace ks {

namespace {
// The index the number choice returns picks the field: 0 home, 1 business, 2 alternate.
const QString numberFields[] = {Contact::HomePhone, Contact::BusinessPhone, Contact::AlternatePhone};
}

// Members are built in declaration order, so *m_dialer already exists when the progress and
// settings dialogs take a reference to it.
DialCommands::DialCommands(ContactStore& data, DialSettings& settings, const QString& iniPath,
                           QWidget* parent, std::unique_ptr<LineDialer> dialer)
    : QObject(parent), m_data(data), m_settings(settings),
      m_dialer(dialer ? std::move(dialer) : std::make_unique<LineDialer>()),
      m_numberChoice(std::make_unique<NumberChoiceDialog>(parent)),
      m_progress(std::make_unique<CallProgressDialog>(*m_dialer, parent)),
      m_callLog(std::make_unique<CallLogDialog>(parent)),
      m_settingsDialog(std::make_unique<TelephonySettingsDialog>(settings, *m_dialer, iniPath, parent)) {
    m_numberChoice->setOkHandler([this] { onNumberChosen(); });
    m_progress->setTalkHandler([this] { talk(); });
}

DialCommands::~DialCommands() = default;

void DialCommands::dial() {
    const Cursor& cursor = *m_data.contacts();
    QStringList numbers;
    for (const QString& field : numberFields)
        numbers << cursor.text(field);
    m_numberChoice->showEntry(cursor.text(Contact::BusinessFlag) == QLatin1String("Y"), numbers);
    m_numberChoice->exec();
}

void DialCommands::setupDialing() {
    m_settingsDialog->run();
}

void DialCommands::onNumberChosen() {
    try {
        m_numberChoice->okButton()->setEnabled(false);
        const QString number = m_data.contacts()->text(numberFields[m_numberChoice->choice()]);
        m_numberChoice->okButton()->setEnabled(true);
        // The settings are copied into the dialer on every dial, so changes made in Setup Dialing
        // apply to the next call.
        m_dialer->setMaxAttempts(m_settings.dialAttempts);
        m_dialer->setRetryWait(m_settings.retryWait);
        m_dialer->setModemInit(m_settings.modemInit);
        m_dialer->selectDevice(m_settings.tapiDevice);
        m_numberChoice->hide();
        m_progress->run(number);
    } catch (const DialError& e) {
        Prompt::current().error(
            e.deviceMissing()
                ? QStringLiteral("A problem exists with your current Modem setup.  Please go to "
                                 "Phone / Setup Dialing to change your settings.")
                : e.message());
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    // Reached after success and after either error: OK is usable again, and the number choice
    // closes as Accepted in every case.
    m_numberChoice->okButton()->setEnabled(true);
    m_numberChoice->done(QDialog::Accepted);
}

void DialCommands::talk() {
    Cursor& cursor = *m_data.contacts();
    const QString notes = cursor.text(Contact::Notes);
    const std::optional<QString> edited = m_callLog->run(m_data.currentDisplayName(), notes);
    // No value means the notes were left alone, so the record is never put into edit.
    if (!edited)
        return;
    // The notes typed during the call are stored when the call log closes, so that they are not
    // lost when the user goes on to another record.
    try {
        cursor.edit();
        cursor.setValue(Contact::Notes, *edited);
        cursor.post();
    } catch (const EngineError& e) {
        // A failed edit or post can leave the cursor out of browse, so cancel brings it back. The
        // message repeats the typed text so that it is not lost.
        if (cursor.state() != Cursor::State::Browse)
            cursor.cancel();
        Prompt::current().error(QStringLiteral("The notes could not be saved: %1\r\rWhat you typed:\r%2")
                                    .arg(e.message(), *edited));
    }
}

} // namespace ks
