#include "import/wizard/ImportWizardDialog.h"

#include "common/Prompt.h"
#include "import/wizard/SpecificationsDialog.h"
#include "import/engine/ImportValueFormats.h"
#include "import/wizard/ColumnBreakEditor.h"
#include "import/wizard/ImportWizardController.h"
#include "import/wizard/MappingDelegate.h"
#include "import/wizard/WizardPictures.h"
#include "store/engine/Dataset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ks {

namespace {

// Shows, hides or locks a control by its restriction; `followers` take its visibility and, when
// `lockFollowers`, its changeability too.
void restrict(TImportRestriction r, QWidget* leader, const QList<QWidget*>& followers = {},
              const QList<QWidget*>& lockedFollowers = {}) {
    auto lock = [r](QWidget* w) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setReadOnly(r != irReadWrite);
        else if (auto* table = qobject_cast<QTableWidget*>(w))
            table->setEditTriggers(r == irReadWrite ? table->editTriggers()
                                                    : QAbstractItemView::NoEditTriggers);
        else
            w->setEnabled(r == irReadWrite);
    };
    for (QWidget* w : QList<QWidget*>{leader} + followers + lockedFollowers)
        w->setProperty("kestrumHidden", r == irDisabled);
    lock(leader);
    for (QWidget* w : lockedFollowers)
        lock(w);
    for (QWidget* w : QList<QWidget*>{leader} + followers + lockedFollowers)
        w->setVisible(r != irDisabled);
}

bool hiddenByAccess(const QWidget* w) {
    return w->property("kestrumHidden").toBool();
}

} // namespace

ImportWizardDialog::ImportWizardDialog(ImportWizardController& component, QWidget* parent)
    : QDialog(parent), m_component(component) {
    setObjectName(QStringLiteral("frmImportWizard"));
    setWindowTitle(component.title().isEmpty() ? QStringLiteral("Import Wizard") : component.title());
    buildPages();
    setMinimumSize(492, 286);
    resize(sizeHint().expandedTo(minimumSize()));
}

ImportWizardDialog::~ImportWizardDialog() = default;

// --- Filling and taking the settings -----------------------------------------------------------

void ImportWizardDialog::fillFromComponent() {
    const ImportWizardController& c = m_component;
    {
        const QSignalBlocker block(m_lstTableType);
        m_lstTableType->clear();
        int select = 0;
        for (const ImportFormat* f : ImportRegistry::instance().formats()) {
            if (!c.formats().count(f->type))
                continue;
            auto* item = new QListWidgetItem(f->caption, m_lstTableType);
            item->setData(Qt::UserRole, int(f->type));
            if (f->type == c.tableType())
                select = m_lstTableType->count() - 1;
        }
        m_lstTableType->setCurrentRow(m_lstTableType->count() ? select : -1);
        m_shownType = selectedType();
    }
    m_edtSourceFileName->setText(c.sourceFileName());

    switch (c.recordSeparator()) {
    case rsCRLF:
        m_cmbRecordSeparator->setCurrentIndex(0);
        break;
    case rsCR:
        m_cmbRecordSeparator->setCurrentIndex(1);
        break;
    case rsLF:
        m_cmbRecordSeparator->setCurrentIndex(2);
        break;
    case rsCustom:
        m_cmbRecordSeparator->setEditText(c.recordSeparatorCustom());
        break;
    }
    switch (c.textQualifier()) {
    case tqNone:
        m_cmbTextQualifier->setCurrentIndex(0);
        break;
    case tqQuot:
        m_cmbTextQualifier->setCurrentIndex(1);
        break;
    case tqApos:
        m_cmbTextQualifier->setCurrentIndex(2);
        break;
    case tqCustom:
        m_cmbTextQualifier->setEditText(QString(c.textQualifierCustom()));
        break;
    }
    int choice = dcOther;
    switch (c.fieldDelimiter()) {
    case fdTab:
        choice = dcTab;
        break;
    case fdSemicolon:
        choice = dcSemicolon;
        break;
    case fdComma:
        choice = dcComma;
        break;
    case fdSpace:
        choice = dcSpace;
        break;
    case fdNone:
        choice = dcNone;
        break;
    case fdCustom:
        choice = dcOther;
        break;
    }
    m_edtOtherSymbol->setText(choice == dcOther ? QString(c.fieldDelimiterCustom()) : QString());
    m_delimiterGroup->button(choice)->setChecked(true);
    (c.fixed() ? m_rbFixedWidth : m_rbDelimited)->setChecked(true);

    m_edtFirstRow->setText(QString::number(c.rowFirst()));
    m_edtLastRow->setText(c.rowLast() == kRowLastDefault ? QString() : QString::number(c.rowLast()));

    const ImportValueFormats& f = c.dataFormats();
    m_cmbDateOrder->setCurrentIndex(f.dateOrder);
    m_edtDateSeparator->setText(QString(f.dateSeparator));
    m_edtTimeSeparator->setText(QString(f.timeSeparator));
    m_edtDecimalSeparator->setText(QString(f.decimalSeparator));
    m_chkFourDigitYear->setChecked(f.fourDigitYear);
    m_chkLeadingZeros->setChecked(f.leadingZerosInDate);
    if (QAbstractButton* mode = m_modeGroup->button(c.mode()))
        mode->setChecked(true);

    m_noMappings = c.mappings().isEmpty();
    fillMappingGrid();
    applyUserAccess();
    m_sourceChanged = true;
}

