#include "import/commands/ContactBackup.h"

#include "common/Paths.h"
#include "export/engine/TextFormatsWriter.h"
#include "import/engine/ImportJob.h"
#include "import/engine/TextFileReader.h"
#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"

namespace ks {

QString ContactBackup::fileName() {
    return programFile(QStringLiteral("KestrumBackupFile.CSV"));
}

ExportValueFormats ContactBackup::formats() {
    ExportValueFormats f;
    f.setDateFormat(QStringLiteral("M/d/yy"));
    f.setTimeFormat(QStringLiteral("h:mm AMPM"));
    f.setDateTimeFormat(QStringLiteral("M/d/yy h:mm AMPM"));
    f.setIntegerFormat(QStringLiteral("#,###,##0"));
    f.setFloatFormat(QStringLiteral("#,###,##0.00"));
    f.setCurrencyFormat(QStringLiteral("00.00$"));
    f.setBooleanTrue(QStringLiteral("True"));
    f.setBooleanFalse(QStringLiteral("False"));
    return f;
}

QStringList ContactBackup::restoreMappings() {
    QStringList lines;
    const QStringList names = Contact::auxFieldNames();
    for (int i = 0; i < names.size(); ++i)
        lines << names.at(i) + QStringLiteral(" = Field") + QString::number(i + 1);
    return lines;
}

void ContactBackup::configureBackup(TextFormatsWriter& writer, Cursor& aux, const QString& fileName) {
    writer.setExportType(TASCIIExportType::etCSV);
    writer.setCsvComma(QLatin1Char(';'));
    writer.setCsvQuoteStrings(true);
    writer.setColHeaders(true);
    writer.setFormats(formats());
    writer.setFileName(fileName);
    writer.setExportedFields(aux.fieldNames());
    writer.setShowFile(false);
    writer.setGoToFirstRecord(true);
    writer.setDataset(&aux);
    writer.setTitle(QStringLiteral("Kestrum Data Backup"));
    aux.setIndexName(Contact::UniqueIndex);
    aux.setFiltered(false);
    aux.first();
}

int ContactBackup::backup(TextFormatsWriter& writer, Cursor& aux, const QString& fileName) {
    configureBackup(writer, aux, fileName);
    int count = 0;
    writer.onBeginExport = [&count](ExportWriter&) { count = 0; };
    writer.onRecordExported = [&count](ExportWriter&, int) { ++count; };
    struct Detach {
        TextFormatsWriter& w;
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
    s.rowFirst = 2;
    s.rowLast = kRowLastDefault;
    s.mode = ImportMode::AppendUpdate;
    s.datasetKeys = Contact::RowKeyFields;
    s.mappings = restoreMappings();
    s.valueFormats = ImportValueFormats::program();
    return s;
}

void ContactBackup::configureRestore(ImportJob& job, EditableDataset& table, const QString& fileName) {
    job.setReader(std::make_unique<TextFileReader>());
    job.setSettings(restoreSettings(fileName));
    job.setDataSet(&table);
    job.setAnimatedStatus(true);
    job.setTitleStatus(QStringLiteral("Importing..."));
}

} // namespace ks
