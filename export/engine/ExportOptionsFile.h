#pragma once

#include "export/engine/ExportValueFormats.h"

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>
#include <array>

namespace ks {

class ExportWriter;

// Which groups of the export window's state an options file keeps.
enum class ExportOptionsGroup {
    ExportKind = 0x1,
    FileName = 0x2,
    OpenAfterExport = 0x4,
    Formats = 0x8,
    Fields = 0x10,
    WriterOptions = 0x20, // each writer's own options, in a section per format
};
Q_DECLARE_FLAGS(ExportOptionsGroups, ExportOptionsGroup)
Q_DECLARE_OPERATORS_FOR_FLAGS(ExportOptionsGroups)

// The export window's options file (INI format): the chosen kind and character set, the file name, "open
// after export", the six value formats and the exported fields, each group only when asked for. The window
// and kestrum-tool read it.
class ExportOptionsFile {
public:
    struct Values {
        int exportKind = 0;   // the stored kind number
        QString characterSet; // "utf-8" or "windows-1252"; empty: the kind's own (with the kind)
        QString fileName;
        bool openAfterExport = false;
        // As typed, by ExportValueFormats::ValueType; an empty format stays empty in the file.
        std::array<QString, ExportValueFormats::ValueTypeCount> formats;
        QStringList fieldLabels;      // every table field's display label, in table order
        QList<bool> fieldExported;    // one per label
        QList<ExportWriter*> writers; // whose own options are saved or loaded (not owned)

        void setFormats(const ExportValueFormats& values); // all six
    };

    // Reads what it can; every value that is missing or unreadable keeps what `values` held,
    // except the kind, which reads as 0, and the exported flags, which read as false. A missing
    // or damaged file is no error.
    static void load(const QString& path, ExportOptionsGroups groups, Values& values);
    // Writes the groups; throws ExportError when the file can't be written.
    static void save(const QString& path, ExportOptionsGroups groups, const Values& values);
};

} // namespace ks
