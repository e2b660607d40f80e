#include "export/engine/ExportValueFormats.h"

#include "common/PictureFormat.h"

namespace ks {

ExportValueFormats::ExportValueFormats() {
    reset();
}

ExportValueFormats ExportValueFormats::program() {
    ExportValueFormats f;
    f.setDateTimeFormat(QStringLiteral("M/d/yy h:mm AMPM"));
    f.setIntegerFormat(QStringLiteral("#,###,##0"));
    f.setCurrencyFormat(QStringLiteral("00.00$"));
    f.setFloatFormat(QStringLiteral("#,###,##0.00"));
    f.setDateFormat(QStringLiteral("M/d/yy"));
    f.setTimeFormat(QStringLiteral("h:mm AMPM"));
    f.setBooleanTrue(QStringLiteral("True"));
    f.setBooleanFalse(QStringLiteral("False"));
    return f;
}

void ExportValueFormats::reset() {
    const PictureFormat::Settings& s = PictureFormat::currentSettings();
    m_integer = QStringLiteral("#,###,##0");
    m_dateTime = s.shortDateFormat + QLatin1Char(' ') + s.shortTimeFormat;
    m_currency = PictureFormat(s).defaultCurrencyFormat();
    m_float = QStringLiteral("#,###,##0.00");
    m_true = QStringLiteral("True");
    m_false = QStringLiteral("False");
    m_date = s.shortDateFormat;
    m_time = s.shortTimeFormat;
}

// The fallbacks are pictures, not locale text: "," and "." in a picture already stand for the
// locale's separators, so a picture built from them would misread on a German system.
void ExportValueFormats::setIntegerFormat(const QString& format) {
    m_integer = format.isEmpty() ? QStringLiteral("#,###,##0") : format;
}

void ExportValueFormats::setDateTimeFormat(const QString& format) {
    m_dateTime = format.isEmpty() ? PictureFormat::currentSettings().shortDateFormat : format;
}

void ExportValueFormats::setCurrencyFormat(const QString& format) {
    m_currency = format.isEmpty() ? PictureFormat().defaultCurrencyFormat() : format;
}

void ExportValueFormats::setFloatFormat(const QString& format) {
    m_float = format.isEmpty() ? QStringLiteral("#,###,###0.00") : format;
}

void ExportValueFormats::setDateFormat(const QString& format) {
    m_date = format.isEmpty() ? PictureFormat::currentSettings().shortDateFormat : format;
}

void ExportValueFormats::setTimeFormat(const QString& format) {
    m_time = format.isEmpty() ? PictureFormat::currentSettings().shortTimeFormat : format;
}

// Each type's member and setter, by ValueType.
const ExportValueFormats::Slot& ExportValueFormats::slot(ValueType type) {
    static const Slot table[ValueTypeCount] = {
        {&ExportValueFormats::m_integer, &ExportValueFormats::setIntegerFormat},
        {&ExportValueFormats::m_float, &ExportValueFormats::setFloatFormat},
        {&ExportValueFormats::m_date, &ExportValueFormats::setDateFormat},
        {&ExportValueFormats::m_time, &ExportValueFormats::setTimeFormat},
        {&ExportValueFormats::m_dateTime, &ExportValueFormats::setDateTimeFormat},
        {&ExportValueFormats::m_currency, &ExportValueFormats::setCurrencyFormat},
    };
    return table[int(type)];
}

QString ExportValueFormats::format(ValueType type) const {
    return this->*slot(type).member;
}

void ExportValueFormats::setFormat(ValueType type, const QString& format) {
    (this->*slot(type).setter)(format);
}

void ExportValueFormats::assign(const ExportValueFormats& other) {
    for (int i = 0; i < ValueTypeCount; ++i)
        setFormat(ValueType(i), other.format(ValueType(i)));
    m_true = other.m_true;
    m_false = other.m_false;
}

} // namespace ks
