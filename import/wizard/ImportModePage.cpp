#include "import/wizard/ImportModePage.h"

#include "import/engine/ImportSettings.h"
#include "import/wizard/WizardControls.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ks {

namespace {

// By mode number.
const char* const kModeNames[] = {"rbAppend", "rbUpdate", "rbAppendUpdate", "rbDelete", "rbCopy"};
const char* const kModeCaptions[] = {
    "Append: add records to the destination table",
    "Update: update record in destination with matching record from source",
    "Append/Update: if record exists in destination, update it. Otherwise, add it",
    "Delete: delete records in destination that match records in source",
    "Copy: delete all records in destination, repopulate from the source"};

} // namespace

ImportModePage::ImportModePage(QWidget* parent)
    : ImportWizardPage(
          "tsMode",
          QStringLiteral("We've gathered all the information the wizard needed to import your data. "
                         "Please select a desired import mode."),
          "lblModeInfo", parent) {
    auto* group =
        WizardControls::named(new QGroupBox(QStringLiteral(" Import mode "), this), "grpImportMode");
    auto* g = new QVBoxLayout(group);
    m_modeGroup = new QButtonGroup(group);
    for (int i = int(ImportMode::Append); i <= int(ImportMode::Copy); ++i) {
        auto* rb = WizardControls::named(new QRadioButton(QString::fromLatin1(kModeCaptions[i]), group),
                                         kModeNames[i]);
        m_modeGroup->addButton(rb, i);
        g->addWidget(rb);
    }
    pageLayout()->addWidget(group);
    pageLayout()->addStretch();
}

void ImportModePage::showSettings(const ImportSettings& settings) {
    if (QAbstractButton* mode = m_modeGroup->button(int(settings.mode)))
        mode->setChecked(true);
}

void ImportModePage::takeSettings(ImportSettings& settings) const {
    if (m_modeGroup->checkedId() >= 0)
        settings.mode = ImportMode(m_modeGroup->checkedId());
}

void ImportModePage::applyAccess(const WizardAccess& access) {
    QList<QWidget*> modes;
    for (int i = int(ImportMode::Update); i <= int(ImportMode::Copy); ++i)
        modes << m_modeGroup->button(i);
    WizardControls::restrict(access.mode, m_modeGroup->button(int(ImportMode::Append)), {}, modes);
}

void ImportModePage::updateChoices(bool hasKey, ControlAccess access) {
    const bool changeable = access == ControlAccess::ReadWrite;
    for (ImportMode mode : {ImportMode::Update, ImportMode::AppendUpdate, ImportMode::Delete})
        m_modeGroup->button(int(mode))->setEnabled(hasKey && changeable);
}

} // namespace ks
