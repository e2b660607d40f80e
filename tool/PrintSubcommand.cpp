// kestrum-tool print: the address listings and label sheets, written to a PDF file or sent to a
// printer without a window.
#include "tool/ToolCommand.h"

#include "print/engine/ReportLayouter.h"
#include "print/engine/ReportPainter.h"
#include "print/listings/AddressCardListing.h"
#include "print/listings/EnvelopePapers.h"
#include "print/listings/EnvelopeReport.h"
#include "print/listings/EnvelopeSettings.h"
#include "print/listings/LabelStyles.h"
#include "print/listings/ListingReports.h"
#include "print/listings/PrinterOffsets.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"
#include "store/engine/Table.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTextStream>

namespace ks::tool {

namespace {

// Hands the PDF to CUPS; a printer that refuses the job fails the command.
void sendToPrinter(const QString& pdf, const QString& printer, const QString& title) {
    const QString lp = QStandardPaths::findExecutable(QStringLiteral("lp"));
    if (lp.isEmpty())
        throw ToolError(
            ExitStatus::Failed,
            QStringLiteral("Cannot print: the CUPS command \"lp\" is not installed (cups-client)."));
    QProcess p;
    p.start(lp, {QStringLiteral("-d"), printer, QStringLiteral("-t"), title, pdf});
    if (!p.waitForFinished(120000) || p.exitStatus() != QProcess::NormalExit || p.exitCode() != 0)
        throw ToolError(ExitStatus::Failed,
                        QStringLiteral("The printer \"%1\" did not take the job: %2")
                            .arg(printer, QString::fromLocal8Bit(p.readAllStandardError()).trimmed()));
}

// Narrows the cursor to one category, or to the contacts marked as selected.
void applyJobFilter(const ToolArgs& args, Cursor& cursor) {
    if (args.has(QStringLiteral("category"))) {
        applyCategoryArgument(args, cursor);
    } else if (args.has(QStringLiteral("selected"))) {
        cursor.setFilter(Filter::equals(Contact::RealPrint, true));
        cursor.setFiltered(true);
    }
}

void writeAndPrint(const ReportDocument& doc, const QString& pdf, const QString& printer,
                   const QString& title, QPointF offsetMm) {
    QTemporaryDir spool;
    const QString file = pdf.isEmpty() ? spool.filePath(QStringLiteral("kestrum.pdf")) : pdf;
    QString error;
    if (!writeReportPdf(doc, file, title, &error, offsetMm))
        throw ToolError(ExitStatus::Failed, error);
    if (!printer.isEmpty())
        sendToPrinter(file, printer, title);
}

QString destination(const QString& pdf, const QString& printer) {
    return pdf.isEmpty() ? QStringLiteral("the printer ") + printer : QDir::toNativeSeparators(pdf);
}

// One envelope per contact with the envelope dialog's stored paper size, fonts and return
// address; the blocks where the dialog puts them before any nudge.
void runEnvelopes(const ToolArgs& args, const QString& pdf, const QString& printer) {
    const EnvelopeSettings settings = EnvelopeSettings::load();
    // The boxes hold the size last applied, whichever printer's paper it came from.
    const EnvelopeLook look =
        envelopeLook(settings,
                     EnvelopePapers::apply({EnvelopePapers::CustomName, QSizeF(), QPageSize::Custom},
                                           settings.widthText, settings.heightText),
                     EnvelopePlacement::StandardPpi);
    EnvelopeReport report;
    QString error;
    if (!report.loadLayout(&error))
        throw ToolError(ExitStatus::Failed, error);
    report.setLook(look);

    Connection connection(args.directory);
    requireContactTable(connection, args.directory);
    Cursor cursor(connection, Contact::TableFile);
    cursor.open();
    cursor.setIndexFieldNames(Contact::RowKeyFields);
    applyJobFilter(args, cursor);
    if (cursor.recordCount() == 0)
        throw ToolError(ExitStatus::Failed, QStringLiteral("There is no contact to print an envelope for."));
    report.setMeasuredJob(EnvelopeMeasure::measureJob(cursor, look.recipientFont.font, look.size.ppi));
    if (!report.place(EnvelopePlacement::RefreshTarget::Both, false))
        throw ToolError(
            ExitStatus::Failed,
            EnvelopePlacement::NoFitMessage +
                QStringLiteral(" (envelope %1 x %2 in)").arg(settings.widthText, settings.heightText));
    PrintJob job = report.job(cursor);
    cursor.disableControls();
    const ReportDocument doc = ReportLayouter::layoutAll(job.layout, *job.source);
    cursor.enableControls();
    writeAndPrint(doc, pdf, printer, job.title,
                  printer.isEmpty() ? QPointF() : PrinterOffsets::correction(printer));
    QTextStream(stdout) << QStringLiteral("Printed %1 envelope(s) to %2.\n")
                               .arg(doc.pageCount())
                               .arg(destination(pdf, printer));
}

void runPrint(const ToolArgs& args) {
    const bool labels = args.has(QStringLiteral("labels"));
    const bool envelopes = args.has(QStringLiteral("envelopes"));
    if (int(labels) + int(envelopes) + int(args.has(QStringLiteral("report"))) != 1)
        throw ToolError(ExitStatus::Usage,
                        QStringLiteral("print: give one of --report, --labels or --envelopes."));
    const QString pdf = args.value(QStringLiteral("pdf"));
    const QString printer = args.value(QStringLiteral("printer"));
    if (pdf.isEmpty() == printer.isEmpty())
        throw ToolError(ExitStatus::Usage,
                        QStringLiteral("print: give either --pdf FILE or --printer NAME."));
    if (args.has(QStringLiteral("category")) && args.has(QStringLiteral("selected")))
        throw ToolError(ExitStatus::Usage, QStringLiteral("print: give --category or --selected, not both."));
    if (envelopes)
        return runEnvelopes(args, pdf, printer);

    Listing listing = Listing::Addresses;
    ReportLayout layout;
    QString error;
    QString what;
    if (labels) {
        what = args.value(QStringLiteral("labels"));
        if (!LabelStyles::list().contains(what))
            throw ToolError(ExitStatus::Failed,
                            QStringLiteral("There is no label style \"%1\"; the styles are: %2.")
                                .arg(what, LabelStyles::list().join(QStringLiteral(", "))));
        if (!LabelStyles::load(what, layout, &error))
            throw ToolError(ExitStatus::Failed, error);
    } else {
        what = args.value(QStringLiteral("report"));
        if (!ListingReports::fromName(what, listing))
            throw ToolError(ExitStatus::Usage,
                            QStringLiteral("print: unknown report '%1'; the reports are: addresses, "
                                           "address-listing, condensed, notes.")
                                .arg(what));
        if (!ListingReports::loadLayout(listing, layout, &error))
            throw ToolError(ExitStatus::Failed, error);
    }

    Connection connection(args.directory);
    requireContactTable(connection, args.directory);
    Cursor cursor(connection, Contact::TableFile);
    cursor.open();
    const QString order = labels ? QString() : ListingReports::orderFields(listing);
    cursor.setIndexFieldNames(order.isEmpty() ? Contact::RowKeyFields : order);
    applyJobFilter(args, cursor);
    std::unique_ptr<ReportSource> source;
    if (labels)
        source = LabelStyles::source(cursor);
    else if (listing == Listing::Addresses)
        source = AddressCardListing::tableSource(cursor);
    else
        source = std::make_unique<DatasetReportSource>(cursor);
    const ReportDocument doc = ReportLayouter::layoutAll(layout, *source);

    // Label sheets go through the printer's calibration; listings print as they are.
    writeAndPrint(doc, pdf, printer, what,
                  labels && !printer.isEmpty() ? PrinterOffsets::correction(printer) : QPointF());
    QTextStream(stdout) << QStringLiteral("Printed %1 contact(s) on %2 page(s) to %3.\n")
                               .arg(cursor.recordCount())
                               .arg(doc.pageCount())
                               .arg(destination(pdf, printer));
}

ToolCommand printCommand() {
    ToolCommand c;
    c.name = QStringLiteral("print");
    c.summary = QStringLiteral(
        "Prints an address listing, a sheet of labels or envelopes to a PDF file or a printer.");
    c.options = {
        {QStringLiteral("report"), QStringLiteral("REPORT"),
         QStringLiteral("a listing: addresses, address-listing, condensed or notes")},
        {QStringLiteral("labels"), QStringLiteral("STYLE"),
         QStringLiteral("a label style of Templates/Labels (its file name without .rtm)")},
        {QStringLiteral("envelopes"), QString(),
         QStringLiteral("one envelope per contact, with the envelope dialog's stored size, fonts and return "
                        "address")},
        {QStringLiteral("pdf"), QStringLiteral("FILE"),
         QStringLiteral("the PDF file to write (created or replaced)")},
        {QStringLiteral("printer"), QStringLiteral("NAME"),
         QStringLiteral("a CUPS printer to send the pages to")},
        {QStringLiteral("category"), QStringLiteral("NAME"),
         QStringLiteral("only the contacts of this category")},
        {QStringLiteral("selected"), QString(), QStringLiteral("only the contacts marked as selected")},
    };
    c.notes = {
        QStringLiteral("Give --report, --labels or --envelopes, and --pdf or --printer. The pages are"),
        QStringLiteral("those the preview shows; listings by category print in category order, the others,"),
        QStringLiteral("labels and envelopes in the order of last name, first name and home phone. Labels"),
        QStringLiteral("and envelopes sent to a printer are moved by the offset calibrated for it."),
        QStringLiteral("Prints one line: how many contacts on how many pages, and where to.")};
    c.run = runPrint;
    return c;
}

const ToolRegistration registration(printCommand);

} // namespace

} // namespace ks::tool
