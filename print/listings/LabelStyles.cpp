#include "print/listings/LabelStyles.h"

#include "print/engine/LayoutFile.h"
#include "print/listings/AddressBlock.h"
#include "print/listings/TemplateFolder.h"
#include "store/ContactSchema.h"
#include "store/engine/Dataset.h"

#include <QDir>
#include <QHash>

namespace ks::LabelStyles {

namespace {

QStringList layoutFiles() {
    QDir dir(folder());
    QStringList files;
    // By name, ignoring case, as a desktop file listing shows them (a raw Linux directory listing
    // comes in hash order); the extension in any case.
    const auto sort = QDir::SortFlags(QDir::Name | QDir::IgnoreCase | QDir::LocaleAware);
    for (const QString& name : dir.entryList(QDir::Files | QDir::Hidden | QDir::System, sort))
        if (name.size() > 4 && name.endsWith(QStringLiteral(".rtm"), Qt::CaseInsensitive))
            files << name;
    return files;
}

class LabelSource : public DatasetReportSource {
public:
    using DatasetReportSource::DatasetReportSource;
    bool composesDetail() const override { return true; }
    void composeDetail(QVector<ReportElement>& elements, TextMeasure&) override {
        if (m_memo < 0 || m_memo >= elements.size() || elements.at(m_memo).name != MemoName) {
            m_memo = -1;
            for (int i = 0; i < elements.size(); ++i)
                if (elements.at(i).name == MemoName)
                    m_memo = i;
        }
        if (m_memo < 0)
            return;
        const QStringList lines = addressBlock([this](const QString& field) { return textOf(field); });
        elements[m_memo].text = lines.join(QLatin1Char('\n'));
        elements[m_memo].field.clear();
    }

private:
    int m_memo = -1;
};

} // namespace

QString folder() {
    return templateFolder(QStringLiteral("Labels"));
}

QStringList list() {
    QStringList styles;
    for (const QString& file : layoutFiles())
        styles << file.left(file.size() - 4);
    return styles;
}

QString fileOf(const QString& style) {
    for (const QString& file : layoutFiles())
        if (file.left(file.size() - 4) == style)
            return QDir(folder()).filePath(file);
    return QDir(folder()).filePath(style + QStringLiteral(".rtm"));
}

bool isLabelLayout(const ReportLayout& layout) {
    for (const ReportElement& e : layout.detail.elements)
        if (e.name == MemoName && e.kind == ElementKind::Memo)
            return true;
    return false;
}

bool load(const QString& style, ReportLayout& layout, QString* error) {
    const QString file = fileOf(style);
    if (!LayoutFile::load(file, layout, error))
        return false;
    if (!isLabelLayout(layout)) {
        if (error)
            *error =
                QStringLiteral("Cannot load the layout file \"%1\": it is no label style (its detail band "
                               "has no memo \"%2\").")
                    .arg(QDir::toNativeSeparators(file), MemoName);
        return false;
    }
    return true;
}

std::unique_ptr<ReportSource> source(Dataset& dataset) {
    return std::make_unique<LabelSource>(dataset);
}

} // namespace ks::LabelStyles
