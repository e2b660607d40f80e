#include "import/engine/ImportSpecification.h"

#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/TextCodec.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportSettings.h"

#include <QDir>
#include <QFileInfo>

namespace ks {

namespace {

const QString kCommon = QStringLiteral("Common");
const QString kMappings = QStringLiteral("Mappings");
const QString kText = QStringLiteral("Text");
const QString kDataFormat = QStringLiteral("DataFormat");

ImportError invalid(const QString& fileName, const QString& key, const QString& value) {
    return ImportError(QStringLiteral("The import specification %1 holds an invalid value for %2: \"%3\".")
                           .arg(QDir::toNativeSeparators(fileName), key, value));
}

// An integer key; text that isn't a number keeps `def`, a number outside [min, max] fails the load.
int readNumber(const IniFile& ini, const QString& fileName, const QString& section, const QString& key,
               int def, int min, int max) {
    const QString text = ini.readString(section, key).trimmed();
    bool ok = false;
    const qlonglong n = text.toLongLong(&ok);
    if (!ok)
        return def;
    if (n < min || n > max)
        throw invalid(fileName, key, text);
    return int(n);
}

// An integer key that must be a number when it is there (Mode, Count): text that isn't one fails
// the load instead of quietly running as the default.
int readStrictNumber(const IniFile& ini, const QString& fileName, const QString& section, const QString& key,
                     int def, int min, int max) {
    if (!ini.hasKey(section, key))
        return def;
    const QString text = ini.readString(section, key).trimmed();
    bool ok = false;
    text.toLongLong(&ok);
    if (!ok)
        throw invalid(fileName, key, text);
    return readNumber(ini, fileName, section, key, def, min, max);
}

int hexDigit(QChar c) {
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    return -1;
}

bool readFlag(const IniFile& ini, const QString& fileName, const QString& section, const QString& key,
              bool def) {
    return readNumber(ini, fileName, section, key, def ? 1 : 0, INT_MIN, INT_MAX) != 0;
}

// A hexadecimal key, decoded; `def` when the key is missing.
QString readHex(const IniFile& ini, const QString& fileName, const QString& section, const QString& key,
                const QString& def) {
    const QString hex = ini.readString(section, key, ImportSpecification::encodeHex(def));
    QString text;
    if (!ImportSpecification::decodeHex(hex, text))
        throw invalid(fileName, key, hex);
    return text;
}

} // namespace

QString ImportSpecification::encodeHex(const QString& text) {
    // Characters beyond one byte go as their UTF-8 bytes; old files in the 8-bit code page still read.
    bool ascii = true;
    for (QChar c : text)
        if (c.unicode() > 0x7F)
            ascii = false;
    const QByteArray bytes = ascii ? text.toLatin1() : encodeText(text);
    return QString::fromLatin1(bytes.toHex().toUpper());
}

bool ImportSpecification::decodeHex(const QString& hex, QString& text) {
    const QString h = hex.trimmed();
    QByteArray bytes;
    for (qsizetype i = 0; i < h.size(); i += 2) {
        const int high = hexDigit(h.at(i));
        if (high < 0)
            return false;
        if (i + 1 == h.size())
            break; // a final single digit is ignored
        const int low = hexDigit(h.at(i + 1));
        if (low < 0)
            return false;
        bytes.append(char(high * 16 + low));
    }
    text = decodeText(bytes);
    return true;
}

namespace {

// The first character of a decoded key, or `current` when it is empty.
QChar firstChar(const QString& text, QChar current) {
    return text.isEmpty() ? current : text.at(0);
}

void readCommon(const IniFile& ini, const QString& fileName, ImportSettings& s) {
    s.datasetKeys = ini.readString(kCommon, QStringLiteral("DatasetKeys"), s.datasetKeys);
    s.mode = ImportMode(readStrictNumber(ini, fileName, kCommon, QStringLiteral("Mode"), int(s.mode),
                                         int(ImportMode::Append), int(ImportMode::Copy)));
    if (ini.hasKey(kCommon, QStringLiteral("SourceFileName"))) {
        // A relative source lies beside the specification, wherever the import is started from.
        const QString source = ini.readString(kCommon, QStringLiteral("SourceFileName"));
        s.sourceFileName = source.isEmpty() || QFileInfo(source).isAbsolute()
                               ? source
                               : QFileInfo(fileName).absoluteDir().filePath(source);
    }
    s.mappings.clear();
    // Count can't exceed the keys there are: a damaged count must not make millions of lines.
    const int count = qMin(readStrictNumber(ini, fileName, kMappings, QStringLiteral("Count"), 0, 0, INT_MAX),
                           int(ini.keys(kMappings).size()));
    for (int i = 0; i < count; ++i)
        s.mappings << ini.readString(kMappings, QStringLiteral("Map%1").arg(i));
}

void readText(const IniFile& ini, const QString& fileName, ImportSettings& s) {
    s.fieldDelimiter =
        firstChar(readHex(ini, fileName, kText, QStringLiteral("FieldDelimiter"), QString(s.fieldDelimiter)),
                  s.fieldDelimiter);
    s.textQualifier =
        firstChar(readHex(ini, fileName, kText, QStringLiteral("TextQualifier"), QString(s.textQualifier)),
                  s.textQualifier);
    s.recordSeparator = readHex(ini, fileName, kText, QStringLiteral("RecordSeparator"), s.recordSeparator);
    s.fixedWidth = readFlag(ini, fileName, kText, QStringLiteral("Fixed"), s.fixedWidth);
    s.rowFirst = readNumber(ini, fileName, kText, QStringLiteral("RowFirst"), s.rowFirst, INT_MIN, INT_MAX);
    s.rowLast = readNumber(ini, fileName, kText, QStringLiteral("RowLast"), s.rowLast, INT_MIN, INT_MAX);
}

void readValueFormats(const IniFile& ini, const QString& fileName, ImportValueFormats& f) {
    f.dateOrder =
        DateOrder(readNumber(ini, fileName, kDataFormat, QStringLiteral("DateOrder"), int(f.dateOrder),
                             int(DateOrder::MonthDayYear), int(DateOrder::MonthYearDay)));
    auto readChar = [&](const QString& key, QChar& c) {
        c = firstChar(readHex(ini, fileName, kDataFormat, key, QString(c)), c);
    };
    readChar(QStringLiteral("DateSeparator"), f.dateSeparator);
    readChar(QStringLiteral("TimeSeparator"), f.timeSeparator);
    readChar(QStringLiteral("DecimalSeparator"), f.decimalSeparator);
    f.fourDigitYear = readFlag(ini, fileName, kDataFormat, QStringLiteral("FourDigitYear"), f.fourDigitYear);
    f.leadingZerosInDate =
        readFlag(ini, fileName, kDataFormat, QStringLiteral("LeadingZerosInDate"), f.leadingZerosInDate);
}

} // namespace

void ImportSpecification::load(ImportSettings& settings, const QString& fileName) {
    const IniFile ini(fileName);
    // Empty files, binaries and other text have no [Common] section: nothing of them is a setting.
    if (!ini.hasSection(kCommon))
        throw ImportError(QStringLiteral("The file %1 is not an import specification.")
                              .arg(QDir::toNativeSeparators(fileName)));
    // Read into a copy, so that a bad file changes nothing.
    ImportSettings loaded = settings;
    readCommon(ini, fileName, loaded);
    readText(ini, fileName, loaded);
    readValueFormats(ini, fileName, loaded.valueFormats);
    settings = loaded;
}

void ImportSpecification::save(const ImportSettings& settings, const QString& name, const QString& fileName) {
    IniFile ini(fileName);
    ini.writeString(kCommon, QStringLiteral("App"), QStringLiteral("Kestrum"));
    ini.writeString(kCommon, QStringLiteral("Description"), QStringLiteral("Pellax: specification"));
    ini.writeString(kCommon, QStringLiteral("Specification"), name);
    ini.writeString(kCommon, QStringLiteral("DatasetKeys"), settings.datasetKeys);
    ini.writeInteger(kCommon, QStringLiteral("Mode"), int(settings.mode));
    ini.writeString(kCommon, QStringLiteral("SourceFileName"), settings.sourceFileName);
    ini.writeInteger(kMappings, QStringLiteral("Count"), int(settings.mappings.size()));
    for (int i = 0; i < settings.mappings.size(); ++i)
        ini.writeString(kMappings, QStringLiteral("Map%1").arg(i), settings.mappings.at(i));
    // "None" is character 0 and is written as 00, so that it reads back as none.
    auto hexChar = [](QChar c) { return encodeHex(QString(c)); };
    ini.writeString(kText, QStringLiteral("FieldDelimiter"), hexChar(settings.fieldDelimiter));
    ini.writeString(kText, QStringLiteral("TextQualifier"), hexChar(settings.textQualifier));
    ini.writeString(kText, QStringLiteral("RecordSeparator"), encodeHex(settings.recordSeparator));
    ini.writeBool(kText, QStringLiteral("Fixed"), settings.fixedWidth);
    ini.writeInteger(kText, QStringLiteral("RowFirst"), settings.rowFirst);
    ini.writeInteger(kText, QStringLiteral("RowLast"), settings.rowLast);
    const ImportValueFormats& f = settings.valueFormats;
    ini.writeInteger(kDataFormat, QStringLiteral("DateOrder"), int(f.dateOrder));
    ini.writeString(kDataFormat, QStringLiteral("DateSeparator"), hexChar(f.dateSeparator));
    ini.writeString(kDataFormat, QStringLiteral("TimeSeparator"), hexChar(f.timeSeparator));
    ini.writeString(kDataFormat, QStringLiteral("DecimalSeparator"), hexChar(f.decimalSeparator));
    ini.writeBool(kDataFormat, QStringLiteral("FourDigitYear"), f.fourDigitYear);
    ini.writeBool(kDataFormat, QStringLiteral("LeadingZerosInDate"), f.leadingZerosInDate);
    if (!ini.save())
        throw ImportError(QStringLiteral("Can't write the import specification %1.")
                              .arg(QDir::toNativeSeparators(fileName)));
}

QList<ImportSpecification::Entry> ImportSpecification::list(const QString& directory) {
    QList<Entry> out;
    const QDir dir(directory);
    const QFileInfoList all = dir.entryInfoList(QDir::Files, QDir::Name | QDir::IgnoreCase);
    for (const QFileInfo& fi : all) {
        if (fi.suffix().compare(QLatin1String("plx"), Qt::CaseInsensitive) != 0)
            continue;
        const IniFile ini(fi.absoluteFilePath());
        const QString name = ini.readString(kCommon, QStringLiteral("Specification"));
        out << Entry{name.isEmpty() ? fi.fileName() : name, fi.absoluteFilePath()};
    }
    return out;
}

QString ImportSpecification::fileFilter() {
    return QStringLiteral("Import specification|*.PLX|All files (*.*)|*.*");
}

QString ImportSpecification::defaultFileFor(const QString& sourceFileName) {
    QString base = QFileInfo(sourceFileName).completeBaseName();
    if (base.isEmpty())
        base = QStringLiteral("Import");
    return QDir(programDirectory()).filePath(base + QStringLiteral(".plx"));
}

} // namespace ks
