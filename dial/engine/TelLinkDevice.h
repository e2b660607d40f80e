#pragma once

#include "dial/engine/LineDevice.h"

namespace ks {

// The desktop's phone handler: hands "tel:<number>" to whatever program the desktop has for it
// (a softphone, a paired mobile phone, a VoIP client) and reports the call as proceeding, so the
// user can talk and take notes.
class TelLinkDevice : public LineDevice {
    Q_OBJECT
public:
    using LineDevice::LineDevice;

    static QString deviceName() { return QStringLiteral("Phone application (tel: links)"); }
    // The link handed to the desktop: the number as stored, with what a URI can't carry encoded.
    static QString telLink(const QString& number);

    void startCall(const QString& number) override;
    void hangUp() override {}
};

} // namespace ks
