#pragma once

#include "dial/engine/LineStatus.h"

#include <QObject>
#include <QString>

namespace ks {

// A telephony line device: dials one number once and reports how the attempt went. Retries and
// the status events of a call belong to the LineDialer above it.
class LineDevice : public QObject {
    Q_OBJECT
public:
    explicit LineDevice(QObject* parent = nullptr) : QObject(parent) {}

    // Why the device can't be used at all (no permission, gone), or an empty text.
    virtual QString accessProblem() const { return QString(); }
    // Starts one attempt; the outcome arrives through `progress`, Dialing first unless the device
    // fails at once.
    virtual void startCall(const QString& number) = 0;
    // Drops the call from the device and releases it; the handset carries on. Reports nothing.
    virtual void hangUp() = 0;

signals:
    // `detail` says more about a failure (the device's own words), or is empty.
    void progress(ks::CallResult result, const QString& detail);
};

} // namespace ks