QString ImportWizardDialog::destinationCaption(int field) const {
    const FieldDef& def = m_component.dataSet()->fieldDef(field);
    return m_component.useDisplayNames() ? def.displayName() : def.name;
}

void ImportWizardDialog::fillMappingGrid() {
    const ImportWizardController& c = m_component;
    EditableDataset* ds = c.dataSet();
    m_grdMappings->setRowCount(0);
    if (!ds)
        return;
    // Key marks go to the fields named in the keys, exactly: a field named Phone is no key because
    // "Home Phone" is one.
    QStringList keys;
    for (const QString& k : c.datasetKeys().split(QLatin1Char(';')))
        if (!k.trimmed().isEmpty())
            keys << k.trimmed().toUpper();
    const bool editable = c.userAccess().fieldMapping == irReadWrite;
    m_grdMappings->setRowCount(ds->fieldCount());
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const QString name = ds->fieldDef(i).name;
        QString source;
        for (const QString& line : c.mappings()) { // the last line for the field wins
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            const QString dest = (eq < 0 ? line : line.left(eq)).trimmed();
            if (dest.compare(name, Qt::CaseInsensitive) == 0)
                source = eq < 0 ? QString() : line.mid(eq + 1).trimmed();
        }
        auto* nameItem = new QTableWidgetItem(name);
        nameItem->setFlags(Qt::ItemIsEnabled);
        auto* destItem = new QTableWidgetItem(destinationCaption(i));
        destItem->setFlags(Qt::ItemIsEnabled);
        destItem->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        auto* sourceItem = new QTableWidgetItem(source);
        sourceItem->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable
                                      : Qt::ItemIsEnabled);
        auto* keyItem = new QTableWidgetItem;
        keyItem->setFlags(editable ? Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable
                                   : Qt::ItemIsEnabled);
        keyItem->setCheckState(keys.contains(name.toUpper()) ? Qt::Checked : Qt::Unchecked);
        m_grdMappings->setItem(i, 0, nameItem);
        m_grdMappings->setItem(i, 1, destItem);
        m_grdMappings->setItem(i, 2, sourceItem);
        m_grdMappings->setItem(i, 3, keyItem);
    }
}

