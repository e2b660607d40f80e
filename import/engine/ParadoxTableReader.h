#pragma once

#include "import/engine/CodePage.h"
#include "import/engine/FieldNameIndex.h"
#include "import/engine/SourceFile.h"
#include "import/engine/SourceReader.h"

#include <QList>

namespace ks {

// The reader of Paradox tables (.db) of versions 3 to 7, with their memo files (.mb). It reads the
// table file itself: the header, the field list and the chain of data blocks; deleted and empty
// blocks are not in the chain. Values come in their own type (text, number, date, time or
// timestamp, boolean); memos and formatted memos give their text, binary and graphic fields none.
// Text is read in the code page the header names. Source names are field names, found without
// regard to case.
//
// The header and the block chain are checked against the file before any row is read: a table
// that is cut short, whose header lies about its records or whose chain runs in circles is
// refused with the reason.
class ParadoxTableReader : public SourceReader {
public:
    ParadoxTableReader();
    ~ParadoxTableReader() override;

    static bool canRead(const QString& fileName);

    bool open(const ImportSettings& settings) override;
    void close() override;
    QStringList columnNames() const override { return m_names.names(); }
    void firstRow() override;
    void nextRow() override;
    bool atEnd() const override { return !m_haveRow; }
    QVariant value(const QString& sourceName) const override;
    QString errorText() const override { return m_error; }

    int codePage() const { return m_codePage.number(); }

private:
    struct Field {
        unsigned char type = 1;
        int offset = 0;
        int length = 0;
        int decimals = 0; // BCD fields
    };
    struct Block {
        qint64 offset; // of its first record
        int records;
    };

    bool readHeader(QString& error);
    bool readFieldNames(qint64 at, QString& error);
    bool readBlocks(QString& error);
    QVariant fieldValue(const Field& field) const;
    QVariant blobValue(const Field& field, const uchar* cell) const;
    QVariant failMemo() const;
    QString text(QByteArrayView data) const;
    const uchar* record() const;

    SourceFile m_table;
    mutable SourceFile m_memo;         // opened when a memo first needs it
    QString m_memoName;                // empty when the table has no memo file beside it
    mutable quint64 m_lastBlobKey = 0; // place and length of the blob read last, for records sharing it
    mutable QVariant m_lastBlob;
    QList<Field> m_fields;
    FieldNameIndex m_names;
    QList<Block> m_blocks;
    int m_version = 0;
    qint64 m_headerSize = 0;
    qint64 m_recordSize = 0;
    qint64 m_blockSize = 0;
    CodePage m_codePage;
    int m_block = 0;
    int m_recordInBlock = -1;
    bool m_haveRow = false;
    mutable QString m_error;
};

} // namespace ks
