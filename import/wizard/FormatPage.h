#pragma once

#include "import/engine/ImportTypes.h"
#include "import/wizard/ImportWizardPage.h"

class QGroupBox;
class QListWidget;

namespace ks {

// Step 1: the source format, from those the wizard offers.
class FormatPage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit FormatPage(QWidget* parent = nullptr);

    // Lists the offered formats (in the registry's order) with `selected` chosen.
    void showFormats(const SourceFormats& offered, SourceFormat selected);
    // The chosen format; the one last shown when the list has none chosen.
    SourceFormat selectedFormat() const;
    void applyAccess(const WizardAccess& access) override;

signals:
    // Another format was chosen than the one shown before.
    void formatChanged();

private:
    void onCurrentRowChanged();

    QGroupBox* m_group;
    QListWidget* m_list;
    SourceFormat m_shown = SourceFormat::Text;
};

} // namespace ks