void ImportWizardDialog::takeSettings() {
    ImportWizardController& c = m_component;
    c.setTableType(selectedType());
    c.setSourceFileName(m_edtSourceFileName->text().trimmed());
    c.setRecordSeparatorCustom(recordSeparatorFromPage());
    c.setTextQualifierCustom(qualifierFromPage());
    c.setFieldDelimiterCustom(delimiterFromPage());
    c.setFixed(m_rbFixedWidth->isChecked());
    c.setRowFirst(firstRowFromPage());
    c.setRowLast(lastRowFromPage());

    QStringList mappings;
    QStringList keys;
    for (int r = 0; r < m_grdMappings->rowCount(); ++r) {
        const QString name = m_grdMappings->item(r, 0)->text();
        mappings << name + QStringLiteral(" = ") + m_grdMappings->item(r, 2)->text().trimmed();
        if (m_grdMappings->item(r, 3)->checkState() == Qt::Checked)
            keys << name;
    }
    if (m_grdMappings->rowCount() > 0 || c.dataSet()) {
        c.setMappings(mappings);
        c.setDatasetKeys(keys.join(QLatin1Char(';')));
    }

    ImportValueFormats& f = c.dataFormats();
    f.dateOrder = TDateOrder(qMax(0, m_cmbDateOrder->currentIndex()));
    auto firstChar = [](const QLineEdit* e, QChar system) {
        return e->text().isEmpty() ? system : e->text().at(0);
    };
    f.dateSeparator = firstChar(m_edtDateSeparator, ImportValueFormats::systemDateSeparator());
    f.timeSeparator = firstChar(m_edtTimeSeparator, ImportValueFormats::systemTimeSeparator());
    f.decimalSeparator = firstChar(m_edtDecimalSeparator, ImportValueFormats::systemDecimalSeparator());
    f.fourDigitYear = m_chkFourDigitYear->isChecked();
    f.leadingZerosInDate = m_chkLeadingZeros->isChecked();
    if (m_modeGroup->checkedId() >= 0)
        c.setMode(TImportMode(m_modeGroup->checkedId()));
}

QString ImportWizardDialog::recordSeparatorFromPage() const {
    const QString text = m_cmbRecordSeparator->currentText();
    if (text == QLatin1String("CRLF"))
        return QStringLiteral("\r\n");
    if (text == QLatin1String("CR"))
        return QStringLiteral("\r");
    if (text == QLatin1String("LF"))
        return QStringLiteral("\n");
    return text;
}

QChar ImportWizardDialog::qualifierFromPage() const {
    const QString text = m_cmbTextQualifier->currentText();
    if (text.isEmpty() || text == QLatin1String("none"))
        return QChar(0);
    return text.at(0);
}

QChar ImportWizardDialog::delimiterFromPage() const {
    static const QChar chars[] = {QLatin1Char('\t'), QLatin1Char(';'), QLatin1Char(','), QLatin1Char(' '),
                                  QChar(0)};
    const int id = m_delimiterGroup->checkedId();
    if (id >= dcTab && id <= dcNone)
        return chars[id];
    return m_edtOtherSymbol->text().isEmpty() ? QChar(0) : m_edtOtherSymbol->text().at(0);
}

int ImportWizardDialog::firstRowFromPage() const {
    bool ok = false;
    const int n = m_edtFirstRow->text().trimmed().toInt(&ok);
    return ok ? n : 1;
}

int ImportWizardDialog::lastRowFromPage() const {
    bool ok = false;
    const int n = m_edtLastRow->text().trimmed().toInt(&ok);
    return ok ? n : kRowLastDefault;
}

TextLayout ImportWizardDialog::layoutFromPage() const {
    TextLayout l;
    l.separators = recordSeparatorFromPage();
    l.qualifier = isFixed() ? QChar(0) : qualifierFromPage();
    l.delimiter = isFixed() ? QChar(0) : delimiterFromPage();
    return l;
}

const ImportFormat* ImportWizardDialog::selectedFormat() const {
    return ImportRegistry::instance().format(selectedType());
}

TTableType ImportWizardDialog::selectedType() const {
    const QListWidgetItem* item = m_lstTableType->currentItem();
    return item ? TTableType(item->data(Qt::UserRole).toInt()) : m_component.tableType();
}

