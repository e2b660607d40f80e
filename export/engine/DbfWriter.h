#pragma once

#include "export/engine/ExportWriter.h"

#include <QByteArray>
#include <memory>

namespace ks {

// Writes a dBASE III table in Windows-1252. Memo fields go into a memo file beside it (.dbt);
// without them the table is the plain version 3 file.
class DbfWriter : public ExportWriter {
    Q_OBJECT
public:
    explicit DbfWriter(QObject* parent = nullptr);
    ~DbfWriter() override;

    const ExportWriterDescriptor& descriptor() const override;

    // Where the memo file goes when the table is written to a device (tests); by default it is
    // the file beside fileName() with the extension dbt.
    void setMemoDevice(QIODevice* device) { m_memoDevice = device; }
    QString memoFileName() const;
    // Characters of the last run that Windows-1252 can't hold, written as "?".
    int replacedCharacters() const { return m_replaced; }

    struct Column {
        int field = 0;
        QByteArray name; // upper case, at most 10 characters, unique
        char type = 'C';
        int length = 10;
        int decimals = 0;
    };
    QList<Column> columns() const; // the exported fields as they are described in the file

protected:
    bool writeData(ExportOutput& out) override;
    void writeEnd(ExportOutput& out) override;

private:
    QByteArray header(const QList<Column>& columns) const;
    void putValue(char* at, const Column& column);
    QByteArray encode(const QString& text);
    void appendEncoded(QByteArray& out, QStringView text, qsizetype limit);
    qsizetype putEncoded(char* out, QStringView text, qsizetype limit);
    QByteArray memoBlock(const QString& text); // the block number as the table stores it

    QIODevice* m_memoDevice = nullptr;
    std::unique_ptr<ExportOutput> m_memo;
    QList<Column> m_columns;
    quint32 m_records = 0;
    quint32 m_nextBlock = 1;
    qint64 m_start = 0; // the table's first byte in the output
    int m_replaced = 0;
};

} // namespace ks
