#include "export/engine/SqlWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

#include <QSet>

namespace ks {

namespace {

// Words a shell would read as part of the statement, not as a name.
bool isReservedWord(const QString& name) {
    static const QSet<QString> words = [] {
        QSet<QString> s;
        for (const char* w :
             {"ADD",         "ALL",    "ALTER",   "AND",    "AS",     "ASC",        "BETWEEN",   "BY",
              "CASE",        "CHECK",  "COLLATE", "COLUMN", "COMMIT", "CONSTRAINT", "CREATE",    "CROSS",
              "CURRENT",     "DATE",   "DEFAULT", "DELETE", "DESC",   "DISTINCT",   "DROP",      "ELSE",
              "END",         "ESCAPE", "EXCEPT",  "EXISTS", "FOR",    "FOREIGN",    "FROM",      "FULL",
              "GROUP",       "HAVING", "IN",      "INDEX",  "INNER",  "INSERT",     "INTERSECT", "INTO",
              "IS",          "JOIN",   "KEY",     "LEFT",   "LIKE",   "LIMIT",      "NATURAL",   "NOT",
              "NULL",        "OF",     "ON",      "OR",     "ORDER",  "OUTER",      "PRIMARY",   "REFERENCES",
              "RIGHT",       "ROW",    "SELECT",  "SET",    "TABLE",  "THEN",       "TIME",      "TO",
              "TRANSACTION", "UNION",  "UNIQUE",  "UPDATE", "USER",   "USING",      "VALUES",    "VIEW",
              "WHEN",        "WHERE",  "WITH",    "WORK"})
            s.insert(QString::fromLatin1(w));
        return s;
    }();
    return words.contains(name.toUpper());
}

bool isPlainIdentifier(const QString& name) {
    if (name.isEmpty() || name.at(0).isDigit())
        return false;
    for (QChar c : name)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == QLatin1Char('_'))))
            return false;
    return !isReservedWord(name);
}

QString columnType(const FieldDef& def) {
    switch (def.type) {
    case FieldType::String:
        return QStringLiteral("CHAR[%1]").arg(def.size + 1);
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Logical:
        return QStringLiteral("INTEGER");
    case FieldType::Float:
    case FieldType::Currency:
        return QStringLiteral("DOUBLE PRECISION");
    case FieldType::Date:
    case FieldType::Time:
    case FieldType::DateTime:
        return QStringLiteral("DATE");
    case FieldType::Memo:
        return QStringLiteral("BLOB");
    }
    return QStringLiteral("UNKNOWN");
}

const QString kSection = QStringLiteral("SQL");

} // namespace

const ExportWriterDescriptor& SqlWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Sql,
        .name = QStringLiteral("sql"),
        .filter = QStringLiteral("SQL files (*.sql)|*.sql"),
        .extension = QStringLiteral("sql"),
        .takesFormats = false,
        .takesCaptions = false,
        .optionsPage = ExportOptionsPage::Sql,
    };
    return d;
}

QString SqlWriter::identifier(const QString& name) {
    if (name.isEmpty() || isPlainIdentifier(name))
        return name;
    QString quoted = name;
    quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + quoted + QLatin1Char('"');
}

QString SqlWriter::stringLiteral(const QString& text) {
    QString quoted;
    quoted.reserve(text.size() + 2);
    appendStringLiteral(quoted, text);
    return quoted;
}

void SqlWriter::appendStringLiteral(QString& out, QStringView text) {
    out += QLatin1Char('\'');
    qsizetype from = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        if (c != u'\'' && c != u'\r')
            continue;
        out += text.mid(from, i - from);
        // A carriage return at the end of a script line is taken for a line end by SQL shells and
        // dropped; written as a character of its own it stays in the value.
        out += c == u'\'' ? QLatin1String("''") : QLatin1String("'||char(13)||'");
        from = i + 1;
    }
    out += text.mid(from);
    out += QLatin1Char('\'');
}

void SqlWriter::writeCreateTable(ExportOutput& out) {
    out.writeLine(QStringLiteral("CREATE TABLE %1(").arg(identifier(m_options.tableName)));
    QStringList columns;
    for (int f : exportedFieldIndexes()) {
        const FieldDef& def = dataset()->fieldDef(f);
        columns << QStringLiteral("  %1  %2").arg(identifier(def.name), columnType(def));
    }
    out.writeLine(columns.join(QLatin1String(",\r\n")) + QStringLiteral(");\r\n"));
}

