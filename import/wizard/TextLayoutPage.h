#pragma once

#include "import/wizard/ImportWizardPage.h"

class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

namespace ks {

// Step 3: how the text is laid out: delimited or fixed width, the field delimiter, the record
// separator and the text qualifier.
class TextLayoutPage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit TextLayoutPage(QWidget* parent = nullptr);

    void showSettings(const ImportSettings& settings) override;
    void takeSettings(ImportSettings& settings) const override;
    void applyAccess(const WizardAccess& access) override;
    // "Recognised: <layout>" when the file is one another address book wrote; hidden when empty.
    void showRecognisedLayout(const QString& layoutName);

private:
    // The delimiter buttons, by their id in the group.
    enum class DelimiterChoice { Tab, Semicolon, Comma, Space, None, Other };

    QGroupBox* buildDelimiterGroup();
    QLayout* buildSeparatorAndQualifier();
    QChar delimiter() const;

    QRadioButton* m_rbDelimited;
    QRadioButton* m_rbFixedWidth;
    QButtonGroup* m_delimiterGroup = nullptr;
    QLineEdit* m_edtOtherSymbol = nullptr;
    QLabel* m_lblRecordSeparator = nullptr;
    QComboBox* m_cmbRecordSeparator = nullptr;
    QLabel* m_lblTextQualifier = nullptr;
    QComboBox* m_cmbTextQualifier = nullptr;
    QLabel* m_lblRecognised = nullptr;
};

} // namespace ks
