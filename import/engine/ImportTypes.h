#pragma once

#include <QChar>
#include <QFlags>
#include <QString>
#include <climits>
#include <set>

namespace ks {

// What an import does with each accepted source row. The numbers are what specification files store.
enum class ImportMode : int { Append = 0, Update = 1, AppendUpdate = 2, Delete = 3, Copy = 4 };

enum class ImportOption : int { ShowMessage = 0x1, ExtendedStatistics = 0x2 };
Q_DECLARE_FLAGS(ImportOptions, ImportOption)

// The order of day, month and year in dates; the numbers are what specification files store.
enum class DateOrder : int {
    MonthDayYear = 0,
    DayMonthYear = 1,
    YearMonthDay = 2,
    YearDayMonth = 3,
    DayYearMonth = 4,
    MonthYearDay = 5,
};

// The kinds of the text layout's characters (see ImportSettings); Custom is any other character.
enum class FieldDelimiter : int { None = 0, Custom = 1, Tab = 2, Semicolon = 3, Comma = 4, Space = 5 };
enum class TextQualifier : int { None = 0, Custom = 1, DoubleQuote = 2, Apostrophe = 3 };
enum class RecordSeparator : int { Custom = 0, CrLf = 1, Cr = 2, Lf = 3 };

// Source formats, in the order the wizard lists them.
enum class SourceFormat { Paradox, DBase, Text, Html, Excel, Lotus, QuattroPro, Xml, VCard };
using SourceFormats = std::set<SourceFormat>;
SourceFormats allSourceFormats();

constexpr int kRowLastDefault = INT_MAX;

// The counters of one run.
struct ImportCounters {
    int processed = 0;
    int added = 0;
    int updated = 0;
    int deleted = 0;
    int errors = 0;
};

// How the last run ended.
enum class ImportResult { NotRun, Finished, Cancelled, Failed };

// How a text file is cut into rows and fields. A null character means "none".
struct TextLayout {
    QString separators = QStringLiteral("\r\n"); // any of these characters ends a row
    QChar qualifier = QLatin1Char('"');
    QChar delimiter = QLatin1Char('\t');
};

} // namespace ks

Q_DECLARE_OPERATORS_FOR_FLAGS(ks::ImportOptions)
