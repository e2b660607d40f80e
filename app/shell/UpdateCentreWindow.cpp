#include "app/shell/UpdateCentreWindow.h"

#include "app/AppInfo.h"
#include "app/SettingsKeys.h"
#include "app/shell/UpdatePageFetcher.h"
#include "common/IniFile.h"
#include "common/Shell.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStringDecoder>
#include <QTextBrowser>
#include <QVBoxLayout>

namespace ks {

namespace {
const QString UpdateWebSiteKey = QStringLiteral("UpdateWebSite");
const QString DefaultWebSite = QStringLiteral("https://kestrum.io/");
const QString UpdatePage = QStringLiteral("KestrumUpdates.htm");
} // namespace

UpdateCentreWindow::UpdateCentreWindow(std::unique_ptr<UpdatePageFetcher> fetcher, QWidget* parent)
    : QDialog(parent), m_fetcher(std::move(fetcher)) {
    setObjectName(QStringLiteral("frmWebsite"));
    setWindowTitle(QStringLiteral("Kestrum Web Site - Update Centre"));
    setModal(true);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("WebBrowser1"));
    // Links leave the window for the user's browser; the page is shown, never navigated here.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &UpdateCentreWindow::onLinkClicked);

    auto* usingLabel = new QLabel(QStringLiteral("You are currently using:"), this);
    auto* version = new QLabel(AppInfo::productAndVersion(), this);
    version->setObjectName(QStringLiteral("lblVersion"));
    QFont bold = version->font();
    bold.setBold(true);
    version->setFont(bold);
    m_openInBrowser = new QPushButton(QStringLiteral("&Open in Browser"), this);
    m_openInBrowser->setObjectName(QStringLiteral("btnOpenInBrowser"));
    m_openInBrowser->setAutoDefault(false);
    m_openInBrowser->hide();
    connect(m_openInBrowser, &QPushButton::clicked, this,
            [this] { Shell::current().open(m_page.toString()); });
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    close->setDefault(true);
    connect(close, &QPushButton::clicked, this, &QDialog::accept);

    auto* panel = new QHBoxLayout;
    panel->addWidget(usingLabel);
    panel->addWidget(version);
    panel->addStretch(1);
    panel->addWidget(m_openInBrowser);
    panel->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(m_browser, 1);
    layout->addLayout(panel);
    resize(720, 520);

    connect(m_fetcher.get(), &UpdatePageFetcher::loaded, this, &UpdateCentreWindow::onLoaded);
    connect(m_fetcher.get(), &UpdatePageFetcher::failed, this, &UpdateCentreWindow::onFailed);
}

UpdateCentreWindow::~UpdateCentreWindow() = default;

QUrl UpdateCentreWindow::pageUrl() {
    QString site = IniFile(Ini::path()).readString(Ini::Options, UpdateWebSiteKey, DefaultWebSite).trimmed();
    if (site.isEmpty())
        site = DefaultWebSite;
    if (!site.endsWith(QLatin1Char('/')))
        site += QLatin1Char('/');
    return QUrl(site, QUrl::TolerantMode).resolved(QUrl(UpdatePage));
}

void UpdateCentreWindow::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    load(); // every showing, not only the first: the page may have changed since
}

void UpdateCentreWindow::load() {
    m_page = pageUrl();
    m_openInBrowser->hide();
    m_browser->setHtml(QStringLiteral("<p>Loading %1 ...</p>").arg(m_page.toString().toHtmlEscaped()));
    m_fetcher->fetch(m_page);
}

void UpdateCentreWindow::onLoaded(const QByteArray& body, const QUrl& url) {
    m_page = url;
    QStringDecoder decoder = QStringDecoder::decoderForHtml(body);
    if (!decoder.isValid())
        decoder = QStringDecoder(QStringDecoder::Utf8);
    const QString html = decoder.decode(body);
    m_browser->setHtml(html);
}

void UpdateCentreWindow::onFailed(const QString& reason) {
    m_openInBrowser->show();
    m_browser->setHtml(
        QStringLiteral("<h3>The update page could not be loaded</h3>"
                       "<p>%1</p>"
                       "<p>Kestrum looked for it at <b>%2</b>. Check your network connection, or "
                       "press <i>Open in Browser</i> to try the address in your web browser.</p>")
            .arg(reason.toHtmlEscaped(), m_page.toString().toHtmlEscaped()));
}

void UpdateCentreWindow::onLinkClicked(const QUrl& link) {
    const QUrl target = m_page.resolved(link);
    if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https") ||
        target.scheme() == QLatin1String("mailto"))
        Shell::current().open(target.toString());
}

} // namespace ks
