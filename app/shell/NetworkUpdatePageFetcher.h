#pragma once

#include "app/shell/UpdatePageFetcher.h"

#include <QPointer>

class QNetworkAccessManager;
class QNetworkReply;

namespace ks {

// The update page over HTTP(S), given up after 10 seconds without an answer.
class NetworkUpdatePageFetcher : public UpdatePageFetcher {
    Q_OBJECT
public:
    explicit NetworkUpdatePageFetcher(QObject* parent = nullptr);
    ~NetworkUpdatePageFetcher() override;
    void fetch(const QUrl& url) override;

    static constexpr int TimeoutMs = 10000;
    // A page is a page, not a download: anything larger is refused.
    static constexpr qint64 MaxBytes = 4 * 1024 * 1024;

private:
    void onFinished(QNetworkReply* reply);

    QNetworkAccessManager* m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace ks
