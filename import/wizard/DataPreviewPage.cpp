/*
 * Shows the first rows a source will import as a read-only grid, one column per caption.
 * showPreview gets a reader for the chosen format from ImportRegistry and has SourcePreview read
 * the listed sources' values, taking kTableRows rows for the Table family and kRows otherwise. If
 * that throws, the error is reported and the grid is left with its headers and no rows.
 */
#include "import/wizard/DataPreviewPage.h"

#include "common/Prompt.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/SourcePreview.h"
#include "import/engine/SourceReader.h"
#include "import/wizard/WizardControls.h"

#include <QHeaderView>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ks {

DataPreviewPage::DataPreviewPage(QWidget* parent)
    : ImportWizardPage("tsPreview", QStringLiteral("Please check your data before importing."),
                       "lblPreviewInfo", parent) {
    m_grdPreview = WizardControls::named(new QTableWidget(this), "grdPreview");
    m_grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdPreview->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // A narrow fixed header wide enough for the row numbers.
    m_grdPreview->verticalHeader()->setFixedWidth(30);
    pageLayout()->addWidget(m_grdPreview, 1);
}

void DataPreviewPage::applyAccess(const WizardAccess& access) {
    WizardControls::restrict(access.preview, m_grdPreview);
    // Re-enabled after restrict, so the grid stays enabled whatever the access.
    m_grdPreview->setEnabled(true);
}

void DataPreviewPage::showPreview(SourceFormat format, const ImportSettings& settings,
                                  const QStringList& captions, const QStringList& sources,
                                  const QList<int>& widths) {
    QList<QStringList> values;
    try {
        const std::unique_ptr<SourceReader> reader = ImportRegistry::instance().createReader(format);
        const ImportFormat* f = ImportRegistry::instance().format(format);
        const bool table = f && f->family == ImportFamily::Table;
        values = SourcePreview::values(*reader, settings, sources,
                                       table ? SourcePreview::kTableRows : SourcePreview::kRows);
    } catch (const std::exception& e) { // an ImportError's text is its message
        Prompt::current().error(QString::fromUtf8(e.what()));
    }
    // Runs after a failure too; values is then empty, so the grid shows headers only.
    m_grdPreview->clear();
    m_grdPreview->setColumnCount(int(captions.size()));
    m_grdPreview->setRowCount(int(values.size()));
    m_grdPreview->setHorizontalHeaderLabels(captions);
    WizardControls::numberRows(m_grdPreview, int(values.size()));
    for (int r = 0; r < values.size(); ++r)
        for (int c = 0; c < values.at(r).size() && c < captions.size(); ++c)
            m_grdPreview->setItem(r, c, WizardControls::previewCell(values.at(r).at(c)));
    for (int c = 0; c < widths.size() && c < captions.size(); ++c)
        if (widths.at(c) >= 0)
            m_grdPreview->setColumnWidth(c, widths.at(c));
}

} // namespace ks
