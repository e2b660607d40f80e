#pragma once

#include <QDialog>
#include <memory>

class QCheckBox;
class QLabel;
class QTextBrowser;

namespace ks {

class Connection;
class TipOfTheDay;

// "Tip of the Day": one tip at a time, "&Previous" and "&Next" wrapping around, and the check box
// that decides whether the dialog opens at the next start.
class TipDialog : public QDialog {
    Q_OBJECT
public:
    explicit TipDialog(Connection& connection, QWidget* parent = nullptr);
    ~TipDialog() override;

    // Shows the dialog modally from the tip "LastTip" names. Throws EngineError when the tips
    // table can't be read.
    void run();

    void done(int result) override;

private:
    void showCurrent();
    void step(bool forward);

    std::unique_ptr<TipOfTheDay> m_tips;
    QLabel* m_position = nullptr;
    QTextBrowser* m_text = nullptr;
    QCheckBox* m_atStartup = nullptr;
};

} // namespace ks
