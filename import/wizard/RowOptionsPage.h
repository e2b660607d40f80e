#pragma once

#include "import/wizard/ImportWizardPage.h"

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;

namespace ks {

// Step 4: the rows to import and how dates, times and numbers are written.
class RowOptionsPage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit RowOptionsPage(QWidget* parent = nullptr);

    void showSettings(const ImportSettings& settings) override;
    void takeSettings(ImportSettings& settings) const override;
    void applyAccess(const WizardAccess& access) override;

private:
    QGroupBox* buildValueFormats();

    QLabel* m_lblFirstRow;
    QLineEdit* m_edtFirstRow;
    QLabel* m_lblLastRow;
    QLineEdit* m_edtLastRow;
    QComboBox* m_cmbDateOrder = nullptr;
    QLineEdit* m_edtDateSeparator = nullptr;
    QLineEdit* m_edtTimeSeparator = nullptr;
    QCheckBox* m_chkFourDigitYear = nullptr;
    QCheckBox* m_chkLeadingZeros = nullptr;
    QLineEdit* m_edtDecimalSeparator = nullptr;
};

} // namespace ks
