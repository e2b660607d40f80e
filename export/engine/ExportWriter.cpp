#include "export/engine/ExportWriter.h"

#include "common/Shell.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportOutput.h"
#include "store/engine/Dataset.h"

#include <QIODevice>

#include <optional>

namespace ks {

ExportWriter::ExportWriter(QObject* parent) : QObject(parent) {}

ExportWriter::~ExportWriter() = default;

void ExportWriter::saveOptions(IniFile&) const {}

void ExportWriter::loadOptions(const IniFile&) {}

bool ExportWriter::execute() {
    return doExecute(nullptr);
}

bool ExportWriter::execute(QIODevice& device) {
    return doExecute(&device);
}

bool ExportWriter::doExecute(QIODevice* device) {
    prepareExport(device == nullptr);
    doBeginExport();
    startRun();
    struct RunFlag {
        bool& flag;
        ~RunFlag() { flag = false; }
    } running{m_running};
    m_running = true;

    std::unique_ptr<ExportOutput> out = device ? std::make_unique<ExportOutput>(*device, m_fileName)
                                               : std::make_unique<ExportOutput>(m_fileName);
    out->setEncoding(encoding());
    // Windows showing the table need not follow every record, and the table reads the whole run
    // under one lock instead of one per record.
    struct Controls {
        Dataset& ds;
        explicit Controls(Dataset& d) : ds(d) { ds.disableControls(); }
        ~Controls() { ds.enableControls(); }
    };
    bool finished;
    {
        Controls controls(*dataset());
        finished = writeData(*out);
        if (finished)
            writeEnd(*out);
    }
    out->close();
    if (!finished)
        return true;
    doEndExport();
    if (!device)
        showResult();
    return true;
}

void ExportWriter::prepareExport(bool needFileName) {
    if (needFileName && m_fileName.isEmpty())
        throw ExportError(QStringLiteral("Invalid file name!"));
    if (!dataset())
        throw ExportError(QStringLiteral("Dataset not assigned!"));
    if (!dataset()->isActive())
        throw ExportError(QStringLiteral("Dataset not active!"));

    Dataset& ds = *dataset();
    m_columnCaptions.clear();
    for (int f = 0; f < ds.fieldCount(); ++f) {
        QString caption = ds.fieldDef(f).displayName();
        // Every line is looked at, so a later line can rename what an earlier one produced.
        for (const QString& line : std::as_const(m_captions)) {
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            if (eq < 0)
                continue;
            if (line.left(eq).trimmed().compare(caption, Qt::CaseInsensitive) == 0)
                caption = line.mid(eq + 1).trimmed();
        }
        m_columnCaptions << caption;
    }
    if (m_goToFirstRecord)
        ds.first();
}

void ExportWriter::startRun() {
    m_checkEncoding = encoding() == TextEncoding::Windows1252;
    m_writingPass = false;
    m_replacedValues = 0;
    m_picture = PictureFormat();
    m_exported.clear();
    m_fieldUserFormat.clear();
    for (int f = 0; f < dataset()->fieldCount(); ++f) {
        if (isFieldExported(f))
            m_exported << f;
        m_fieldUserFormat << userFormatFor(f);
    }
}

TextEncoding ExportWriter::encoding() const {
    const ExportWriterDescriptor& d = descriptor();
    return d.takesEncoding && m_encoding ? *m_encoding : d.encoding;
}

QString ExportWriter::replacedValuesNote() const {
    if (m_replacedValues == 0)
        return QString();
    return QStringLiteral("%1 value(s) held characters that %2 cannot hold; they were written as \"?\". "
                          "The character set %3 keeps them.")
        .arg(m_replacedValues)
        .arg(textEncodingCaption(encoding()), textEncodingCaption(TextEncoding::Utf8));
}

bool ExportWriter::isFieldExported(int field) const {
    const FieldDef& def = dataset()->fieldDef(field);
    if (def.isBlob() && !descriptor().takesMemoFields)
        return false;
    if (m_exportedFields.isEmpty())
        return def.visible && !def.isBlob();
    for (const QString& name : m_exportedFields)
        if (name.compare(def.name, Qt::CaseInsensitive) == 0 ||
            name.compare(def.displayName(), Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString ExportWriter::userFormatFor(int field) const {
    const FieldDef& def = dataset()->fieldDef(field);
    for (const QString& line : m_userFormats) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        if (eq < 0)
            continue;
        const QString name = line.left(eq).trimmed();
        if (name.compare(def.displayName(), Qt::CaseInsensitive) == 0 ||
            name.compare(def.name, Qt::CaseInsensitive) == 0) {
            const QString format = line.mid(eq + 1).trimmed();
            return format.isNull() ? QStringLiteral("") : format; // found, even when empty
        }
    }
    return QString();
}

QString ExportWriter::fieldText(int field) const {
    if (!dataset())
        return QString();
    const Dataset& ds = *dataset();
    const FieldDef& def = ds.fieldDef(field);
    // Text is by far the most common value: one read of the field, no conversion.
    if (def.type == FieldType::String || def.type == FieldType::Memo) {
        const QVariant v = ds.value(field);
        if (!v.isValid())
            return QString();
        if (v.typeId() == QMetaType::QString)
            return v.toString();
    }
    if (ds.isNull(field))
        return QString();
    const QString user = m_running ? m_fieldUserFormat.at(field) : userFormatFor(field);
    std::optional<PictureFormat> outsideRun;
    if (!m_running)
        outsideRun.emplace();
    const PictureFormat& pf = m_running ? m_picture : *outsideRun;

    if (!user.isNull()) {
        switch (def.type) {
        case FieldType::Integer:
        case FieldType::AutoInc:
            return pf.formatInteger(user, ds.asInteger(field));
        case FieldType::Float:
        case FieldType::Currency:
            return pf.formatFloat(user, ds.asFloat(field));
        case FieldType::Date:
        case FieldType::Time:
        case FieldType::DateTime:
            return pf.formatDateTime(user, ds.asDateTime(field));
        case FieldType::Logical:
            break; // a picture means nothing for yes/no; the Boolean texts below apply
        default:
            return ds.asString(field);
        }
    }
    switch (def.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return pf.formatInteger(m_formats.integerFormat(), ds.asInteger(field));
    case FieldType::Logical:
        return ds.asBoolean(field) ? m_formats.booleanTrue() : m_formats.booleanFalse();
    case FieldType::Float:
        return pf.formatFloat(m_formats.floatFormat(), ds.asFloat(field));
    case FieldType::Currency:
        return pf.formatFloat(m_formats.currencyFormat(), ds.asFloat(field));
    case FieldType::Date:
        return pf.formatDateTime(m_formats.dateFormat(), ds.asDateTime(field));
    case FieldType::Time:
        return pf.formatDateTime(m_formats.timeFormat(), ds.asDateTime(field));
    case FieldType::DateTime:
        return pf.formatDateTime(m_formats.dateTimeFormat(), ds.asDateTime(field));
    case FieldType::String:
    case FieldType::Memo:
        break;
    }
    return ds.asString(field);
}

void ExportWriter::writeEnd(ExportOutput&) {}

void ExportWriter::showResult() {
    // The shell's own failures (no program for the type) are not the export's business.
    if (m_showFile)
        Shell::current().open(m_fileName);
    if (m_printFile)
        Shell::current().printFile(m_fileName);
}

bool ExportWriter::checkStop(ExportOutput& out) {
    if (!m_stopRequested)
        return false;
    writeEnd(out);
    doStopExport();
    m_stopRequested = false;
    return true;
}

void ExportWriter::doBeginExport() {
    if (onBeginExport)
        onBeginExport(*this);
}

void ExportWriter::doEndExport() {
    if (onEndExport)
        onEndExport(*this);
}

void ExportWriter::doStopExport() {
    if (onStopExport)
        onStopExport(*this);
}

} // namespace ks
