#pragma once

#include <QString>

namespace ks {

// How values of each type are written when no per-field format applies. The pictures use the
// language of common/PictureFormat. An empty format falls back to a sensible default, except the
// two Boolean texts, which may be empty on purpose.
class ExportValueFormats {
public:
    // The six pictures, in the order the options file and the export window list them.
    enum class ValueType { Integer, Float, Date, Time, DateTime, Currency };
    static constexpr int ValueTypeCount = 6;

    ExportValueFormats(); // the defaults below, from the current locale settings
    // The formats the program exports with (the export window's and kestrum-tool's defaults, the
    // backup's formats).
    static ExportValueFormats program();

    QString integerFormat() const { return m_integer; }
    QString dateTimeFormat() const { return m_dateTime; }
    QString currencyFormat() const { return m_currency; }
    QString floatFormat() const { return m_float; }
    QString booleanTrue() const { return m_true; }
    QString booleanFalse() const { return m_false; }
    QString dateFormat() const { return m_date; }
    QString timeFormat() const { return m_time; }
    QString format(ValueType type) const;

    void setIntegerFormat(const QString& format);
    void setDateTimeFormat(const QString& format);
    void setCurrencyFormat(const QString& format);
    void setFloatFormat(const QString& format);
    void setBooleanTrue(const QString& text) { m_true = text; }
    void setBooleanFalse(const QString& text) { m_false = text; }
    void setDateFormat(const QString& format);
    void setTimeFormat(const QString& format);
    void setFormat(ValueType type, const QString& format); // through the setter of that type

    void reset();                                 // every default again
    void assign(const ExportValueFormats& other); // through the setters, so empty formats get their fallbacks

    bool operator==(const ExportValueFormats& o) const = default;

private:
    struct Slot {
        QString ExportValueFormats::*member;
        void (ExportValueFormats::*setter)(const QString&);
    };
    static const Slot& slot(ValueType type);

    QString m_integer;
    QString m_dateTime;
    QString m_currency;
    QString m_float;
    QString m_true;
    QString m_false;
    QString m_date;
    QString m_time;
};

} // namespace ks
