#include "export/engine/ExportOptionsFile.h"

#include "common/IniFile.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportWriter.h"

#include <QDir>

namespace ks {

namespace {
const QString kGeneral = QStringLiteral("General");
const QString kFormats = QStringLiteral("Formats");
const QString kFields = QStringLiteral("Fields");
const QString kCharacterSet = QStringLiteral("CharacterSet");
// By ExportValueFormats::ValueType.
const char* const kFormatKeys[ExportValueFormats::ValueTypeCount] = {"Integer", "Float",    "Date",
                                                                     "Time",    "DateTime", "Currency"};
} // namespace

void ExportOptionsFile::Values::setFormats(const ExportValueFormats& values) {
    for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
        formats[i] = values.format(ExportValueFormats::ValueType(i));
}

void ExportOptionsFile::load(const QString& path, ExportOptionsGroups groups, Values& values) {
    const IniFile ini(path);
    if (groups.testFlag(ExportOptionsGroup::ExportKind)) {
        values.exportKind = ini.readInteger(kGeneral, QStringLiteral("ExportType"), 0);
        values.characterSet = ini.readString(kGeneral, kCharacterSet);
    }
    if (groups.testFlag(ExportOptionsGroup::FileName))
        values.fileName = ini.readString(kGeneral, QStringLiteral("FileName"), values.fileName);
    if (groups.testFlag(ExportOptionsGroup::OpenAfterExport))
        values.openAfterExport = ini.readBool(kGeneral, QStringLiteral("OpenFileAfterExport"), false);
    if (groups.testFlag(ExportOptionsGroup::Formats)) {
        for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i) {
            const QString v = ini.readString(kFormats, QString::fromLatin1(kFormatKeys[i]));
            if (!v.isEmpty())
                values.formats[i] = v;
        }
    }
    if (groups.testFlag(ExportOptionsGroup::Fields)) {
        values.fieldExported.clear();
        for (const QString& label : std::as_const(values.fieldLabels))
            values.fieldExported << ini.readBool(kFields, label, false);
    }
    if (groups.testFlag(ExportOptionsGroup::WriterOptions))
        for (ExportWriter* w : std::as_const(values.writers))
            w->loadOptions(ini);
}

void ExportOptionsFile::save(const QString& path, ExportOptionsGroups groups, const Values& values) {
    IniFile ini(path);
    if (groups.testFlag(ExportOptionsGroup::ExportKind)) {
        ini.writeInteger(kGeneral, QStringLiteral("ExportType"), values.exportKind);
        if (values.characterSet.isEmpty())
            ini.deleteKey(kGeneral, kCharacterSet);
        else
            ini.writeString(kGeneral, kCharacterSet, values.characterSet);
    }
    if (groups.testFlag(ExportOptionsGroup::FileName))
        ini.writeString(kGeneral, QStringLiteral("FileName"), values.fileName);
    if (groups.testFlag(ExportOptionsGroup::OpenAfterExport))
        ini.writeBool(kGeneral, QStringLiteral("OpenFileAfterExport"), values.openAfterExport);
    if (groups.testFlag(ExportOptionsGroup::Formats)) {
        for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
            ini.writeString(kFormats, QString::fromLatin1(kFormatKeys[i]), values.formats[i]);
    }
    if (groups.testFlag(ExportOptionsGroup::Fields)) {
        ini.eraseSection(kFields); // fields that are gone don't linger
        for (int i = 0; i < values.fieldLabels.size(); ++i)
            ini.writeBool(kFields, values.fieldLabels.at(i), values.fieldExported.value(i));
    }
    if (groups.testFlag(ExportOptionsGroup::WriterOptions))
        for (const ExportWriter* w : std::as_const(values.writers))
            w->saveOptions(ini);
    if (!ini.save())
        throw ExportError(QStringLiteral("Cannot write the export options file \"%1\".")
                              .arg(QDir::toNativeSeparators(path)));
}

} // namespace ks
