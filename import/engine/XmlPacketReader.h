#pragma once

#include "import/engine/MarkupCodec.h"
#include "import/engine/SourceFile.h"
#include "import/engine/SourceReader.h"

#include <QHash>
#include <QList>

namespace ks {

// The reader of XML data packets: a field list section (<FIELDS>) whose elements name the
// columns, and a row data section (<ROWDATA>) in which every element is a row whose attributes
// hold the values. It is a light scanner that cuts the text at every ">", not an XML parser; line
// breaks written inside an element are dropped, character references are decoded.
class XmlPacketReader : public SourceReader {
public:
    XmlPacketReader();
    ~XmlPacketReader() override;

    static bool canRead(const QString& fileName);

    bool open(const ImportSettings& settings) override;
    void close() override;
    QStringList columnNames() const override { return m_columnNames; }
    void firstRow() override;
    void nextRow() override;
    bool atEnd() const override { return !m_haveRow; }
    // The attribute of that name (whole names, without regard to case) in the current row.
    QVariant value(const QString& sourceName) const override;
    QString errorText() const override { return m_error; }

private:
    struct Attribute {
        QByteArrayView name;
        QByteArrayView value;
    };
    class Pieces;

    void readKeptRow();
    void parseAttributes() const;
    bool sameName(QByteArrayView bytes, const QString& name) const;

    SourceFile m_file;
    QByteArray m_converted; // the file as UTF-8 when it was written in UTF-16
    QByteArrayView m_text;
    MarkupCodec m_codec;
    std::unique_ptr<Pieces> m_pieces;
    QStringList m_columnNames;
    qint64 m_firstRow = 1;
    qint64 m_lastRow = 0;
    bool m_haveRow = false;
    QByteArrayView m_row; // valid until the next move
    mutable bool m_parsed = false;
    mutable QList<Attribute> m_attributes;
    mutable QHash<QString, int> m_lastPlace; // where each name stood in the last row
    QString m_error;
};

} // namespace ks
