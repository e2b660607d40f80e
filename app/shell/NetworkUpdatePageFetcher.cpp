#include "app/shell/NetworkUpdatePageFetcher.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>

namespace ks {

NetworkUpdatePageFetcher::NetworkUpdatePageFetcher(QObject* parent)
    : UpdatePageFetcher(parent), m_network(new QNetworkAccessManager(this)) {}

NetworkUpdatePageFetcher::~NetworkUpdatePageFetcher() {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
    }
}

void NetworkUpdatePageFetcher::fetch(const QUrl& url) {
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        m_reply->deleteLater();
    }
    QNetworkRequest request(url);
    request.setTransferTimeout(TimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("Kestrum"));
    QNetworkReply* reply = m_network->get(request);
    m_reply = reply;
    connect(reply, &QNetworkReply::downloadProgress, this, [reply](qint64 received, qint64) {
        if (received > MaxBytes) {
            reply->setProperty("tooLarge", true);
            reply->abort();
        }
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply] { onFinished(reply); });
}

void NetworkUpdatePageFetcher::onFinished(QNetworkReply* reply) {
    reply->deleteLater();
    if (reply != m_reply)
        return;
    m_reply = nullptr;
    if (reply->property("tooLarge").toBool()) {
        emit failed(QStringLiteral("The update page is too large to show."));
        return;
    }
    // A transfer timeout ends the reply as cancelled.
    if (reply->error() == QNetworkReply::OperationCanceledError) {
        emit failed(QStringLiteral("The web site did not answer within %1 seconds.").arg(TimeoutMs / 1000));
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        emit failed(reply->errorString());
        return;
    }
    const QByteArray body = reply->read(MaxBytes + 1);
    if (body.size() > MaxBytes) {
        emit failed(QStringLiteral("The update page is too large to show."));
        return;
    }
    emit loaded(body, reply->url());
}

} // namespace ks
