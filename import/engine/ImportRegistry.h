#pragma once

#include "import/engine/ImportTypes.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ks {

class SourceReader;

// How the wizard walks through a format: text has every step; named columns (HTML, XML) skip the
// text layout and breaks; tables (Paradox, dBase, spreadsheets) also skip the row options.
enum class ImportFamily { Text, Columns, Table };

// One source format: how it is shown and, once there is one, its reader.
struct ImportFormat {
    SourceFormat type = SourceFormat::Text;
    QString name;    // command-line name: text, html, xml, paradox, dbase, ...
    QString caption; // "Text file (*.txt)"
    QString noun;    // "text files", for messages
    ImportFamily family = ImportFamily::Table;
    QString extension; // default extension with its dot, ".TXT"
    QString filter;    // browse filter, "Text file (*.txt)|*.TXT|...|All files (*.*)|*.*"
    std::function<bool(const QString& fileName)> probe;       // whether the reader reads that file
    std::function<std::unique_ptr<SourceReader>()> newReader; // empty: no reader yet
    // "destination = source" lines a reader knows fit the contact table; used when there are none.
    QStringList presetMappings;

    bool hasReader() const { return bool(newReader); }
    bool canRead(const QString& fileName) const { return hasReader() && probe && probe(fileName); }
};

// Every source format, in member order. The wizard, the command-line tool and the tests all go
// through here; a new reader is one line in the constructor.
class ImportRegistry {
public:
    static ImportRegistry& instance();

    QList<const ImportFormat*> formats() const;
    const ImportFormat* format(SourceFormat type) const;
    const ImportFormat* formatByName(const QString& name) const; // case-insensitive; nullptr if unknown
    // A new reader for the format; throws ImportError when the format can't be read yet.
    std::unique_ptr<SourceReader> createReader(SourceFormat type) const;
    static QString cannotReadText(const ImportFormat& format);
    static QString allFilesFilter();

private:
    ImportRegistry();
    template <typename Reader> void addReader(SourceFormat type);
    QList<ImportFormat> m_formats;
};

} // namespace ks