bool ImportWizardDialog::isText() const {
    const ImportFormat* f = selectedFormat();
    return f && f->family == ImportFamily::Text;
}

bool ImportWizardDialog::isFixed() const {
    return m_rbFixedWidth->isChecked();
}

void ImportWizardDialog::applyUserAccess() {
    const WizardAccess& a = m_component.userAccess();
    m_btnSpecifications->setVisible(a.specification);
    restrict(a.tableType, m_lstTableType);
    restrict(a.sourceFileName, m_edtSourceFileName, {m_lblSourceFileName}, {m_btnBrowse});
    restrict(a.textType, m_rbDelimited, {}, {m_rbFixedWidth});
    QList<QWidget*> otherDelimiters;
    for (int i = dcSemicolon; i <= dcOther; ++i)
        otherDelimiters << m_delimiterGroup->button(i);
    restrict(a.fieldDelimiter, m_delimiterGroup->button(dcTab), {}, otherDelimiters << m_edtOtherSymbol);
    restrict(a.textQualifier, m_cmbTextQualifier, {m_lblTextQualifier});
    restrict(a.recordSeparator, m_cmbRecordSeparator, {m_lblRecordSeparator});
    restrict(a.firstRow, m_edtFirstRow, {m_lblFirstRow});
    restrict(a.lastRow, m_edtLastRow, {m_lblLastRow});
    restrict(a.fieldAdjustment, m_pbBreaks, {m_sbBreaksHorz, m_sbBreaksVert}, {m_grdDelimitedPreview});
    m_pbBreaks->setReadOnly(a.fieldAdjustment != irReadWrite);
    m_pbBreaks->setEnabled(true); // read-only still scrolls and shows
    m_grdDelimitedPreview->setEnabled(a.fieldAdjustment != irDisabled);
    restrict(a.fieldMapping, m_grdMappings);
    m_grdMappings->setEnabled(true);
    if (a.fieldMapping != irReadWrite)
        m_grdMappings->setEditTriggers(QAbstractItemView::NoEditTriggers);
    restrict(a.previewData, m_grdPreview);
    m_grdPreview->setEnabled(true);
    QList<QWidget*> modes;
    for (int i = imUpdate; i <= imCopy; ++i)
        modes << m_modeGroup->button(i);
    restrict(a.importMode, m_modeGroup->button(imAppend), {}, modes);
}

// --- Navigation ---------------------------------------------------------------------------------

QList<int> ImportWizardDialog::stepsOfFormat() const {
    const ImportFormat* f = selectedFormat();
    switch (f ? f->family : ImportFamily::Text) {
    case ImportFamily::Text:
        return {1, 2, 3, 4, 5, 6, 7, 8};
    case ImportFamily::Columns:
        return {1, 2, 4, 6, 7, 8};
    case ImportFamily::Table:
        return {1, 2, 6, 7, 8};
    }
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

void ImportWizardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_sourceChanged = true;
    showStep();
}

void ImportWizardDialog::showStep() {
    m_pgSteps->setCurrentIndex(m_step - 1);
    m_lblStep->setText(QStringLiteral("Step %1 of %2  ").arg(m_step).arg(kSteps));
    m_btnBack->setEnabled(m_step >= 2);
    m_btnNext->setEnabled(m_step <= kSteps - 1);
    m_btnExecute->setText(m_step == kSteps ? QStringLiteral("Execute") : QStringLiteral("&Cancel"));
    if (m_step == kSteps)
        updateModeChoices();
}

void ImportWizardDialog::goToStep(int step) {
    m_step = qBound(1, step, int(kSteps));
    showStep();
}

