#include "import/wizard/ImportWizardPage.h"

#include "import/wizard/WizardControls.h"

#include <QLabel>
#include <QVBoxLayout>

namespace ks {

ImportWizardPage::ImportWizardPage(const char* name, const QString& info, const char* infoName,
                                   QWidget* parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)) {
    setObjectName(QString::fromLatin1(name));
    m_layout->addWidget(WizardControls::infoLabel(info, infoName, this));
}

void ImportWizardPage::showSettings(const ImportSettings&) {}

void ImportWizardPage::takeSettings(ImportSettings&) const {}

void ImportWizardPage::applyAccess(const WizardAccess&) {}

} // namespace ks
