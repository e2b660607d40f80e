#include "import/commands/ContactBackup.h"

#include "common/Paths.h"
#include "export/engine/CsvWriter.h"
#include "import/engine/TextFileReader.h"
#include "store/ContactSchema.h"
#include "store/engine/Cursor.h"

namespace ks {

QString ContactBackup::fileName() {
    return programFile(QStringLiteral("KestrumBackupFile.CSV"));
}

QStringList ContactBackup::restoreMappings() {
    QStringList lines;
    const QStringList names = Contact::auxFieldNames();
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
    aux.setIndexName(Contact::UniqueIndex);
    aux.setFiltered(false);
    aux.first();
}

int ContactBackup::backup(CsvWriter& writer, Cursor& aux, const QString& fileName) {
    configureBackup(writer, aux, fileName);
    int count = 0;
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

void ContactBackup::configureRestore(TextFileReader& reader, EditableDataset& table, const QString& fileName) {
    reader.setDataSet(&table);
    reader.setSourceFileName(fileName);
    reader.setFixed(false);
    reader.setFieldDelimiter(fdSemicolon);
    reader.setTextQualifier(tqQuot);
    reader.setRecordSeparatorCustom(QStringLiteral("\r\n"));
    reader.setRowFirst(2);
    reader.setRowLast(kRowLastDefault);
    reader.setMode(imAppendUpdate);
    reader.setDatasetKeys(Contact::RowKeyFields);
    reader.setMappings(restoreMappings());
    ImportValueFormats f = reader.dataFormats();
    f.dateSeparator = QLatin1Char('/');
    f.timeSeparator = QLatin1Char(':');
    f.fourDigitYear = false;
    f.leadingZerosInDate = false;
    f.decimalSeparator = QLatin1Char('.');
    f.booleanTrue = QStringLiteral("True");
    f.booleanFalse = QStringLiteral("False");
    reader.setDataFormats(f);
    reader.setAnimatedStatus(true);
    reader.setTitleStatus(QStringLiteral("Importing..."));
}

} // namespace ks
