#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

namespace ks {

// The small window a long build of the search index shows at start-up, before the main window:
// what is happening and how far it has got. It has no Cancel (the start can't go on without the
// index) and can't be closed; it goes when the build ends.
class IndexBuildWindow : public QDialog {
    Q_OBJECT
public:
    explicit IndexBuildWindow(QWidget* parent = nullptr);

    void setPercent(int percent);
    int percent() const;

protected:
    void closeEvent(QCloseEvent* event) override;
    void reject() override {}

private:
    QLabel* m_status;
    QProgressBar* m_progress;
};

} // namespace ks
