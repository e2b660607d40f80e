#include "print/listings/EnvelopeSettings.h"

#include "common/AtomicFile.h"
#include "common/IniFile.h"
#include "common/Paths.h"
#include "common/TextCodec.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QtMath>

namespace ks {

namespace EnvelopeSettingsFiles {

QString settingsPath() {
    return programFile(SettingsFileName);
}

QStringList readReturnAddress(const QString& fileName) {
    QFile file(fileName);
    // A return address is a few lines; a huge file is not one.
    if (!file.open(QIODevice::ReadOnly) || file.size() > 1024 * 1024)
        return {};
    // An address written by an older release is Windows-1252; ours are UTF-8.
    QString text = decodeText(file.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    if (text.isEmpty())
        return {};
    return text.split(QLatin1Char('\n'));
}

bool writeReturnAddress(const QString& fileName, const QStringList& lines, QString* error) {
    QByteArray bytes;
    for (const QString& line : lines)
        bytes += encodeText(line) + "\r\n";
    if (writeFileAtomically(fileName, bytes))
        return true;
    if (error)
        *error = QStringLiteral("Cannot write \"%1\".").arg(QDir::toNativeSeparators(fileName));
    return false;
}

} // namespace EnvelopeSettingsFiles

using namespace EnvelopeSettingsFiles;

EnvelopeSettings EnvelopeSettings::load() {
    EnvelopeSettings s;
    const IniFile ini(settingsPath());
    s.printer = ini.readInteger(Section, PrinterKey, 0);
    s.envelope = ini.readInteger(Section, EnvelopeKey, 0);
    s.heightText = ini.readString(Section, HeightKey, s.heightText);
    s.widthText = ini.readString(Section, WidthKey, s.widthText);
    s.whatToPrint = ini.readInteger(Section, WhatToPrintKey, 0);
    if (s.whatToPrint < 0 || s.whatToPrint > 2)
        s.whatToPrint = 0;
    s.returnAddress = readReturnAddress(programFile(ReturnAddressFile));
    s.recipientFont = EnvelopeFontFile::read(programFile(RecipientFontFile));
    s.returnFont = EnvelopeFontFile::read(programFile(ReturnFontFile));
    return s;
}

bool EnvelopeSettings::save(QString* error) const {
    if (!writeReturnAddress(programFile(ReturnAddressFile), returnAddress, error))
        return false;
    IniFile ini(settingsPath());
    ini.writeInteger(Section, PrinterKey, printer);
    ini.writeString(Section, HeightKey, heightText);
    ini.writeString(Section, WidthKey, widthText);
    ini.writeInteger(Section, EnvelopeKey, envelope);
    ini.writeInteger(Section, WhatToPrintKey, whatToPrint);
    if (!ini.save()) {
        if (error)
            *error = QStringLiteral("Cannot write \"%1\".").arg(QDir::toNativeSeparators(ini.path()));
        return false;
    }
    return EnvelopeFontFile::write(programFile(RecipientFontFile), recipientFont, error) &&
           EnvelopeFontFile::write(programFile(ReturnFontFile), returnFont, error);
}

bool EnvelopeSettings::operator==(const EnvelopeSettings& o) const {
    return printer == o.printer && envelope == o.envelope && heightText == o.heightText &&
           widthText == o.widthText && whatToPrint == o.whatToPrint && returnAddress == o.returnAddress &&
           recipientFont == o.recipientFont && returnFont == o.returnFont;
}

double inchesFromText(const QString& text) {
    bool ok = false;
    double v = text.trimmed().toDouble(&ok);
    // A decimal comma is what a user of such a locale types.
    if (!ok)
        v = QLocale::system().toDouble(text.trimmed(), &ok);
    return ok && qIsFinite(v) ? v : 0;
}

QString inchesToText(double inches) {
    return QString::number(inches, 'g', 7);
}

} // namespace ks
