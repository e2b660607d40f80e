#pragma once

#include <QDialog>
#include <QPageSize>

class QComboBox;
class QDoubleSpinBox;

namespace ks {

class EnvelopePrinterList;

// "Printer Calibration": prints a page with a cross and rulers on the chosen printer, then keeps
// the offsets the user measured on it (millimetres, per printer). Envelope and label pages sent to
// that printer are moved back by them.
class CalibrationDialog : public QDialog {
    Q_OBJECT
public:
    // `paper` is the paper the calibration page is printed on (portrait; `landscape` turns it).
    CalibrationDialog(const EnvelopePrinterList& printers, const QString& printerName, const QPageSize& paper,
                      bool landscape, QWidget* parent = nullptr);

    QString printerName() const;
    // Prints (or saves as PDF) the calibration page on the chosen printer.
    bool printCalibrationPage();
    // Keeps the offsets shown for the chosen printer; false after showing why it could not.
    bool saveOffsets();

    // Opens the dialog for a printer.
    static void calibrate(const EnvelopePrinterList& printers, const QString& printerName,
                          const QPageSize& paper, bool landscape, QWidget* parent);

private:
    void showOffsets();

    QPageSize m_paper;
    bool m_landscape;
    QComboBox* m_printer = nullptr;
    QDoubleSpinBox* m_horizontal = nullptr;
    QDoubleSpinBox* m_vertical = nullptr;
};

} // namespace ks
