#pragma once

#include "import/engine/MarkupCodec.h"
#include "import/engine/SourceFile.h"
#include "import/engine/SourceReader.h"

#include <QHash>
#include <QList>

namespace ks {

// The reader of HTML tables: every row of every table in the file is a source row, numbered from
// 1 over all tables; the texts of the first row's cells name the columns. It is a light tag
// scanner, not an HTML parser: it knows the table, row and cell tags and skips everything else,
// so any page a spreadsheet or this program writes reads the same way.
//
// Cells are cut on the bytes as the scanner finds them and decoded (encoding, then character
// references) only when a value is asked for; rows are read one at a time, not held.
class HtmlTableReader : public SourceReader {
public:
    HtmlTableReader();
    ~HtmlTableReader() override;

    static bool canRead(const QString& fileName);

    bool open(const ImportSettings& settings) override;
    void close() override;
    QStringList columnNames() const override { return m_columnNames; }
    void firstRow() override;
    void nextRow() override;
    bool atEnd() const override { return !m_haveRow; }
    QVariant value(const QString& sourceName) const override;
    QString errorText() const override { return m_error; }

    // The cells of the current row as text.
    QStringList cells() const;

private:
    struct Span {
        qsizetype start;
        qsizetype length;
    };
    class Scanner;

    QString cellText(const Span& span) const;
    void readKeptRow();

    SourceFile m_file;
    QByteArray m_converted; // the file as UTF-8 when it was written in UTF-16
    QByteArrayView m_text;
    MarkupCodec m_codec;
    std::unique_ptr<Scanner> m_scanner;
    QStringList m_columnNames;
    QHash<QString, int> m_columnOfName; // the first column of each name
    qint64 m_firstRow = 1;
    qint64 m_lastRow = 0;
    bool m_haveRow = false;
    QByteArray m_rowBytes; // the current row's cell texts, one after the other
    QList<Span> m_cells;
    QString m_error;
};

} // namespace ks
