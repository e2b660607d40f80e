#pragma once

#include "print/listings/PrintJob.h"

#include <QDialog>
#include <QTimer>
#include <functional>
#include <memory>

class QComboBox;
class QLabel;
class QPrinter;
class QPushButton;
class QScrollArea;
class QSpinBox;
class QToolButton;

namespace ks {

class ReportLayouter;

// The preview every listing and label sheet opens in: pages, zoom, printing and PDF. The report is
// laid out a slice at a time while the window is open, so the first page shows at once and the
// page count follows.
class ReportPreviewDialog : public QDialog {
    Q_OBJECT
public:
    explicit ReportPreviewDialog(PrintJob job, QWidget* parent = nullptr);
    ~ReportPreviewDialog() override;

    int pageCount() const;
    bool layoutFinished() const;
    int currentPage() const { return m_page; } // from 0
    void showPage(int page);
    // Lays out the rest of the report now.
    void finishLayout();
    // "Save as PDF..." without the file dialog; false after showing why it failed.
    bool saveAsPdf(const QString& fileName);
    // Prints the pages on a printer set up by the caller (the print dialog's choice).
    bool printTo(QPrinter& printer);
    // After painting on a printer: false after showing that the pages could not be printed.
    static bool checkPrinted(const QPrinter& printer, bool painted);
    // Label sheets are moved by the printer's calibration offsets when printed (not in the preview).
    void setPrinterCalibration(bool on) { m_calibrated = on; }

    // How "Print..." asks for the printer; the system's print dialog unless replaced (tests).
    using PrinterChooser = std::function<bool(QPrinter&, QWidget*)>;
    static void setPrinterChooser(PrinterChooser chooser);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void buildUi();
    void layoutSlice();
    void updateControls();
    void renderPage();
    double dotsPerInch() const;
    void printClicked();
    void saveClicked();

    PrintJob m_job;
    std::unique_ptr<ReportLayouter> m_layouter;
    QTimer m_sliceTimer;
    int m_page = 0;
    bool m_calibrated = false;

    QToolButton* m_first = nullptr;
    QToolButton* m_prior = nullptr;
    QToolButton* m_next = nullptr;
    QToolButton* m_last = nullptr;
    QSpinBox* m_pageBox = nullptr;
    QLabel* m_pageCount = nullptr;
    QComboBox* m_zoom = nullptr;
    QPushButton* m_print = nullptr;
    QPushButton* m_save = nullptr;
    QScrollArea* m_scroll = nullptr;
    QLabel* m_pageView = nullptr;
};

} // namespace ks
