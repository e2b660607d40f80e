#pragma once

#include "print/listings/EnvelopeFont.h"

#include <QString>
#include <QStringList>

namespace ks {

// Everything the envelope dialog keeps between runs: the "Envelope Settings" keys of KESTRUM.INI,
// the return address ("rtnAddr.txt", CR LF lines) and the two font files, all in the program
// directory.
struct EnvelopeSettings {
    int printer = 0;  // position in the printer list
    int envelope = 0; // position in the paper list
    QString heightText = QStringLiteral("4.125");
    QString widthText = QStringLiteral("9.5");
    int whatToPrint = 0; // 0 selected contacts, 1 current category, 2 all contacts
    QStringList returnAddress;
    EnvelopeFont recipientFont = EnvelopeFont::defaultFont();
    EnvelopeFont returnFont = EnvelopeFont::defaultFont();

    // Reads what is stored; anything missing or unreadable gives its default (no error).
    static EnvelopeSettings load();
    // Writes the keys, the return address and the fonts; false with the reason in `error`.
    bool save(QString* error) const;
    bool operator==(const EnvelopeSettings& other) const;
};

namespace EnvelopeSettingsFiles {
inline const QString Section = QStringLiteral("Envelope Settings");
inline const QString PrinterKey = QStringLiteral("Printer");
inline const QString EnvelopeKey = QStringLiteral("Envelope");
inline const QString HeightKey = QStringLiteral("Envelope Height");
inline const QString WidthKey = QStringLiteral("Envelope Width");
inline const QString WhatToPrintKey = QStringLiteral("WhatToPrint");
inline const QString ReturnAddressFile = QStringLiteral("rtnAddr.txt");
inline const QString RecipientFontFile = QStringLiteral("RecipientFont.dat");
inline const QString ReturnFontFile = QStringLiteral("ReturnFont.dat");

QString settingsPath(); // KESTRUM.INI in the program directory
// "rtnAddr.txt": lines ended by CR LF (a lone LF or CR ends a line too when reading).
QStringList readReturnAddress(const QString& fileName);
bool writeReturnAddress(const QString& fileName, const QStringList& lines, QString* error);
} // namespace EnvelopeSettingsFiles

// A size box's text in inches; text that is not a number counts as 0.
double inchesFromText(const QString& text);
// A size as the boxes show it: general format, up to 7 significant digits ("9.5", "4.125").
QString inchesToText(double inches);

} // namespace ks
