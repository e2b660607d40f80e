// A libFuzzer harness for one import reader (KESTRUM_FUZZ_FORMAT: html, xml, paradox, dbase,
// vcard). The input is written to a file, as readers read files, and read the way an import and the wizard
// read it: open, column names, every row, every column's value and a name the source lacks. For
// the table formats, the input's first two bytes say how much of it is the table; the rest is its
// memo file.
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/SourceReader.h"

#include <QDir>
#include <QFile>
#include <QVariant>
#include <cstddef>
#include <cstdint>
#include <unistd.h>

using namespace ks;

namespace {

struct Target {
    const ImportFormat* format;
    QString table;
    QString memo; // empty when the format has none
};

const Target& target() {
    static const Target t = [] {
        const ImportFormat* f = ImportRegistry::instance().formatByName(QStringLiteral(KESTRUM_FUZZ_FORMAT));
        const QString dir = QDir::temp().filePath(QStringLiteral("kestrum-fuzz-%1").arg(getpid()));
        QDir().mkpath(dir);
        const QString name = QStringLiteral(KESTRUM_FUZZ_FORMAT);
        QString memo;
        if (name == QLatin1String("paradox"))
            memo = dir + QStringLiteral("/source.mb");
        else if (name == QLatin1String("dbase"))
            memo = dir + QStringLiteral("/source.dbt");
        return Target{f, dir + QStringLiteral("/source") + f->extension.toLower(), memo};
    }();
    return t;
}

void writeFile(const QString& path, const uint8_t* data, size_t size) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        abort();
    file.write(reinterpret_cast<const char*>(data), qint64(size));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const Target& t = target();
    if (t.memo.isEmpty()) {
        writeFile(t.table, data, size);
    } else {
        const size_t split = size >= 2 ? qMin<size_t>(size - 2, size_t(data[0]) | size_t(data[1]) << 8) : 0;
        writeFile(t.table, data + 2 * (size >= 2), split);
        writeFile(t.memo, data + 2 + split, size >= 2 ? size - 2 - split : 0);
    }
    const std::unique_ptr<SourceReader> reader = t.format->newReader();
    ImportSettings settings;
    settings.sourceFileName = t.table;
    if (!reader->open(settings))
        return 0;
    const QStringList names = reader->columnNames();
    int rows = 0;
    for (reader->firstRow(); !reader->atEnd() && rows < 100000; reader->nextRow(), ++rows) {
        for (const QString& name : names)
            (void)reader->value(name).toString();
        (void)reader->value(QStringLiteral("NoSuchSource")).toString();
        (void)reader->rowError();
    }
    (void)reader->warnings();
    (void)reader->errorText();
    reader->close();
    return 0;
}
