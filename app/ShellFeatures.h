#pragma once

#include <QObject>
#include <memory>

namespace ks {

class AboutBox;
class HelpWindow;
class MainWindow;
class TipDialog;
class UpdateCentreWindow;

// The commands around the contacts: the update centre, help, the about box and the tip of the day.
// Owns their windows, each made once, and hands the menus their handlers. Lives as long as the
// main window, which is its parent.
class ShellFeatures : public QObject {
    Q_OBJECT
public:
    explicit ShellFeatures(MainWindow& main);
    ~ShellFeatures() override;

    // The tip of the day, modal; a tips table that can't be read becomes a message.
    void showTipOfTheDay();

    // The help window on the page for `window` (F1), or on its contents.
    void showHelp(const QWidget* window = nullptr);

    TipDialog& tipDialog() const { return *m_tip; }
    HelpWindow& helpWindow() const { return *m_help; }
    UpdateCentreWindow& updateCentre() const { return *m_update; }
    AboutBox& aboutBox() const { return *m_about; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    MainWindow& m_main;
    std::unique_ptr<TipDialog> m_tip;
    std::unique_ptr<UpdateCentreWindow> m_update;
    std::unique_ptr<AboutBox> m_about;
    std::unique_ptr<HelpWindow> m_help;
};

} // namespace ks
