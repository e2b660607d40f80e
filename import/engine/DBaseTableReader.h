#pragma once

#include "import/engine/CodePage.h"
#include "import/engine/FieldNameIndex.h"
#include "import/engine/SourceFile.h"
#include "import/engine/SourceReader.h"

#include <QList>

namespace ks {

// The reader of dBase tables (.dbf): dBase III, IV and 5 and FoxPro / Visual FoxPro headers, with
// their memo files (.dbt, .fpt). It reads the table file itself. Every record that is not marked
// deleted is a row; values come in their own type (text, number, date or date-time, boolean).
// Source names are field names, found without regard to case and cut to the 10 characters a dBase
// field name can have. The language-driver byte of the header chooses the code page; a table that
// names none is read as UTF-8 where its bytes are UTF-8, else as Windows-1252.
//
// The header is checked against the file before any row is read: a table that is cut short or
// whose header lies about its records is refused with the reason.
class DBaseTableReader : public SourceReader {
public:
    DBaseTableReader();
    ~DBaseTableReader() override;

    static bool canRead(const QString& fileName);

    bool open(const ImportSettings& settings) override;
    void close() override;
    QStringList columnNames() const override;
    void firstRow() override;
    void nextRow() override;
    bool atEnd() const override { return !m_haveRow; }
    QVariant value(const QString& sourceName) const override;
    QString errorText() const override { return m_error; }

private:
    struct Field {
        char type = 'C';
        int offset = 0; // in the record, after the deletion mark
        int length = 0;
        int decimals = 0;
        int nullBit = -1; // Visual FoxPro: the field's bit in the null flags, -1 when none
    };
    enum class MemoKind { None, DBase3, DBase4, FoxPro };

    bool readHeader(QString& error);
    bool openMemo(QString& error);
    void readKeptRow();
    QVariant fieldValue(const Field& field) const;
    QVariant memoValue(const Field& field, QByteArrayView cell) const;
    QVariant readMemo(qint64 block) const;
    QString text(QByteArrayView bytes) const;
    bool isNull(const Field& field) const;

    SourceFile m_table;
    SourceFile m_memo;
    MemoKind m_memoKind = MemoKind::None;
    qint64 m_memoBlockSize = 512;
    mutable qint64 m_lastMemoBlock = -1; // the memo read last, kept for records that share it
    mutable QVariant m_lastMemo;
    QList<Field> m_fields;
    FieldNameIndex m_names;
    int m_nullFlags = -1; // the Visual FoxPro null flags field, -1 when none
    unsigned char m_version = 0;
    qint64 m_headerLength = 0;
    qint64 m_recordLength = 0;
    qint64 m_recordCount = 0;
    CodePage m_codePage;
    bool m_codePageNamed = false;
    qint64 m_record = -1;
    bool m_haveRow = false;
    mutable QString m_error;
};

} // namespace ks
