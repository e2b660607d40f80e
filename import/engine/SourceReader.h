#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>

namespace ks {

struct ImportSettings;

// A source of rows: one class per format. It opens the source the settings name (file, text
// layout, row range), walks its rows and gives the value of a source name for the current row. It
// knows nothing of modes, keys or the destination; ImportJob does that for any reader, and the
// wizard's previews read through the same calls.
//
// Failures don't throw: open() returns false and a move ends the rows, and errorText() says why.
// A reader class also has a static canRead(fileName), the probe the registry lists it with.
class SourceReader {
public:
    virtual ~SourceReader() = default;

    // The first setting the reader needs and doesn't have, as the engine names it
    // ("SourceFileName"); empty when it can run.
    virtual QString missingSetting(const ImportSettings& settings) const;

    virtual bool open(const ImportSettings& settings) = 0;
    virtual void close() = 0;
    // The names of the source's columns (none for text: its source names pick pieces of a row).
    virtual QStringList columnNames() const { return {}; }

    // Moves to the first row of the settings' row range (once, right after open()), or the next.
    virtual void firstRow() = 0;
    virtual void nextRow() = 0;
    virtual bool atEnd() const = 0;
    // The value of a source name in the current row; a name that isn't one of the source gives
    // itself, so a mapping can import a constant text.
    virtual QVariant value(const QString& sourceName) const = 0;

    // Why open() or the last move failed; empty when nothing did.
    virtual QString errorText() const = 0;
    // Why the current row can't be imported as it is (a damaged row): the import counts and
    // reports it as an error and stores nothing of it. Empty for a sound row.
    virtual QString rowError() const { return {}; }
    // What the user should know about the source read so far although the import goes on (a file
    // cut inside a character, say).
    virtual QStringList warnings() const { return {}; }
};

} // namespace ks
