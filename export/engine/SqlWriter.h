#pragma once

#include "export/engine/ExportWriter.h"

namespace ks {

// Writes an SQL script: optionally CREATE TABLE, then one INSERT statement per record, with
// commit statements when asked. Values are literals any SQL shell reads back unchanged.
class SqlWriter : public ExportWriter {
    Q_OBJECT
public:
    struct Options {
        QString tableName;
        int commitRecCount = 0; // commit after every record whose number is a multiple; 0: never
        bool commitAfterScript = false;
        QString commitStatement = QStringLiteral("COMMIT WORK;");
        bool createTable = false;
        QString nullString = QStringLiteral("NULL");
        QChar statementTerm = QLatin1Char(';');
    };

    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;
    void saveOptions(IniFile& ini) const override;
    void loadOptions(const IniFile& ini) override;

    Options& options() { return m_options; }
    const Options& options() const { return m_options; }
    void setCommitRecCount(int count) { m_options.commitRecCount = qMax(0, count); }

    // A name as SQL reads it: plain identifiers as they are, anything else in double quotes.
    static QString identifier(const QString& name);
    // Text in single quotes, each quote inside doubled, carriage returns as char(13).
    static QString stringLiteral(const QString& text);
    static void appendStringLiteral(QString& out, QStringView text);

protected:
    bool writeData(ExportOutput& out) override;

private:
    void writeCreateTable(ExportOutput& out);
    void writeEnd(ExportOutput& out) override;
    QString valueText(int field, const QVariant& value) const;
    void appendValue(QString& statement, int field);

    Options m_options;
};

} // namespace ks
