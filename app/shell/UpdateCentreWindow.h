#pragma once

#include <QDialog>
#include <QUrl>
#include <memory>

class QLabel;
class QPushButton;
class QTextBrowser;

namespace ks {

class UpdatePageFetcher;

// The update centre: the maker's update page, loaded afresh every time the window is shown, and
// the version in use. Nothing is downloaded or installed; the page itself says what is new.
class UpdateCentreWindow : public QDialog {
    Q_OBJECT
public:
    explicit UpdateCentreWindow(std::unique_ptr<UpdatePageFetcher> fetcher, QWidget* parent = nullptr);
    ~UpdateCentreWindow() override;

    // The update page: "KestrumUpdates.htm" at the web address of the settings file's
    // "Options"/"UpdateWebSite" (default https://kestrum.io/).
    static QUrl pageUrl();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void load();
    void onLoaded(const QByteArray& body, const QUrl& url);
    void onFailed(const QString& reason);
    void onLinkClicked(const QUrl& link);

    std::unique_ptr<UpdatePageFetcher> m_fetcher;
    QTextBrowser* m_browser = nullptr;
    QPushButton* m_openInBrowser = nullptr;
    QUrl m_page;
};

} // namespace ks
