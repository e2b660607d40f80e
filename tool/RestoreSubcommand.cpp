// kestrum-tool restore: KestrumBackupFile.CSV read back into the contact table, adding the contacts
// that are missing and updating those that exist.
#include "tool/ToolCommand.h"

#include "contacts/backup/ContactBackup.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportJob.h"
#include "store/ContactSchema.h"
#include "store/engine/Connection.h"
#include "store/engine/Cursor.h"

#include <QDir>
#include <QFileInfo>
#include <QTextStream>

namespace ks::tool {

namespace {

void runRestore(const ToolArgs& args) {
    Connection connection(args.directory);
    // Stops with a failed status when the directory has no contact table, before the backup file
    // is even looked for.
    requireContactTable(connection, args.directory);
    const QString file = ContactBackup::fileName();
    // A missing backup file, or a directory with that name, ends the command with a failed status
    // before the contact table is opened.
    if (!QFileInfo(file).isFile())
        throw ToolError(
            ExitStatus::Failed,
            QStringLiteral("There is no backup file \"%1\".").arg(QDir::toNativeSeparators(file)));
    // The cursor is opened before configureRestore so that the job is handed an open table to add
    // to and update.
    Cursor table(connection, Contact::TableFile);
    table.open();
    ImportJob reader;
    ContactBackup::configureRestore(reader, table, file);
    reader.setAnimatedStatus(false);
    // Only the ShowMessage bit is cleared; every other option that configureRestore chose stays as
    // it was.
    reader.setOptions(reader.options() & ~ImportOptions(ImportOption::ShowMessage));
    // Each line that can't be stored is told, and the restore goes on with the next.
    QTextStream err(stderr);
    // The row is the processed count plus one: with 4 rows processed, a failing fifth row is
    // reported as "row 5". Setting abort to false lets the job go on with the next row.
    reader.onErrorEvent = [&](ImportJob& sender, const ImportError& error, bool& abort) {
        err << "kestrum-tool: row " << (sender.counters().processed + 1) << ": " << error.message() << "\n";
        abort = false;
    };
    // An ImportError thrown by the job becomes a failed ToolError, so main prints its message like
    // any other failure.
    try {
        reader.execute();
    } catch (const ImportError& e) {
        throw ToolError(ExitStatus::Failed, e.message());
    }
    // Flushing here puts every row message out before the summary and before any error message
    // that main prints.
    err.flush();
    if (reader.result() == ImportResult::Failed)
        throw ToolError(ExitStatus::Failed, reader.resultText() + QLatin1Char(' ') + reader.errorText());
    const ImportCounters& c = reader.counters();
    QTextStream(stdout) << QStringLiteral("Restored from %1: %2 added, %3 updated, %4 errors.\n")
                               .arg(QDir::toNativeSeparators(file))
                               .arg(c.added)
                               .arg(c.updated)
                               .arg(c.errors);
    // The summary is printed first. Any row that failed still gives exit status 1, even though the
    // other rows were stored.
    if (c.errors)
        throw ToolError(ExitStatus::Failed,
                        QStringLiteral("%1 row(s) of the backup could not be restored.").arg(c.errors));
}

ToolCommand restoreCommand() {
    ToolCommand c;
    c.name = QStringLiteral("restore");
    c.summary = QStringLiteral(
        "Reads KestrumBackupFile.CSV back: missing contacts are added, existing ones updated.");
    c.notes = {
        QStringLiteral("Contacts are matched by last name, first name and home phone. Rows that can't be"),
        QStringLiteral("stored are told on stderr; the others are still restored (exit status 1).")};
    c.run = runRestore;
    return c;
}

// Runs during static initialization and appends the command to the registry before main starts.
const ToolRegistration registration(restoreCommand);

} // namespace

} // namespace ks::tool
