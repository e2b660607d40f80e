/*
 * Holds the fixed backup and restore setup. configureBackup points the CSV writer at the scan
 * cursor, and backup runs it while counting the records written. restoreSettings and
 * configureRestore prepare an import job that reads that file back through BackupFileReader.
 */
#include "contacts/backup/ContactBackup.h"

#include "common/Paths.h"
#include "contacts/backup/BackupFileReader.h"
#include "export/engine/CsvWriter.h"
#include "import/engine/ImportJob.h"
#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"

namespace ks {

QString ContactBackup::fileName() {
    return programFile(QStringLiteral("KestrumBackupFile.CSV"));
}

QStringList ContactBackup::restoreMappings() {
    QStringList lines;
    const QStringList names = Contact::scanFieldNames();
    // Mappings are positional: name i maps to column i+1, so index 0 gives "... = Field1".
    for (int i = 0; i < names.size(); ++i)
        lines << names.at(i) + QStringLiteral(" = Field") + QString::number(i + 1);
    return lines;
}

void ContactBackup::configureBackup(CsvWriter& writer, Cursor& aux, const QString& fileName) {
    writer.setSeparator(QLatin1Char(';'));
    writer.setQuoteStrings(true);
    writer.setColHeaders(true);
    writer.setFormats(ExportValueFormats::program());
    writer.setFileName(fileName);
    writer.setExportedFields(aux.fieldNames());
    writer.setShowFile(false);
    writer.setGoToFirstRecord(true);
    writer.setDataset(&aux);
    writer.setTitle(QStringLiteral("Kestrum Data Backup"));
    // The unique index and an unfiltered cursor give every contact in row-key order, including
    // those a filter hides, and first() starts there.
    aux.setIndexName(Contact::UniqueIndex);
    aux.setFiltered(false);
    aux.first();
}

int ContactBackup::backup(CsvWriter& writer, Cursor& aux, const QString& fileName) {
    configureBackup(writer, aux, fileName);
    int count = 0;
    // The lambdas hold count by reference, so Detach clears them on every exit, thrown errors
    // included, before count goes out of scope; count restarts at zero when the export begins.
    writer.onBeginExport = [&count](ExportWriter&) { count = 0; };
    writer.onRecordExported = [&count](ExportWriter&, int) { ++count; };
    struct Detach {
        CsvWriter& w;
        ~Detach() {
            w.onBeginExport = nullptr;
            w.onRecordExported = nullptr;
        }
    } detach{writer};
    writer.execute();
    return count;
}

ImportSettings ContactBackup::restoreSettings(const QString& fileName) {
    ImportSettings s;
    s.sourceFileName = fileName;
    s.fixedWidth = false;
    s.setFieldDelimiter(FieldDelimiter::Semicolon);
    s.setTextQualifier(TextQualifier::DoubleQuote);
    s.setRecordSeparator(RecordSeparator::CrLf);
    // Row 1 is the header line, so the import starts at row 2.
    s.rowFirst = 2;
    s.rowLast = kRowLastDefault;
    s.mode = ImportMode::AppendUpdate;
    s.datasetKeys = Contact::RowKeyFields;
    s.mappings = restoreMappings();
    s.valueFormats = ImportValueFormats::program();
    return s;
}

void ContactBackup::configureRestore(ImportJob& job, EditableDataset& table, const QString& fileName) {
    // With BackupFileReader the job's open checks the file first, so a wrong file is refused
    // before the table is touched.
    job.setReader(std::make_unique<BackupFileReader>());
    job.setSettings(restoreSettings(fileName));
    job.setDataSet(&table);
    job.setAnimatedStatus(true);
    job.setTitleStatus(QStringLiteral("Importing..."));
}

} // namespace ks
