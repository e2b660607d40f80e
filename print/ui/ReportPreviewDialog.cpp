/*
 * Shows a PrintJob in a paged preview with zoom, printing and PDF export. The constructor lays out
 * records until the first page is complete, then a zero-interval timer keeps calling layoutSlice
 * so layout continues between events while the window is open; finishLayout runs the rest at once
 * whenever every page is needed, as for the last page, printing and saving. Navigation goes
 * through showPage and updateControls, which keep m_page, the page spin box and the buttons in
 * step, and renderPage paints the current page into an image at the zoom's resolution. The printer
 * chooser is one process-wide static.
 */
#include "print/ui/ReportPreviewDialog.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "print/engine/ReportLayouter.h"
#include "print/engine/ReportPainter.h"
#include "print/listings/PrinterOffsets.h"

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

namespace ks {

namespace {

// Records handed to the layouter per timer tick, so events are handled between slices;
// finishLayout uses ten times as many per call.
constexpr int kRecordsPerSlice = 400;
// Pixels per inch taken as 100 % zoom.
constexpr double kScreenDpi = 96;

// A function-local static, so the default chooser is built on first use and a replacement from
// setPrinterChooser holds for every dialog afterwards.
ReportPreviewDialog::PrinterChooser& chooser() {
    static ReportPreviewDialog::PrinterChooser c = [](QPrinter& printer, QWidget* parent) {
        // Qt's dialog lists the CUPS printers and always offers printing to a PDF file.
        QPrintDialog dialog(&printer, parent);
        // Offers a page range; printTo reads the chosen range back from the printer.
        dialog.setOption(QAbstractPrintDialog::PrintPageRange);
        return dialog.exec() == QDialog::Accepted;
    };
    return c;
}

// Zoom entries: a factor, or 0 for whole page and -1 for page width.
const std::pair<const char*, double> kZooms[] = {{"Whole Page", 0}, {"Page Width", -1}, {"50 %", 0.5},
                                                 {"75 %", 0.75},    {"100 %", 1},       {"150 %", 1.5},
                                                 {"200 %", 2},      {"400 %", 4}};

// Auto-raised tool button with a standard style icon, a tooltip and an object name.
QToolButton* navButton(QWidget* parent, const char* name, QStyle::StandardPixmap icon, const QString& tip) {
    auto* b = new QToolButton(parent);
    b->setObjectName(QLatin1String(name));
    b->setIcon(parent->style()->standardIcon(icon));
    b->setToolTip(tip);
    b->setAutoRaise(true);
    return b;
}

} // namespace

void ReportPreviewDialog::setPrinterChooser(PrinterChooser c) {
    chooser() = std::move(c);
}

ReportPreviewDialog::ReportPreviewDialog(PrintJob job, QWidget* parent)
    : QDialog(parent), m_job(std::move(job)) {
    setObjectName(QStringLiteral("ppViewer"));
    setWindowTitle(m_job.title.isEmpty() ? QStringLiteral("Print Preview")
                                         : QStringLiteral("Print Preview - %1").arg(m_job.title));
    // Built from m_job's own members, which live as long as the dialog; m_job.source must be set,
    // as it is dereferenced here.
    m_layouter = std::make_unique<ReportLayouter>(m_job.layout, *m_job.source);
    buildUi();
    m_sliceTimer.setInterval(0);
    connect(&m_sliceTimer, &QTimer::timeout, this, &ReportPreviewDialog::layoutSlice);
    // The first page is laid out before the window shows; the rest follows while it is open.
    while (!m_layouter->finished() && m_layouter->completedPages() < 1)
        m_layouter->layoutSome(kRecordsPerSlice);
    // A report that finished in the first pass never starts the timer.
    if (!m_layouter->finished())
        m_sliceTimer.start();
    updateControls();
    // renderPage draws nothing if the report has no pages.
    renderPage();
    resize(900, 820);
}

ReportPreviewDialog::~ReportPreviewDialog() = default;

void ReportPreviewDialog::buildUi() {
    auto* bar = new QHBoxLayout;
    m_first = navButton(this, "btnFirst", QStyle::SP_MediaSkipBackward, QStringLiteral("First page"));
    m_prior = navButton(this, "btnPrior", QStyle::SP_MediaSeekBackward, QStringLiteral("Previous page"));
    m_pageBox = new QSpinBox(this);
    m_pageBox->setObjectName(QStringLiteral("edtPage"));
    m_pageBox->setMinimum(1);
    m_pageCount = new QLabel(this);
    m_pageCount->setObjectName(QStringLiteral("lblPageCount"));
    // Wide enough for a long listing's count, so the buttons after it stay put while it grows.
    m_pageCount->setMinimumWidth(
        m_pageCount->fontMetrics().horizontalAdvance(QStringLiteral("of 888888 so far...")));
    m_next = navButton(this, "btnNext", QStyle::SP_MediaSeekForward, QStringLiteral("Next page"));
    m_last = navButton(this, "btnLast", QStyle::SP_MediaSkipForward, QStringLiteral("Last page"));
    m_zoom = new QComboBox(this);
    m_zoom->setObjectName(QStringLiteral("cmbZoom"));
    for (const auto& [caption, factor] : kZooms)
        m_zoom->addItem(QLatin1String(caption), factor);
    // Starts on Whole Page; this is set before the zoom signal is connected, so it triggers no
    // render.
    m_zoom->setCurrentIndex(0);
    m_print = new QPushButton(QStringLiteral("&Print..."), this);
    m_print->setObjectName(QStringLiteral("btnPrint"));
    m_save = new QPushButton(QStringLiteral("Save as P&DF..."), this);
    m_save->setObjectName(QStringLiteral("btnSavePdf"));
    auto* close = new QPushButton(QStringLiteral("&Close"), this);
    close->setObjectName(QStringLiteral("btnClose"));
    for (QWidget* w :
         std::initializer_list<QWidget*>{m_first, m_prior, m_pageBox, m_pageCount, m_next, m_last})
        bar->addWidget(w);
    bar->addSpacing(16);
    bar->addWidget(new QLabel(QStringLiteral("Zoom:"), this));
    bar->addWidget(m_zoom);
    bar->addStretch();
    bar->addWidget(m_print);
    bar->addWidget(m_save);
    bar->addWidget(close);

    // Made without a parent, as setWidget gives it to the scroll area.
    m_pageView = new QLabel;
    m_pageView->setObjectName(QStringLiteral("pageView"));
    m_pageView->setAlignment(Qt::AlignCenter);
    m_scroll = new QScrollArea(this);
    m_scroll->setWidget(m_pageView);
    m_scroll->setWidgetResizable(true);
    m_scroll->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_scroll, 1);

