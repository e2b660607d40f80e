#pragma once

#include <QWidget>
#include <memory>

class QLabel;

namespace ks {

class SingleInstanceGuard;

// The splash window: product name and version on our artwork, no border, on top, centred. It
// carries the single-instance lock for as long as the process lives.
class SplashScreen : public QWidget {
    Q_OBJECT
public:
    // Takes (or finds taken) the single-instance lock of `programDirectory`.
    explicit SplashScreen(const QString& programDirectory, QWidget* parent = nullptr);
    ~SplashScreen() override;

    SingleInstanceGuard& instanceGuard() const { return *m_instanceGuard; }
    QString captionText() const;
    // The line under the artwork ("Opening the address book..."); repainted at once when set.
    QString statusText() const;
    void setStatusText(const QString& text);

    // Shows the window and paints it at once, before the start-up blocks the event loop.
    void showNow();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<SingleInstanceGuard> m_instanceGuard;
    QLabel* m_caption = nullptr;
    QLabel* m_status = nullptr;
};

} // namespace ks
