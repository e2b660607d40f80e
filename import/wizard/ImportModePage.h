#pragma once

#include "import/wizard/ImportWizardPage.h"
#include "import/wizard/WizardAccess.h"

class QButtonGroup;

namespace ks {

// Step 8: what the import does with each row.
class ImportModePage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit ImportModePage(QWidget* parent = nullptr);

    void showSettings(const ImportSettings& settings) override;
    void takeSettings(ImportSettings& settings) const override;
    void applyAccess(const WizardAccess& access) override;

    // The keyed modes need a key to find existing rows by.
    void updateChoices(bool hasKey, ControlAccess access);

private:
    QButtonGroup* m_modeGroup;
};

} // namespace ks
