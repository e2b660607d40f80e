#pragma once

#include "export/engine/ExportWriter.h"

#include <QByteArray>

namespace ks {

// Writes vCard (3.0, or 4.0 by option): one card per contact, in UTF-8, values escaped and lines
// folded at 75 octets. A business entry is written as an organisation (its name in ORG and FN); the
// fields vCard has no property for travel in X-KESTRUM- properties, so the program's own reader
// brings every field back.
class VCardWriter : public ExportWriter {
    Q_OBJECT
public:
    enum class Version { V30, V40 };

    using ExportWriter::ExportWriter;

    const ExportWriterDescriptor& descriptor() const override;
    void saveOptions(IniFile& ini) const override;
    void loadOptions(const IniFile& ini) override;

    Version version() const { return m_version; }
    void setVersion(Version version) { m_version = version; }

    // A text value with backslash, comma, semicolon and line breaks escaped.
    static QString escaped(const QString& text);
    // A content line cut into lines of at most 75 octets, never inside a UTF-8 character; the
    // lines after the first start with a blank. CR LF after each.
    static QByteArray folded(const QString& line);

protected:
    bool writeData(ExportOutput& out) override;

private:
    struct Fields;
    QByteArray card(const Fields& fields);

    Version m_version = Version::V30;
};

} // namespace ks
