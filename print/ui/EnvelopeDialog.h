#pragma once

#include "print/ui/EnvelopeDialogController.h"

#include <QDialog>
#include <QTimer>
#include <functional>

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLayout;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace ks {

class EnvelopePreview;

// "Envelope Printing": printer, paper, return address, fonts and what to print on the left, the
// live preview with its page buttons and the two blocks' nudge arrows on the right. The rules are
// the controller's; the window only shows them.
class EnvelopeDialog : public QDialog {
    Q_OBJECT
public:
    explicit EnvelopeDialog(EnvelopeDialogController& controller, QWidget* parent = nullptr);
    ~EnvelopeDialog() override;

    // "&Print" hands the job to this (the whole job on the chosen printer).
    void setPrintHandler(std::function<void()> print) { m_print = std::move(print); }
    // "Calibrate..." opens this for the chosen printer.
    void setCalibrateHandler(std::function<void(const QString& printer)> calibrate) {
        m_calibrate = std::move(calibrate);
    }

    // Loads the settings and shows the first envelope; then exec().
    int run();

protected:
    void reject() override;

private:
    QWidget* buildSettingsColumn();
    QGroupBox* buildPaperGroup(QWidget* column);
    QLayout* buildFontRows(QWidget* column);
    QWidget* buildPreviewColumn();
    QGroupBox* buildNudgeGroup(const QString& title, const char* prefix, int first);
    void connectControls();
    void showState();
    static void showItems(QComboBox* box, const QStringList& items, int current);
    void showFontSample(QLabel* sample, const QFont& font, const QColor& color);
    void chooseFont(bool recipient);
    void busyChanged(bool busy);
    void blinkPleaseWait();
    void finish();

    EnvelopeDialogController& m_controller;
    std::function<void()> m_print;
    std::function<void(const QString&)> m_calibrate;
    QTimer m_busyTimer;
    bool m_blinkBlue = false;
    bool m_showing = false; // the state is being shown: box signals are the program's, not the user's
    bool m_finished = false;

    QComboBox* m_printer = nullptr;
    QComboBox* m_paper = nullptr;
    QLineEdit* m_height = nullptr;
    QLineEdit* m_width = nullptr;
    QPlainTextEdit* m_returnAddress = nullptr;
    QLabel* m_returnSample = nullptr;
    QLabel* m_recipientSample = nullptr;
    QGroupBox* m_scopeGroup = nullptr;
    QButtonGroup* m_scope = nullptr;
    QLabel* m_searchLabel = nullptr;
    EnvelopePreview* m_preview = nullptr;
    QLabel* m_pageLabel = nullptr;
    QLabel* m_pleaseWait = nullptr;
};

} // namespace ks
