#pragma once

#include "dial/engine/LineStatus.h"

#include <QStringList>

namespace ks {

// What the call progress window shows while a call is dialed: the status log, the attempt line,
// and whether the window should close. Progress lines (the call proceeds, the wait before the
// next attempt) rewrite one line instead of piling up; a new attempt starts with an empty log.
class CallProgressLog {
public:
    enum class Reaction {
        None,
        Close,        // the call's last status after it had started
        CannotBeMade, // the last status came before the call started: the caller says so, then
                      // requests the close that the next timer tick carries out
    };

    // The window opens: no close request, not started, the given first attempt line.
    void open(int attemptBeforeDial);
    Reaction handle(const StatusEvent& event, const QString& text, int currentAttempt, int maxAttempts);

    const QStringList& lines() const { return m_lines; }
    const QString& attemptLine() const { return m_attemptLine; }
    bool started() const { return m_started; }
    bool closeRequested() const { return m_closeRequested; }
    void requestClose() { m_closeRequested = true; }

    static bool isProgress(const StatusEvent& event);

private:
    void clear();

    QStringList m_lines;
    QString m_attemptLine;
    bool m_started = false;
    bool m_closeRequested = false;
    bool m_replaceMode = false;
    bool m_retryPending = false;
};

} // namespace ks
