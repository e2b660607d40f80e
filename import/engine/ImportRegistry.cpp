#include "import/engine/ImportRegistry.h"

#include "import/engine/DBaseTableReader.h"
#include "import/engine/HtmlTableReader.h"
#include "import/engine/ImportError.h"
#include "import/engine/ParadoxTableReader.h"
#include "import/engine/TextFileReader.h"
#include "import/engine/VCardReader.h"
#include "import/engine/XmlPacketReader.h"

namespace ks {

SourceFormats allSourceFormats() {
    return {SourceFormat::Paradox,    SourceFormat::DBase, SourceFormat::Text,
            SourceFormat::Html,       SourceFormat::Excel, SourceFormat::Lotus,
            SourceFormat::QuattroPro, SourceFormat::Xml,   SourceFormat::VCard};
}

namespace {
ImportFormat make(SourceFormat type, const char* name, const char* caption, const char* noun,
                  ImportFamily family, const char* extension, const QString& filter = QString()) {
    ImportFormat f;
    f.type = type;
    f.name = QString::fromLatin1(name);
    f.caption = QString::fromLatin1(caption);
    f.noun = QString::fromLatin1(noun);
    f.family = family;
    f.extension = QString::fromLatin1(extension);
    // Formats without a filter of their own: the caption, "|*", the extension, and all files.
    f.filter = filter.isEmpty() ? f.caption + QStringLiteral("|*") + f.extension + QLatin1Char('|') +
                                      ImportRegistry::allFilesFilter()
                                : filter;
    return f;
}
} // namespace

ImportRegistry::ImportRegistry() {
    const QString all = allFilesFilter();
    m_formats = {
        make(SourceFormat::Paradox, "paradox", "Paradox file (*.db)", "Paradox tables", ImportFamily::Table,
             ".DB"),
        make(SourceFormat::DBase, "dbase", "DBase file (*.dbf)", "dBase tables", ImportFamily::Table, ".DBF"),
        make(SourceFormat::Text, "text", "Text file (*.txt)", "text files", ImportFamily::Text, ".TXT",
             QStringLiteral(
                 "Text file (*.txt)|*.TXT|Comma-delimited file (*.csv)|*.CSV|Data file (*.dat)|*.DAT|"
                 "Text file (*.prn)|*.PRN|Tabular file (*.tab)|*.TAB|ASCII file (*.asc)|*.ASC|") +
                 all),
        make(SourceFormat::Html, "html", "HTML file (*.htm;*.html)", "HTML files", ImportFamily::Columns,
             ".HTML", QStringLiteral("HTML file (*.htm;*.html)|*.HTM;*.HTML|") + all),
        make(SourceFormat::Excel, "xls", "Excel file (*.xls)", "Excel files", ImportFamily::Table, ".XLS"),
        make(SourceFormat::Lotus, "wks", "Lotus 1-2-3 file (*.wk1)", "Lotus 1-2-3 files", ImportFamily::Table,
             ".WK1"),
        make(SourceFormat::QuattroPro, "quattro", "QuattroPro file (*.wq1)", "QuattroPro files",
             ImportFamily::Table, ".WQ1"),
        make(SourceFormat::Xml, "xml", "XML file (*.xml)", "XML files", ImportFamily::Columns, ".XML",
             QStringLiteral("XML file (*.xml)|*.XML|") + all),
        make(SourceFormat::VCard, "vcard", "vCard file (*.vcf;*.vcard)", "vCard files", ImportFamily::Columns,
             ".VCF", QStringLiteral("vCard file (*.vcf;*.vcard)|*.VCF;*.VCARD|") + all),
    };
    // The readers there are.
    addReader<TextFileReader>(SourceFormat::Text);
    addReader<HtmlTableReader>(SourceFormat::Html);
    addReader<XmlPacketReader>(SourceFormat::Xml);
    addReader<ParadoxTableReader>(SourceFormat::Paradox);
    addReader<DBaseTableReader>(SourceFormat::DBase);
    addReader<VCardReader>(SourceFormat::VCard);
}

template <typename Reader> void ImportRegistry::addReader(SourceFormat type) {
    for (ImportFormat& f : m_formats)
        if (f.type == type) {
            f.probe = &Reader::canRead;
            f.newReader = [] { return std::unique_ptr<SourceReader>(std::make_unique<Reader>()); };
            if constexpr (requires { Reader::presetMappings(); })
                f.presetMappings = Reader::presetMappings();
        }
}

ImportRegistry& ImportRegistry::instance() {
    static ImportRegistry registry;
    return registry;
}

QString ImportRegistry::allFilesFilter() {
    return QStringLiteral("All files (*.*)|*.*");
}

QList<const ImportFormat*> ImportRegistry::formats() const {
    QList<const ImportFormat*> out;
    for (const ImportFormat& f : m_formats)
        out << &f;
    return out;
}

const ImportFormat* ImportRegistry::format(SourceFormat type) const {
    for (const ImportFormat& f : m_formats)
        if (f.type == type)
            return &f;
    return nullptr;
}

const ImportFormat* ImportRegistry::formatByName(const QString& name) const {
    for (const ImportFormat& f : m_formats)
        if (f.name.compare(name, Qt::CaseInsensitive) == 0)
            return &f;
    return nullptr;
}

QString ImportRegistry::cannotReadText(const ImportFormat& format) {
    return QStringLiteral("Importing %1 is not available yet. Please choose another format.")
        .arg(format.noun);
}

std::unique_ptr<SourceReader> ImportRegistry::createReader(SourceFormat type) const {
    const ImportFormat* f = format(type);
    if (!f)
        throw ImportError(QStringLiteral("Unknown import format %1.").arg(int(type)));
    if (!f->hasReader())
        throw ImportError(cannotReadText(*f));
    return f->newReader();
}

} // namespace ks