// Numbers and yes/no as they are; text and memos as quoted strings; dates and times as quoted
// ISO dates, which SQL reads whatever the locale (a date written bare would read as a division).
QString SqlWriter::valueText(int field, const QVariant& v) const {
    const Dataset& ds = *dataset();
    switch (ds.fieldDef(field).type) {
    case FieldType::String:
    case FieldType::Memo:
        return stringLiteral(v.toString());
    case FieldType::Logical:
        return v.toBool() ? formats().booleanTrue() : formats().booleanFalse();
    case FieldType::Integer:
    case FieldType::AutoInc:
    case FieldType::Float:
    case FieldType::Currency:
        return ds.asString(field);
    case FieldType::Date:
        return stringLiteral(ds.asDateTime(field).date().toString(Qt::ISODate));
    case FieldType::Time:
        return stringLiteral(ds.asDateTime(field).time().toString(Qt::ISODate));
    case FieldType::DateTime:
        return stringLiteral(ds.asDateTime(field).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    return ds.asString(field);
}

// One value onto the statement: null as the null text; text, by far the most common value, quoted
// straight into the statement unless a handler wants to see it first.
void SqlWriter::appendValue(QString& statement, int field) {
    const QVariant v = dataset()->value(field); // read once
    if (!v.isValid()) {
        statement += m_options.nullString;
        return;
    }
    if (!onGetExportText && v.typeId() == QMetaType::QString) {
        const FieldType type = dataset()->fieldDef(field).type;
        if (type == FieldType::String || type == FieldType::Memo) {
            appendStringLiteral(statement, *static_cast<const QString*>(v.constData()));
            return;
        }
    }
    QString text = valueText(field, v);
    doGetExportText(field, text);
    statement += text;
}

bool SqlWriter::writeData(ExportOutput& out) {
    for (const QString& line : header())
        out.writeLine(line);
    if (m_options.createTable && !m_options.tableName.isEmpty())
        writeCreateTable(out);
    QStringList names;
    for (int f : exportedFieldIndexes())
        names << identifier(dataset()->fieldDef(f).name);
    // Every statement names its columns; that part is the same for every record (the script is
    // always UTF-8).
    const QByteArray head =
        (QStringLiteral("INSERT INTO ") + identifier(m_options.tableName) + QStringLiteral("\r\n  (") +
         names.join(QLatin1Char(',')) + QStringLiteral(")\r\nVALUES\r\n  ("))
            .toUtf8();
    const QString tail = QStringLiteral(")") + m_options.statementTerm + QStringLiteral("\r\n\r\n");
    const QString commit = m_options.commitStatement + QStringLiteral("\r\n\r\n");
    const bool commits = m_options.commitRecCount > 0 && !m_options.commitStatement.isEmpty();
    const QVector<int>& fields = exportedFieldIndexes();
    QString statement;
    statement.reserve(4096);
    return exportRecords(out, [&] {
        out.writeBytes(head);
        statement.truncate(0); // keeps its room for the next record
        for (qsizetype i = 0; i < fields.size(); ++i) {
            if (i > 0)
                statement += QLatin1Char(',');
            appendValue(statement, fields.at(i));
        }
        statement += tail;
        if (commits && dataset()->recNo() % m_options.commitRecCount == 0)
            statement += commit;
        out.writeString(statement);
    });
}

void SqlWriter::writeEnd(ExportOutput& out) {
    if (m_options.commitAfterScript && !m_options.commitStatement.isEmpty())
        out.writeLine(m_options.commitStatement);
    for (const QString& line : footer())
        out.writeLine(line);
}

void SqlWriter::saveOptions(IniFile& ini) const {
    ini.writeString(kSection, QStringLiteral("TableName"), m_options.tableName);
    ini.writeInteger(kSection, QStringLiteral("CommitRecCount"), m_options.commitRecCount);
    ini.writeBool(kSection, QStringLiteral("CommitAfterScript"), m_options.commitAfterScript);
    ini.writeString(kSection, QStringLiteral("CommitStatement"), m_options.commitStatement);
    ini.writeBool(kSection, QStringLiteral("CreateTable"), m_options.createTable);
    ini.writeString(kSection, QStringLiteral("NullString"), m_options.nullString);
    ini.writeString(kSection, QStringLiteral("StatementTerm"), QString(m_options.statementTerm));
}

void SqlWriter::loadOptions(const IniFile& ini) {
    Options& o = m_options;
    o.tableName = ini.readString(kSection, QStringLiteral("TableName"), o.tableName);
    setCommitRecCount(ini.readInteger(kSection, QStringLiteral("CommitRecCount"), o.commitRecCount));
    o.commitAfterScript = ini.readBool(kSection, QStringLiteral("CommitAfterScript"), o.commitAfterScript);
    o.commitStatement = ini.readString(kSection, QStringLiteral("CommitStatement"), o.commitStatement);
    o.createTable = ini.readBool(kSection, QStringLiteral("CreateTable"), o.createTable);
    o.nullString = ini.readString(kSection, QStringLiteral("NullString"), o.nullString);
    const QString term = ini.readString(kSection, QStringLiteral("StatementTerm"));
    if (!term.isEmpty())
        o.statementTerm = term.at(0);
}

} // namespace ks
