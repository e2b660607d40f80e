#include "export/engine/ExportRegistry.h"

#include "export/engine/ClipboardWriter.h"
#include "export/engine/CsvWriter.h"
#include "export/engine/DbfWriter.h"
#include "export/engine/DifWriter.h"
#include "export/engine/FixedWidthTextWriter.h"
#include "export/engine/HtmlWriter.h"
#include "export/engine/LatexWriter.h"
#include "export/engine/RtfWriter.h"
#include "export/engine/SqlWriter.h"
#include "export/engine/SylkWriter.h"
#include "export/engine/VCardWriter.h"
#include "export/engine/WordWriter.h"
#include "export/engine/XmlPacketWriter.h"

#include <algorithm>

namespace ks {

namespace {

// By kind number; options files store the number, the export window matches the caption.
const char* const kCaptions[kExportKindCount] = {
    "MS Excel",          // 0
    "MS Word",           // 1
    "RTF",               // 2
    "HTML",              // 3
    "Text file",         // 4
    "XML",               // 5
    "DBF",               // 6
    "CSV file",          // 7
    "DIFF file",         // 8
    "SYLK file",         // 9
    "LaTeX",             // 10
    "SQL",               // 11
    "Windows Clipboard", // 12
    "vCard file",        // 13
};

} // namespace

ExportKindSet allExportKinds() {
    ExportKindSet s;
    for (int i = 0; i < kExportKindCount; ++i)
        s.insert(ExportKindNumber(i));
    return s;
}

// A writer declares its kind and what it can do; the registry adds the caption and a factory.
template <typename Writer> void ExportRegistry::add() {
    ExportKind kind;
    static_cast<ExportWriterDescriptor&>(kind) = Writer().descriptor();
    kind.caption = captionOf(kind.kindNumber);
    kind.createWriter = [] { return std::unique_ptr<ExportWriter>(std::make_unique<Writer>()); };
    m_kinds << kind;
}

ExportRegistry::ExportRegistry() {
    add<FixedWidthTextWriter>();
    add<CsvWriter>();
    add<DifWriter>();
    add<SylkWriter>();
    add<WordWriter>();
    add<RtfWriter>();
    add<HtmlWriter>();
    add<XmlPacketWriter>();
    add<DbfWriter>();
    add<SqlWriter>();
    add<LatexWriter>();
    add<ClipboardWriter>();
    add<VCardWriter>();
    // Offered in number order, whatever the order of the lines above.
    std::sort(m_kinds.begin(), m_kinds.end(),
              [](const ExportKind& a, const ExportKind& b) { return a.kindNumber < b.kindNumber; });
}

const ExportRegistry& ExportRegistry::instance() {
    static const ExportRegistry registry;
    return registry;
}

QList<const ExportKind*> ExportRegistry::kinds() const {
    QList<const ExportKind*> out;
    for (const ExportKind& k : m_kinds)
        out << &k;
    return out;
}

const ExportKind* ExportRegistry::kind(ExportKindNumber number) const {
    for (const ExportKind& k : m_kinds)
        if (k.kindNumber == number)
            return &k;
    return nullptr;
}

const ExportKind* ExportRegistry::kind(int storedNumber) const {
    if (storedNumber < 0 || storedNumber >= kExportKindCount)
        return nullptr;
    return kind(ExportKindNumber(storedNumber));
}

const ExportKind* ExportRegistry::kindByName(const QString& name) const {
    for (const ExportKind& k : m_kinds)
        if (k.name.compare(name, Qt::CaseInsensitive) == 0)
            return &k;
    return nullptr;
}

QString ExportRegistry::captionOf(int storedNumber) {
    if (storedNumber < 0 || storedNumber >= kExportKindCount)
        return QString();
    return QString::fromLatin1(kCaptions[storedNumber]);
}

} // namespace ks
