#pragma once

#include <QDialog>
#include <functional>

class QComboBox;
class QPushButton;

namespace ks {

// "Label Printing": the label styles of Templates/Labels, one of which prints over the current view.
class LabelPrintDialog : public QDialog {
    Q_OBJECT
public:
    explicit LabelPrintDialog(QWidget* parent = nullptr);

    void setPrintHandler(std::function<void(const QString& style)> handler) { m_print = std::move(handler); }
    // "Calibrate..." opens the printer calibration; hidden without a handler.
    void setCalibrateHandler(std::function<void()> handler);
    // Lists the styles again (done each time the dialog shows).
    void fillStyles();
    QString selectedStyle() const;

protected:
    void showEvent(QShowEvent* event) override;

private:
    void printClicked();
    void catalogueClicked();

    QComboBox* m_styles = nullptr;
    std::function<void(const QString&)> m_print;
    std::function<void()> m_calibrate;
    QPushButton* m_calibrateButton = nullptr;
};

} // namespace ks
