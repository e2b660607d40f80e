/*
 * Turns each dialer status into the log lines and the attempt line that the progress window shows,
 * and into the reaction that ends the window.
 */
#include "dial/engine/CallProgressLog.h"

namespace ks {

void CallProgressLog::open(int attemptBeforeDial) {
    m_closeRequested = false;
    m_started = false;
    m_attemptLine = QStringLiteral("Attempt: %1").arg(attemptBeforeDial);
}

void CallProgressLog::clear() {
    m_replaceMode = false;
    m_retryPending = false;
    m_lines.clear();
}

bool CallProgressLog::isProgress(const StatusEvent& event) {
    return (event.message == LineStatus::CallState && event.param1 == LineStatus::Proceeding) ||
           (event.message == LineStatus::DialerStatus && event.param1 == LineStatus::RetryWait);
}

CallProgressLog::Reaction CallProgressLog::handle(const StatusEvent& event, const QString& text,
                                                  int currentAttempt, int maxAttempts) {
    if (event.first) {
        m_started = true;
        m_closeRequested = false;
    }
    // The first and the last status each start an empty log, so the last status stands alone.
    if (event.first || event.last)
        clear();
    if (isProgress(event)) {
        if (event.message == LineStatus::DialerStatus)
            m_retryPending = true;
        // For example, Proceeding, Proceeding, RetryWait give one line that is rewritten twice;
        // the next non-progress status then clears the log for the new attempt.
        if (m_replaceMode && !m_lines.isEmpty()) {
            m_lines.last() = text;
        } else {
            m_lines.append(text);
            m_attemptLine = QStringLiteral("Attempt: %1 of %2").arg(currentAttempt).arg(maxAttempts);
            m_replaceMode = true;
        }
    } else {
        if (m_retryPending)
            clear();
        m_replaceMode = false;
        const bool busy = event.message == LineStatus::CallState && event.param1 == LineStatus::Busy;
        m_lines.append(busy ? text + QStringLiteral("  BUSY ") : text);
    }
    if (!event.last)
        return Reaction::None;
    // Only a first status sets started, so a last status without one means the call never began.
    return m_started ? Reaction::Close : Reaction::CannotBeMade;
}

} // namespace ks
