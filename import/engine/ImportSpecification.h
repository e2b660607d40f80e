#pragma once

#include <QList>
#include <QString>

namespace ks {

struct ImportSettings;

// A saved import setup: a settings file with the import settings (keys, mode, source file,
// mapping lines, text layout, row range and value formats). Characters are written as hexadecimal
// codes ("3B" for ";", "0D0A" for CR LF).
class ImportSpecification {
public:
    struct Entry {
        QString name;     // the specification's name, or the file name when the file has none
        QString fileName; // full path
    };

    // Reads the file into the settings. Keys the file lacks keep the current settings, except the
    // mapping lines, which are replaced. Throws ImportError (invalid value) before changing anything.
    static void load(ImportSettings& settings, const QString& fileName);
    // Rewrites the specification's keys in the file, keeping any other keys. Throws ImportError.
    static void save(const ImportSettings& settings, const QString& name, const QString& fileName);

    // The specification files (*.plx, any case) of a folder, sorted by file name.
    static QList<Entry> list(const QString& directory);
    // Where a new specification goes: the program directory, the source's base name, ".plx".
    static QString defaultFileFor(const QString& sourceFileName);
    // The file dialogs' filter for specification files.
    static QString fileFilter();

    static QString encodeHex(const QString& text);
    // Pairs of hexadecimal digits (a final single digit ignored); false when a pair isn't one.
    static bool decodeHex(const QString& hex, QString& text);
};

} // namespace ks
