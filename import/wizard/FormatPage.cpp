/*
 * Lists the registry's formats that appear in the offered set, in registry order, and reports the
 * user's choice. Every change of the current row emits sourceChanged. formatChanged is emitted
 * only when the selected format differs from m_shown, which showFormats sets without emitting
 * either signal.
 */
#include "import/wizard/FormatPage.h"

#include "import/engine/ImportRegistry.h"
#include "import/wizard/WizardControls.h"

#include <QGroupBox>
#include <QListWidget>
#include <QVBoxLayout>

namespace ks {

FormatPage::FormatPage(QWidget* parent)
    : ImportWizardPage("tsFormat",
                       QStringLiteral("This wizard allows you to specify details on how to import your data. "
                                      "Which import data format would you like?"),
                       "lblFormatInfo", parent) {
    m_group = WizardControls::named(new QGroupBox(QStringLiteral(" Table type "), this), "grpTableType");
    auto* g = new QVBoxLayout(m_group);
    m_list = WizardControls::named(new QListWidget(m_group), "lstTableType");
    g->addWidget(m_list);
    pageLayout()->addWidget(m_group, 1);
    connect(m_list, &QListWidget::currentRowChanged, this, &FormatPage::onCurrentRowChanged);
}

void FormatPage::showFormats(const SourceFormats& offered, SourceFormat selected) {
    // Refilling emits neither signal.
    const QSignalBlocker block(m_list);
    m_list->clear();
    // The first row is used when the selected format is not offered.
    int select = 0;
    for (const ImportFormat* f : ImportRegistry::instance().formats()) {
        if (!offered.count(f->type))
            continue;
        auto* item = new QListWidgetItem(f->caption, m_list);
        item->setData(Qt::UserRole, int(f->type));
        if (f->type == selected)
            select = m_list->count() - 1;
    }
    // With an empty list selectedFormat falls back to m_shown, so the requested format is kept.
    m_shown = selected;
    m_list->setCurrentRow(m_list->count() ? select : -1);
    // Records what actually ended up selected, so the next user change is compared against it.
    m_shown = selectedFormat();
}

SourceFormat FormatPage::selectedFormat() const {
    const QListWidgetItem* item = m_list->currentItem();
    // With no current item, the last format shown.
    return item ? SourceFormat(item->data(Qt::UserRole).toInt()) : m_shown;
}

void FormatPage::applyAccess(const WizardAccess& access) {
    WizardControls::restrict(access.format, m_list);
}

void FormatPage::onCurrentRowChanged() {
    emit sourceChanged();
    const SourceFormat format = selectedFormat();
    if (format == m_shown)
        return;
    m_shown = format;
    emit formatChanged();
}

} // namespace ks