    connect(m_first, &QToolButton::clicked, this, [this] { showPage(0); });
    // showPage clamps, so Prior on the first page or Next on the last stays put.
    connect(m_prior, &QToolButton::clicked, this, [this] { showPage(m_page - 1); });
    connect(m_next, &QToolButton::clicked, this, [this] { showPage(m_page + 1); });
    connect(m_last, &QToolButton::clicked, this, [this] {
        // Layout is finished first, so Last goes to the real last page rather than the last one
        // laid out so far.
        finishLayout();
        showPage(pageCount() - 1);
    });
    connect(m_pageBox, &QSpinBox::valueChanged, this, [this](int value) {
        // The spin box counts from 1 and m_page from 0; updateControls blocks the box's signals,
        // so this reacts only to the user's edits.
        if (value - 1 != m_page)
            showPage(value - 1);
    });
    // A zoom change redraws at the new resolution.
    connect(m_zoom, &QComboBox::currentIndexChanged, this, &ReportPreviewDialog::renderPage);
    connect(m_print, &QPushButton::clicked, this, &ReportPreviewDialog::printClicked);
    connect(m_save, &QPushButton::clicked, this, &ReportPreviewDialog::saveClicked);
    // Close accepts rather than rejects, so exec returns Accepted.
    connect(close, &QPushButton::clicked, this, &QDialog::accept);
}

