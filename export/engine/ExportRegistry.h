#pragma once

#include "export/engine/ExportWriterDescriptor.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

namespace ks {

class ExportWriter;

// One offered export kind: what its writer declares, the caption it is shown by, and how to make
// a fresh writer for it.
struct ExportKind : ExportWriterDescriptor {
    QString caption; // "Text file"
    std::function<std::unique_ptr<ExportWriter>()> createWriter;
};

// Every export kind the program knows, by number and caption; the kinds that have a writer are
// offered. The dialog, the command-line tool and the tests all go through here. A new format is
// its writer class and one line in the constructor.
class ExportRegistry {
public:
    static const ExportRegistry& instance();

    QList<const ExportKind*> kinds() const;                // the offered kinds, in number order
    const ExportKind* kind(ExportKindNumber number) const; // nullptr when not offered
    const ExportKind* kind(int storedNumber) const;        // nullptr when not offered or unknown
    const ExportKind* kindByName(const QString& name) const;
    // Shown name of any kind, offered or not ("MS Excel", "XML"); empty when the number is unknown.
    static QString captionOf(int storedNumber);
    static QString captionOf(ExportKindNumber number) { return captionOf(int(number)); }

private:
    ExportRegistry();
    template <typename Writer> void add();

    QList<ExportKind> m_kinds; // in number order
};

} // namespace ks
