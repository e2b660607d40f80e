#pragma once

#include <QString>

namespace ks {

// Status codes of a call, as line devices report them: the call-state message of the telephony
// API with its call states, and the dialer's own status message.
namespace LineStatus {
constexpr int CallState = 2;
constexpr int DialerStatus = 32;

// Call states (first parameter of CallState).
constexpr int Idle = 0x1;
constexpr int Dialing = 0x10;
constexpr int Busy = 0x40;
constexpr int Proceeding = 0x200;
constexpr int Disconnected = 0x4000;

// The dialer's own statuses (first parameter of DialerStatus).
constexpr int RetryWait = 8;
} // namespace LineStatus

// One status change of a call. `first` marks the first status of a call, `last` its last.
struct StatusEvent {
    bool first = false;
    bool last = false;
    QString device;
    int message = 0;
    int param1 = 0;
    int param2 = 0;
    int param3 = 0;
};

// What one dial attempt on a line device came to.
enum class CallResult {
    Dialing,    // the number is being dialed
    Proceeding, // dialed; the handset carries the call
    Busy,
    NoDialtone,
    NoCarrier,
    NoAnswer,
    Error,       // the device refused a command
    Timeout,     // the device did not answer in time
    Unavailable, // the device could not be opened
};

} // namespace ks
