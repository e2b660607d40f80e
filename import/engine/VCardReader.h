#pragma once

#include "import/engine/SourceFile.h"
#include "import/engine/SourceReader.h"
#include "import/engine/VCardParser.h"

#include <QHash>
#include <memory>

namespace ks {

// The reader of vCard files (versions 2.1, 3.0 and 4.0): one row per card. Its source names are
// the properties a user knows (N.family, TEL.work, ADR.home.locality, EMAIL.2, ...) and a few that
// fit the contact table directly (NAME.last is the family name, or the organisation of a business
// card; NAME.business is "Y" for a business card), which the preset mapping uses. Line breaks in
// values come out as CR LF. A damaged card (no END:VCARD, an unknown version) is a row error.
class VCardReader : public SourceReader {
public:
    VCardReader();
    ~VCardReader() override;

    static bool canRead(const QString& fileName);
    // "destination = source" for every contact field: what the wizard and a batch import without
    // mapping lines start from.
    static QStringList presetMappings();

    bool open(const ImportSettings& settings) override;
    void close() override;
    QStringList columnNames() const override;
    void firstRow() override;
    void nextRow() override;
    bool atEnd() const override { return !m_haveRow; }
    QVariant value(const QString& sourceName) const override;
    QString errorText() const override { return m_error; }
    QString rowError() const override { return m_card.error; }
    QStringList warnings() const override;

private:
    void readKeptRow();
    void collectValues();

    SourceFile m_file;
    QByteArray m_converted; // the file as UTF-8 when it was written in UTF-16
    QByteArrayView m_text;
    std::unique_ptr<VCardParser> m_parser;
    QStringList m_parserWarnings; // of the last walk, kept past its end
    qint64 m_firstRow = 1;
    qint64 m_lastRow = 0;
    qint64 m_row = 0;
    bool m_haveRow = false;
    VCard m_card;
    QHash<QString, QString> m_values; // by lower-case source name
    QString m_error;
};

} // namespace ks
