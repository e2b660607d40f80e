#pragma once

#include "app/shell/TipCycle.h"

#include <optional>

namespace ks {

class Connection;

// The tip of the day without its window: which tip a showing starts on, and what a close writes
// to section "TipSettings" of the settings file.
class TipOfTheDay {
public:
    explicit TipOfTheDay(Connection& connection) : m_connection(connection) {}

    // A showing begins: reads the tips on the first showing (EngineError when the table is
    // missing), goes to the tip "LastTip" names and returns "DisplayAtStartup".
    bool begin();
    // The dialog closes: moves on as "Next" does and writes that tip's number as "LastTip" and
    // `displayAtStartup`. Returns false when the settings file could not be written.
    bool finish(bool displayAtStartup);

    TipCycle& tips() { return *m_tips; }
    bool isLoaded() const { return m_tips.has_value(); }

private:
    Connection& m_connection;
    std::optional<TipCycle> m_tips;
};

} // namespace ks
