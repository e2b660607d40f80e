#include "export/engine/XmlPacketWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {

const QString kSection = QStringLiteral("XML");

QString typeName(FieldType t) {
    switch (t) {
    case FieldType::String:
        return QStringLiteral("ftString");
    case FieldType::Memo:
        return QStringLiteral("ftMemo");
    case FieldType::Logical:
        return QStringLiteral("ftBoolean");
    case FieldType::Integer:
        return QStringLiteral("ftInteger");
    case FieldType::AutoInc:
        return QStringLiteral("ftAutoInc");
    case FieldType::Float:
        return QStringLiteral("ftFloat");
    case FieldType::Currency:
        return QStringLiteral("ftCurrency");
    case FieldType::Date:
        return QStringLiteral("ftDate");
    case FieldType::Time:
        return QStringLiteral("ftTime");
    case FieldType::DateTime:
        return QStringLiteral("ftDateTime");
    }
    return QStringLiteral("ftUnknown");
}

// One class name per kind of field, as readers of these packets expect a name there.
QString className(FieldType t) {
    return QStringLiteral("T") + typeName(t).mid(2) + QStringLiteral("Field");
}

QString attributeName(const QString& fieldName) {
    QString s = fieldName;
    s.remove(QLatin1Char(' '));
    return s;
}

} // namespace

const ExportWriterDescriptor& XmlPacketWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::Xml,
        .name = QStringLiteral("xml"),
        .filter = QStringLiteral("XML files (*.xml)|*.xml"),
        .extension = QStringLiteral("xml"),
        .takesCaptions = false,
        .takesHeaderFooter = false,
        .optionsPage = ExportOptionsPage::Xml,
    };
    return d;
}

QString XmlPacketWriter::escapeAttribute(const QString& text) {
    QString s;
    s.reserve(text.size() + 16);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '"':
            s += QLatin1String("&quot;");
            break;
        case '&':
            s += QLatin1String("&amp;");
            break;
        case '<':
            s += QLatin1String("&lt;");
            break;
        case '>':
            s += QLatin1String("&gt;");
            break;
        case '\r':
            s += QLatin1String("&#13;");
            break;
        case '\n':
            s += QLatin1String("&#10;");
            break;
        case '\t':
            s += QLatin1String("&#9;");
            break;
        default:
            // Other control characters can't appear in XML 1.0 at all, not even as references.
            if (c.unicode() >= 0x20 || c.unicode() == 0)
                s += c;
            else
                s += QChar(0xfffd);
        }
    }
    return s;
}

void XmlPacketWriter::writeMetadata(ExportOutput& out) {
    out.writeLine(QStringLiteral("<METADATA>"));
    out.writeLine(QStringLiteral("<FIELDS>"));
    for (int f : exportedFieldIndexes()) {
        const FieldDef& def = dataset()->fieldDef(f);
        out.writeLine(
            QStringLiteral("<FIELD FieldName=\"%1\" DisplayLabel=\"%2\" FieldType=\"%3\" FieldClass=\"%4\"/>")
                .arg(escapeAttribute(attributeName(def.name)), escapeAttribute(columnCaptions().at(f)),
                     typeName(def.type), className(def.type)));
    }
    out.writeLine(QStringLiteral("</FIELDS>"));
    out.writeLine(QStringLiteral("</METADATA>"));
}

bool XmlPacketWriter::writeData(ExportOutput& out) {
    const QString encoding =
        m_options.encoding.isEmpty() ? QString() : QStringLiteral("encoding=\"%1\" ").arg(m_options.encoding);
    out.writeLine(QStringLiteral("<?xml version=\"%1\" %2standalone=\"%3\"?>")
                      .arg(m_options.version, encoding,
                           m_options.standAlone ? QStringLiteral("yes") : QStringLiteral("no")));
    out.writeLine(QStringLiteral("<DATAPACKET Version=\"2.0\">"));
    if (colHeaders())
        writeMetadata(out);
    if (goToFirstRecord())
        dataset()->first();
    out.writeLine(QStringLiteral("<ROWDATA>"));
    QStringList prefixes; // ` Name="`
    for (int f : exportedFieldIndexes())
        prefixes << QLatin1Char(' ') + attributeName(dataset()->fieldDef(f).name) + QStringLiteral("=\"");
    const QVector<int>& fields = exportedFieldIndexes();
    QString row;
    return exportRecords(out, [&] {
        row = QStringLiteral("<ROW");
        for (qsizetype i = 0; i < fields.size(); ++i) {
            row += prefixes.at(i);
            row += escapeAttribute(exportText(fields.at(i)));
            row += QLatin1Char('"');
        }
        row += fields.isEmpty() ? QLatin1String(" />\r\n") : QLatin1String("/>\r\n");
        out.writeString(row);
    });
}

void XmlPacketWriter::writeEnd(ExportOutput& out) {
    out.writeLine(QStringLiteral("</ROWDATA>"));
    out.writeLine(QStringLiteral("</DATAPACKET>"));
}

void XmlPacketWriter::saveOptions(IniFile& ini) const {
    ini.writeString(kSection, QStringLiteral("Version"), m_options.version);
    ini.writeString(kSection, QStringLiteral("Encoding"), m_options.encoding);
    ini.writeBool(kSection, QStringLiteral("StandAlone"), m_options.standAlone);
}

void XmlPacketWriter::loadOptions(const IniFile& ini) {
    m_options.version = ini.readString(kSection, QStringLiteral("Version"), m_options.version);
    m_options.encoding = ini.readString(kSection, QStringLiteral("Encoding"), m_options.encoding);
    m_options.standAlone = ini.readBool(kSection, QStringLiteral("StandAlone"), m_options.standAlone);
}

} // namespace ks
