#pragma once

#include <QObject>
#include <QUrl>

namespace ks {

// Fetches the update page. The window only asks and listens, so tests replace the network with a
// fetcher of their own.
class UpdatePageFetcher : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    // Starts fetching `url`, dropping a fetch still under way; ends in exactly one of the signals.
    virtual void fetch(const QUrl& url) = 0;

signals:
    void loaded(const QByteArray& body, const QUrl& url);
    void failed(const QString& reason);
};

} // namespace ks