void ImportWizardDialog::onNextClicked() {
    if (m_step == 1) {
        const ImportFormat* f = selectedFormat();
        if (f && !f->canRead()) {
            Prompt::current().message(ImportRegistry::cannotReadText(*f), Prompt::Buttons::Ok,
                                      Prompt::Icon::Warning);
            return;
        }
    }
    if (m_step == 2) {
        const QString file = m_edtSourceFileName->text().trimmed();
        if (file.isEmpty()) {
            Prompt::current().message(QStringLiteral("Property File Name wasn't specified."),
                                      Prompt::Buttons::Ok, Prompt::Icon::Error);
            return;
        }
        if (!QFileInfo(file).isFile()) {
            Prompt::current().message(
                QStringLiteral("The file %1 doesn't exist.").arg(QDir::toNativeSeparators(file)),
                Prompt::Buttons::Ok, Prompt::Icon::Error);
            return;
        }
    }
    const QList<int> steps = stepsOfFormat();
    for (int s : steps)
        if (s > m_step) {
            enterStep(s, true);
            return;
        }
}

void ImportWizardDialog::onBackClicked() {
    const QList<int> steps = stepsOfFormat();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < m_step) {
            enterStep(*it, false);
            return;
        }
}

void ImportWizardDialog::enterStep(int step, bool forward) {
    if (forward) {
        if (step == 5 && isText() && m_sourceChanged)
            readPreview();
        else if (step == 6)
            prepareMappings();
        else if (step == 7)
            fillPreview();
    }
    m_step = step;
    showStep();
}

void ImportWizardDialog::onExecuteClicked() {
    if (m_step == kSteps) {
        m_complete = true;
        accept();
        return;
    }
    reject();
}

void ImportWizardDialog::reject() {
    if (!m_complete) {
        if (!Prompt::current().askYesNo(
                QStringLiteral("Wizard is not complete. If you quit the Wizard now, the new "
                               "import will not be finished. Abort wizard?")))
            return;
        m_abandoned = true;
    }
    QDialog::reject();
}

void ImportWizardDialog::onTableTypeChanged() {
    m_sourceChanged = true;
    const ImportFormat* f = selectedFormat();
    if (!f || f->type == m_shownType)
        return;
    m_shownType = f->type;
    // A file name keeps its extension when the new format reads files like it (a .csv stays .csv
    // for text); otherwise it takes the format's own.
    const QString name = m_edtSourceFileName->text();
    if (!name.isEmpty()) {
        const QFileInfo fi(name);
        const QString suffix = QStringLiteral("*.") + fi.suffix().toUpper();
        if (fi.suffix().isEmpty() || !f->filter.toUpper().contains(suffix)) {
            const QString base =
                fi.suffix().isEmpty() ? name : name.left(name.size() - fi.suffix().size() - 1);
            m_edtSourceFileName->setText(base + f->extension);
        }
    }
}

void ImportWizardDialog::onBrowseClicked() {
    const ImportFormat* f = selectedFormat();
    const QString file = Prompt::current().openFileName(QStringLiteral("Select a file for data importing"),
                                                        m_edtSourceFileName->text(),
                                                        f ? f->filter : ImportJob::allFilesFilter());
    if (!file.isEmpty())
        m_edtSourceFileName->setText(file);
}

void ImportWizardDialog::onSpecificationsClicked() {
    SpecificationsDialog specs(
        m_component, [this] { return m_component.specifications(); }, this);
    specs.beforeSave = [this] { takeSettings(); };
    specs.afterLoad = [this] {
        // A specification never changes the format: keep the one chosen here.
        m_component.setTableType(selectedType());
        fillFromComponent();
        goToStep(kSteps);
    };
    specs.exec();
}

void ImportWizardDialog::updateBreaksPage() {
    const bool fixed = isFixed();
    m_grdDelimitedPreview->setVisible(!fixed && !hiddenByAccess(m_grdDelimitedPreview));
    m_pnlBreaks->setVisible(fixed);
    for (QWidget* w : {static_cast<QWidget*>(m_pbBreaks), static_cast<QWidget*>(m_sbBreaksHorz),
                       static_cast<QWidget*>(m_sbBreaksVert)})
        w->setVisible(!hiddenByAccess(w));
}

void ImportWizardDialog::breaksChanged() {
    m_breaksChanged = true;
    m_presetPending = true;
}

} // namespace ks
