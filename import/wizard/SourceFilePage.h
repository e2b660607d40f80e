#pragma once

#include "import/wizard/ImportWizardPage.h"

class QLabel;
class QLineEdit;
class QPushButton;

namespace ks {

struct ImportFormat;

// Step 2: the file to import.
class SourceFilePage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit SourceFilePage(QWidget* parent = nullptr);

    void showSettings(const ImportSettings& settings) override;
    void takeSettings(ImportSettings& settings) const override;
    void applyAccess(const WizardAccess& access) override;

    // The browse filter for a format: all its kinds of file in the first entry.
    static QString browseFilter(const ImportFormat* format);
    // The format browsing looks for (nullptr: any file).
    void setFormat(const ImportFormat* format) { m_format = format; }
    // A file name keeps its extension when the format reads files like it (a .csv stays .csv for
    // text); otherwise it takes the format's own.
    void adaptFileName(const ImportFormat& format);
    // Whether a file is named and there; says what is wrong when not.
    bool checkFile() const;

private:
    void onBrowseClicked();

    const ImportFormat* m_format = nullptr;
    QLabel* m_label;
    QLineEdit* m_edit;
    QPushButton* m_browse;
};

} // namespace ks
