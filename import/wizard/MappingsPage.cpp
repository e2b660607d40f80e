#include "import/wizard/MappingsPage.h"

#include "import/engine/ImportSettings.h"
#include "import/wizard/MappingDelegate.h"
#include "import/wizard/WizardControls.h"
#include "import/wizard/WizardPictures.h"
#include "store/engine/Dataset.h"

#include <QHeaderView>
#include <QRegularExpression>
#include <QSet>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ks {

namespace {

enum Column { NameColumn, CaptionColumn, SourceColumn, KeyColumn };

QTableWidgetItem* headerItem(const QString& text) {
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignCenter);
    return item;
}

// A source named after a field the way exports name it: XML attributes drop the blanks, dBase
// field names keep the first 10 characters.
bool namesField(const QString& source, const QString& field) {
    const QString bare = QString(field).remove(QLatin1Char(' '));
    return QString(source).remove(QLatin1Char(' ')).compare(bare, Qt::CaseInsensitive) == 0 ||
           (field.size() > 10 && source.compare(field.left(10), Qt::CaseInsensitive) == 0);
}

// The source a field is mapped to by "destination = source" lines; the last line for it wins.
QString mappedSource(const QStringList& mappings, const QString& field) {
    QString source;
    for (const QString& line : mappings) {
        const qsizetype eq = line.indexOf(QLatin1Char('='));
        const QString dest = (eq < 0 ? line : line.left(eq)).trimmed();
        if (dest.compare(field, Qt::CaseInsensitive) == 0)
            source = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
    }
    return source;
}

} // namespace

MappingsPage::MappingsPage(QWidget* parent)
    : ImportWizardPage(
          "tsMappings",
          QStringLiteral("If you want, you can define the field mappings. Set Mappings to specify the "
                         "correspondence between fields in the Source and fields in the Destination."),
          "lblMappingsInfo", parent) {
    QTableWidget* grid = m_grdMappings = WizardControls::named(new QTableWidget(0, 4, this), "grdMappings");
    grid->setHorizontalHeaderItem(NameColumn, headerItem(QString()));
    grid->setHorizontalHeaderItem(CaptionColumn, headerItem(QStringLiteral("Destination")));
    grid->setHorizontalHeaderItem(SourceColumn, headerItem(QStringLiteral("Source")));
    auto* keyHeader = headerItem(QString());
    keyHeader->setIcon(QIcon(WizardPictures::key()));
    keyHeader->setToolTip(QStringLiteral("Key"));
    grid->setHorizontalHeaderItem(KeyColumn, keyHeader);
    QFont bold = grid->horizontalHeader()->font();
    bold.setBold(true);
    grid->horizontalHeader()->setFont(bold);
    grid->setColumnHidden(NameColumn, true);
    grid->setColumnWidth(CaptionColumn, 140);
    grid->setColumnWidth(SourceColumn, 150);
    grid->setColumnWidth(KeyColumn, 30);
    grid->verticalHeader()->hide();
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                          QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    m_sourceDelegate = new MappingDelegate(grid);
    grid->setItemDelegateForColumn(SourceColumn, m_sourceDelegate);
    pageLayout()->addWidget(grid, 1);
}

void MappingsPage::setDestination(const EditableDataset* table, bool useDisplayNames, bool editable) {
    m_table = table;
    m_useDisplayNames = useDisplayNames;
    m_editable = editable;
}

QString MappingsPage::destinationCaption(int field) const {
    const FieldDef& def = m_table->fieldDef(field);
    return m_useDisplayNames ? def.displayName() : def.name;
}

void MappingsPage::showSettings(const ImportSettings& s) {
    m_noMappings = s.mappings.isEmpty();
    m_grdMappings->setRowCount(0);
    if (!m_table)
        return;
    // Key marks go to the fields named in the keys, exactly: a field named Phone is no key because
    // "Home Phone" is one.
    QStringList keys;
    for (const QString& k : s.datasetKeys.split(QLatin1Char(';')))
        if (!k.trimmed().isEmpty())
            keys << k.trimmed().toUpper();
    const Qt::ItemFlags sourceFlags =
        m_editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable : Qt::ItemIsEnabled;
    const Qt::ItemFlags keyFlags =
        m_editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable : Qt::ItemIsEnabled;
    m_grdMappings->setRowCount(m_table->fieldCount());
    for (int i = 0; i < m_table->fieldCount(); ++i) {
        const QString name = m_table->fieldDef(i).name;
        const QString source = mappedSource(s.mappings, name);
        auto* nameItem = new QTableWidgetItem(name);
        nameItem->setFlags(Qt::ItemIsEnabled);
        auto* captionItem = new QTableWidgetItem(destinationCaption(i));
        captionItem->setFlags(Qt::ItemIsEnabled);
        captionItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* sourceItem = new QTableWidgetItem(source);
        sourceItem->setFlags(sourceFlags);
        auto* keyItem = new QTableWidgetItem;
        keyItem->setFlags(keyFlags);
        keyItem->setCheckState(keys.contains(name.toUpper()) ? Qt::Checked : Qt::Unchecked);
        m_grdMappings->setItem(i, NameColumn, nameItem);
        m_grdMappings->setItem(i, CaptionColumn, captionItem);
        m_grdMappings->setItem(i, SourceColumn, sourceItem);
        m_grdMappings->setItem(i, KeyColumn, keyItem);
    }
}

