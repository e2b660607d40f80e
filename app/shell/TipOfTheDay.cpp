#include "app/shell/TipOfTheDay.h"

#include "app/SettingsKeys.h"
#include "common/IniFile.h"

namespace ks {

bool TipOfTheDay::begin() {
    if (!m_tips)
        m_tips = TipCycle::load(m_connection);
    const IniFile ini(Ini::path());
    m_tips->goToNumber(ini.readInteger(Ini::TipSettings, Ini::LastTip, Ini::DefaultLastTip));
    return ini.readBool(Ini::TipSettings, Ini::DisplayAtStartup, Ini::DefaultDisplayTips);
}

bool TipOfTheDay::finish(bool displayAtStartup) {
    IniFile ini(Ini::path());
    if (m_tips && !m_tips->isEmpty()) {
        m_tips->next();
        ini.writeInteger(Ini::TipSettings, Ini::LastTip, m_tips->currentNumber());
    }
    ini.writeBool(Ini::TipSettings, Ini::DisplayAtStartup, displayAtStartup);
    return ini.save();
}

} // namespace ks
