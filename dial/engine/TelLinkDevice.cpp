#include "dial/engine/TelLinkDevice.h"

#include "common/Shell.h"

#include <QUrl>

namespace ks {

QString TelLinkDevice::telLink(const QString& number) {
    // Visual separators (blanks, dashes, brackets) are allowed in tel: links; anything else a URI
    // can't hold is percent-encoded rather than dropped.
    return QStringLiteral("tel:") +
           QString::fromLatin1(QUrl::toPercentEncoding(number.trimmed(), "+-.()*#,;=/"));
}

void TelLinkDevice::startCall(const QString& number) {
    emit progress(CallResult::Dialing, QString());
    if (Shell::current().open(telLink(number)))
        emit progress(CallResult::Proceeding, QString());
    else
        emit progress(CallResult::Unavailable,
                      QStringLiteral("The desktop has no program for telephone links (tel:)."));
}

} // namespace ks