void MappingsPage::takeSettings(ImportSettings& s) const {
    if (m_grdMappings->rowCount() == 0 && !m_table)
        return;
    QStringList mappings;
    QStringList keys;
    for (int r = 0; r < m_grdMappings->rowCount(); ++r) {
        const QString name = m_grdMappings->item(r, NameColumn)->text();
        mappings << name + QStringLiteral(" = ") + m_grdMappings->item(r, SourceColumn)->text().trimmed();
        if (m_grdMappings->item(r, KeyColumn)->checkState() == Qt::Checked)
            keys << name;
    }
    s.mappings = mappings;
    s.datasetKeys = keys.join(QLatin1Char(';'));
}

void MappingsPage::applyAccess(const WizardAccess& access) {
    WizardControls::restrict(access.mappings, m_grdMappings);
    m_grdMappings->setEnabled(true);
    if (access.mappings != ControlAccess::ReadWrite)
        m_grdMappings->setEditTriggers(QAbstractItemView::NoEditTriggers);
}

void MappingsPage::setSources(const QStringList& sources) {
    m_oldSources = m_sources;
    m_sources = sources;
    m_sourceDelegate->setSources(sources);
}

// "E-mail Address", "e-mail address" and "EmailAddress" are one title.
QString MappingsPage::titleKey(const QString& text) {
    QString key;
    for (QChar c : text)
        if (c.isLetterOrNumber())
            key += c.toCaseFolded();
    return key;
}

bool MappingsPage::matches(const QString& text, int field) const {
    const FieldDef& f = m_table->fieldDef(field);
    const QString t = titleKey(text);
    if (t.isEmpty())
        return false;
    if (t == titleKey(f.name) || t == titleKey(f.displayName()))
        return true;
    for (const QString& caption : m_captions.value(f.name))
        if (t == titleKey(caption))
            return true;
    return false;
}

int MappingsPage::fieldOfTitle(const QString& title) const {
    if (!m_table)
        return -1;
    for (int f = 0; f < m_table->fieldCount(); ++f)
        if (matches(title, f))
            return f;
    return -1;
}

void MappingsPage::setSourceTitles(const QHash<QString, QString>& titles) {
    m_sourceDelegate->setTitles(titles);
}

void MappingsPage::keepExistingSources() {
    static const QRegularExpression reference(QStringLiteral("^Field\\d+$"),
                                              QRegularExpression::CaseInsensitiveOption);
    for (int r = 0; r < m_grdMappings->rowCount(); ++r) {
        QTableWidgetItem* item = m_grdMappings->item(r, SourceColumn);
        const QString source = item->text().trimmed();
        // Typed text that names no column imports as itself and stays.
        if (!source.isEmpty() && !m_sources.contains(source, Qt::CaseInsensitive) &&
            (reference.match(source).hasMatch() || m_oldSources.contains(source, Qt::CaseInsensitive)))
            item->setText(QString());
    }
}

void MappingsPage::setPresets(const QStringList& presets) {
    for (int r = 0; r < m_grdMappings->rowCount(); ++r)
        m_grdMappings->item(r, SourceColumn)->setText(presets.value(r));
}

void MappingsPage::presetByHeader(const QStringList& header, bool headerSkipped) {
    const int rows = m_grdMappings->rowCount();
    bool byName = headerSkipped;
    for (int r = 0; r < rows && !byName; ++r)
        for (const QString& h : header)
            byName = byName || matches(h, r);
    const int columns = int(m_sources.size()) - 1;
    QStringList presets(rows);
    QSet<int> taken; // each column feeds one field
    for (int r = 0; r < rows; ++r) {
        if (byName) {
            for (int k = 0; k < header.size(); ++k)
                if (!taken.contains(k) && matches(header.at(k), r)) {
                    presets[r] = QStringLiteral("Field%1").arg(k + 1);
                    taken.insert(k);
                    break;
                }
        } else if (r < columns) {
            presets[r] = QStringLiteral("Field%1").arg(r + 1);
        }
    }
    setPresets(presets);
}

void MappingsPage::presetInOrder() {
    // Without breaks the whole line goes to the first field; with them, one range per field.
    QStringList presets(m_grdMappings->rowCount());
    for (int r = 0; r < presets.size() && r + 1 < m_sources.size(); ++r)
        presets[r] = m_sources.at(r + 1);
    setPresets(presets);
}

void MappingsPage::presetByName() {
    QStringList presets(m_grdMappings->rowCount());
    for (int r = 0; r < presets.size(); ++r) {
        const QString field = m_table->fieldDef(r).name;
        for (const QString& s : std::as_const(m_sources))
            if (!s.isEmpty() && s.compare(field, Qt::CaseInsensitive) == 0) {
                presets[r] = s;
                break;
            }
        for (const QString& s : std::as_const(m_sources))
            if (presets.at(r).isEmpty() && !s.isEmpty() && namesField(s, field))
                presets[r] = s;
    }
    setPresets(presets);
}

void MappingsPage::presetFromLines(const QStringList& mappings) {
    QStringList presets(m_grdMappings->rowCount());
    for (int r = 0; r < presets.size(); ++r)
        presets[r] = mappedSource(mappings, m_table->fieldDef(r).name);
    setPresets(presets);
}

bool MappingsPage::hasKeyMark() const {
    for (int r = 0; r < m_grdMappings->rowCount(); ++r)
        if (m_grdMappings->item(r, KeyColumn)->checkState() == Qt::Checked)
            return true;
    return false;
}

QList<MappingsPage::MappedField> MappingsPage::mappedFields() const {
    QList<MappedField> out;
    for (int r = 0; r < m_grdMappings->rowCount(); ++r) {
        const QString source = m_grdMappings->item(r, SourceColumn)->text().trimmed();
        if (!source.isEmpty())
            out << MappedField{m_grdMappings->item(r, CaptionColumn)->text(), source};
    }
    return out;
}

} // namespace ks
