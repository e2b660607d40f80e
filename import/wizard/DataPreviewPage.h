#pragma once

#include "import/engine/ImportTypes.h"
#include "import/wizard/ImportWizardPage.h"

#include <QStringList>

class QTableWidget;

namespace ks {

// Step 7: the first rows as they will be imported, one column per mapped field.
class DataPreviewPage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit DataPreviewPage(QWidget* parent = nullptr);

    void applyAccess(const WizardAccess& access) override;

    // Reads the sources' values through a reader of the format; says why when it can't. A column
    // takes the width given for it (-1: the grid's own).
    void showPreview(SourceFormat format, const ImportSettings& settings, const QStringList& captions,
                     const QStringList& sources, const QList<int>& widths);

private:
    QTableWidget* m_grdPreview;
};

} // namespace ks