int ReportPreviewDialog::pageCount() const {
    // Only completed pages count, so the number grows while layout runs.
    return m_layouter->completedPages();
}

bool ReportPreviewDialog::layoutFinished() const {
    return m_layouter->finished();
}

void ReportPreviewDialog::layoutSlice() {
    const int before = pageCount();
    // layoutSome returns true once the report is finished, which stops the timer.
    if (m_layouter->layoutSome(kRecordsPerSlice))
        m_sliceTimer.stop();
    // Controls are refreshed only when a page was completed or layout ended, so most ticks cost no
    // UI work.
    if (pageCount() != before || layoutFinished()) {
        updateControls();
        // Pages with "page X of Y" show the count once it is known.
        if (layoutFinished())
            renderPage();
    }
}

void ReportPreviewDialog::finishLayout() {
    if (layoutFinished())
        return;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // Larger slices, since the UI waits anyway; the empty body loops until layoutSome reports
    // done.
    while (!m_layouter->layoutSome(kRecordsPerSlice * 10)) {
    }
    QApplication::restoreOverrideCursor();
    m_sliceTimer.stop();
    updateControls();
    renderPage();
}

void ReportPreviewDialog::showPage(int page) {
    // Clamped to the laid-out pages, or page 0 with none: with 5 pages a request for 7 shows page
    // 4, the fifth.
    page = qBound(0, page, qMax(0, pageCount() - 1));
    // The spin box check lets a stale box value be corrected even for the same page.
    if (page == m_page && m_pageBox->value() == page + 1)
        return;
    m_page = page;
    updateControls();
    renderPage();
}

void ReportPreviewDialog::updateControls() {
    const int count = pageCount();
    // Blocks valueChanged, so setting the box here does not call showPage back.
    const QSignalBlocker block(m_pageBox);
    // At least 1, matching the box's minimum even before any page exists.
    m_pageBox->setMaximum(qMax(1, count));
    m_pageBox->setValue(m_page + 1);
    m_pageCount->setText(layoutFinished() ? QStringLiteral("of %1").arg(count)
                                          : QStringLiteral("of %1 so far...").arg(count));
    m_first->setEnabled(m_page > 0);
    m_prior->setEnabled(m_page > 0);
    m_next->setEnabled(m_page + 1 < count);
    // Last stays enabled while layout runs, since more pages may follow.
    m_last->setEnabled(m_page + 1 < count || !layoutFinished());
}

double ReportPreviewDialog::dotsPerInch() const {
    const double factor = m_zoom->currentData().toDouble();
    if (factor > 0)
        return kScreenDpi * factor;
    // pageSize is in millimetres; A4's 210 × 297 mm divided by 25.4 is about 8.27 × 11.69 inches.
    const QSizeF page = m_layouter->document().pageSize / 25.4; // inches
    // 24 pixels are left free in each direction around the page.
    const QSize room = m_scroll->viewport()->size() - QSize(24, 24);
    const double byWidth = room.width() / page.width();
    // Page Width uses the width fit alone; Whole Page takes the smaller of the two fits so the
    // whole page shows. A 600-pixel-wide room and an 8.27-inch page give about 72.6 dpi by width.
    return factor < 0 ? byWidth : qMin(byWidth, room.height() / page.height());
}

void ReportPreviewDialog::renderPage() {
    const ReportDocument& doc = m_layouter->document();
    // Nothing is drawn while the current page is not laid out, or when the report has no pages.
    if (m_page >= doc.pageCount())
        return;
    // At least 10 dpi, so a tiny or not-yet-sized viewport still gives a usable image.
    const double dpi = qMax(10.0, dotsPerInch());
    QImage image((doc.pageSize / 25.4 * dpi).toSize(), QImage::Format_RGB32);
    // Dots per metre is dpi divided by 0.0254 metres per inch; 96 dpi gives 3780.
    image.setDotsPerMeterX(qRound(dpi / 0.0254));
    image.setDotsPerMeterY(qRound(dpi / 0.0254));
    image.fill(Qt::white);
    QPainter painter(&image);
    ReportPainter(doc).paint(painter, m_page);
    painter.end();
    m_pageView->setPixmap(QPixmap::fromImage(image));
}

