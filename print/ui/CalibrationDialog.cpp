/*
 * Builds the printer calibration window from three parts: a printer list, a button that lays out
 * and prints the calibration page, and two spin boxes holding that printer's kept offset. Choosing
 * a printer reloads the boxes through PrinterOffsets::read. Save writes them through
 * PrinterOffsets::write and closes the window only when that succeeds. The paper and orientation
 * given at construction are used for every calibration page printed from the window.
 */
#include "print/ui/CalibrationDialog.h"

#include "common/Prompt.h"
#include "print/engine/ReportLayouter.h"
#include "print/listings/PrinterOffsets.h"
#include "print/ui/EnvelopePrinterList.h"
#include "print/ui/EnvelopePrinting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks {

namespace {

// Each box accepts -50 to 50 mm in half-millimetre steps with one decimal, and QDoubleSpinBox
// clamps any kept value outside that range when it is shown.
QDoubleSpinBox* offsetBox(QWidget* parent, const char* name) {
    auto* box = new QDoubleSpinBox(parent);
    box->setObjectName(QLatin1String(name));
    box->setRange(-50, 50);
    box->setDecimals(1);
    box->setSingleStep(0.5);
    box->setSuffix(QStringLiteral(" mm"));
    return box;
}

} // namespace

CalibrationDialog::CalibrationDialog(const EnvelopePrinterList& printers, const QString& printerName,
                                     const QPageSize& paper, bool landscape, QWidget* parent)
    : QDialog(parent), m_paper(paper), m_landscape(landscape) {
    setObjectName(QStringLiteral("frmCalibrate"));
    setWindowTitle(QStringLiteral("Printer Calibration"));
    m_printer = new QComboBox(this);
    m_printer->setObjectName(QStringLiteral("cbxCalibratePrinter"));
    m_printer->addItems(printers.printerNames());
    // findText gives -1 for a name that is not in the list, and qMax then picks the first printer.
    m_printer->setCurrentIndex(qMax(0, m_printer->findText(printerName)));
    auto* steps = new QLabel(
        QStringLiteral("1. Print the calibration page on this printer.\n"
                       "2. Measure how far the centre of the cross lies from %1 mm right of the left edge "
                       "and %2 mm below the top edge.\n"
                       "3. Enter the distances: positive when the cross lies further right or lower.")
            .arg(PrinterOffsets::CrossFromLeftMm)
            .arg(PrinterOffsets::CrossFromTopMm),
        this);
    steps->setWordWrap(true);
    auto* print = new QPushButton(QStringLiteral("&Print Calibration Page"), this);
    print->setObjectName(QStringLiteral("btnPrintCalibration"));
    // With this button focused, Enter goes to the dialog's default button instead of printing a
    // page.
    print->setAutoDefault(false);
    m_horizontal = offsetBox(this, "edtHorizontalOffset");
    m_vertical = offsetBox(this, "edtVerticalOffset");

    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Printer Name"), m_printer);
    form->addRow(QString(), print);
    form->addRow(QStringLiteral("&Horizontal offset"), m_horizontal);
    form->addRow(QStringLiteral("&Vertical offset"), m_vertical);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Save | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Save)->setObjectName(QStringLiteral("btnSaveOffsets"));
    buttons->button(QDialogButtonBox::Cancel)->setObjectName(QStringLiteral("btnCancel"));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(steps);
    layout->addLayout(form);
    layout->addWidget(buttons);
    setMinimumWidth(440);

    connect(print, &QPushButton::clicked, this, &CalibrationDialog::printCalibrationPage);
    // Switching printers replaces the boxes' values, so anything typed and not saved for the
    // previous printer is dropped.
    connect(m_printer, &QComboBox::currentIndexChanged, this, &CalibrationDialog::showOffsets);
    // The window stays open when writing fails, so the entered values are still there after the
    // error is shown.
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (saveOffsets())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // The starting selection was made before the connection above, so the boxes are filled here
    // once by hand.
    showOffsets();
}

QString CalibrationDialog::printerName() const {
    return m_printer->currentText();
}

void CalibrationDialog::showOffsets() {
    const QPointF offset = PrinterOffsets::read(printerName());
    m_horizontal->setValue(offset.x());
    m_vertical->setValue(offset.y());
}

bool CalibrationDialog::printCalibrationPage() {
    // The page's layout and data source both come from the job; it is laid out in full, then sent
    // to the chosen printer by name under the title "Calibration", and the printing result is
    // passed back.
    PrintJob job = PrinterOffsets::calibrationJob(m_paper.size(QPageSize::Millimeter), m_landscape);
    const ReportDocument document = ReportLayouter::layoutAll(job.layout, *job.source);
    return EnvelopePrinting::printDocument(document, printerName(), QStringLiteral("Calibration"), this);
}

bool CalibrationDialog::saveOffsets() {
    QString error;
    // The horizontal box becomes x and the vertical box y, the same order showOffsets reads them
    // back in.
    if (!PrinterOffsets::write(printerName(), QPointF(m_horizontal->value(), m_vertical->value()), &error)) {
        Prompt::current().error(error);
        return false;
    }
    return true;
}

void CalibrationDialog::calibrate(const EnvelopePrinterList& printers, const QString& printerName,
                                  const QPageSize& paper, bool landscape, QWidget* parent) {
    // The dialog is modal and lives on the stack; nothing is returned because saving already
    // happens inside it.
    CalibrationDialog dialog(printers, printerName, paper, landscape, parent);
    dialog.exec();
}

} // namespace ks