// Only the fitted zooms, 0 and -1, depend on the window size, so fixed factors are not redrawn.
void ReportPreviewDialog::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    // Fitted zooms follow the window once its layout has placed the page area.
    if (m_zoom && m_zoom->currentData().toDouble() <= 0)
        QTimer::singleShot(0, this, &ReportPreviewDialog::renderPage);
}

void ReportPreviewDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    // Deferred until the show has settled the viewport size, so a fitted zoom uses the real room.
    QTimer::singleShot(0, this, &ReportPreviewDialog::renderPage);
}

bool ReportPreviewDialog::saveAsPdf(const QString& fileName) {
    // The PDF holds every page, so layout is completed first.
    finishLayout();
    QString error;
    if (!writeReportPdf(m_layouter->document(), fileName, m_job.title, &error)) {
        Prompt::current().error(error);
        return false;
    }
    return true;
}

bool ReportPreviewDialog::printTo(QPrinter& printer) {
    finishLayout();
    const ReportDocument& doc = m_layouter->document();
    // Full page with zero margins puts the painter's origin at the paper's corner, on paper of the
    // document's own size in millimetres.
    printer.setFullPage(true);
    printer.setPageSize(QPageSize(doc.pageSize, QPageSize::Millimeter));
    printer.setPageOrientation(QPageLayout::Portrait);
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    // Keeps a name the chooser set; the job title fills in otherwise.
    if (printer.docName().isEmpty())
        printer.setDocName(m_job.title);
    // fromPage and toPage count from 1, with 0 meaning no range as printClicked sets it; the end
    // is capped at the page count, so a range of 3 to 99 on 10 pages prints 3 to 10.
    int from = printer.fromPage() > 0 ? printer.fromPage() : 1;
    int to = printer.toPage() > 0 ? qMin(printer.toPage(), doc.pageCount()) : doc.pageCount();
    QPainter painter;
    bool ok = painter.begin(&printer);
    if (ok) {
        ReportPainter pages(doc);
        if (m_calibrated)
            pages.setOffset(PrinterOffsets::correction(printer.printerName()));
        for (int p = from; p <= to && ok; ++p) {
            // A new page comes before every page but the first, and a failed newPage ends the
            // loop.
            if (p > from)
                ok = printer.newPage();
            pages.paint(painter, p - 1);
        }
        // end() runs even after a failure, and both results must hold.
        ok = painter.end() && ok;
    }
    return checkPrinted(printer, ok);
}

bool ReportPreviewDialog::checkPrinted(const QPrinter& printer, bool painted) {
    // A printer left in the Error state counts as failed even if painting went through.
    if (!painted || printer.printerState() == QPrinter::Error) {
        // Names the output file when printing to a file, otherwise the printer.
        const QString where =
            printer.outputFileName().isEmpty() ? printer.printerName() : printer.outputFileName();
        Prompt::current().error(QStringLiteral("The pages could not be printed on \"%1\".").arg(where));
        return false;
    }
    return true;
}

void ReportPreviewDialog::printClicked() {
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(m_job.title);
    // 0, 0 clears the range, so the dialog starts on all pages.
    printer.setFromTo(0, 0);
    if (!chooser()(printer, this))
        return;
    // Cancelling the chooser prints nothing.
    printTo(printer);
}

void ReportPreviewDialog::saveClicked() {
    // Suggests the job title as the file name, in the program directory.
    const QString name = Prompt::current().saveFileName(
        QStringLiteral("Save as PDF"),
        QDir(programDirectory()).filePath(m_job.title + QStringLiteral(".pdf")),
        QStringLiteral("PDF files (*.pdf)|*.pdf"), QStringLiteral("pdf"));
    // An empty name means the user cancelled.
    if (!name.isEmpty())
        saveAsPdf(name);
}

} // namespace ks
