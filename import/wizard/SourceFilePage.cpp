#include "import/wizard/SourceFilePage.h"

#include "common/Prompt.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSettings.h"
#include "import/wizard/WizardControls.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks {

SourceFilePage::SourceFilePage(QWidget* parent)
    : ImportWizardPage("tsFile", QStringLiteral("You must select a file which will be a source of data."),
                       "lblFileInfo", parent) {
    m_label =
        WizardControls::named(new QLabel(QStringLiteral("Import from File:"), this), "lblSourceFileName");
    pageLayout()->addWidget(m_label);
    auto* h = new QHBoxLayout;
    m_edit = WizardControls::named(new QLineEdit(this), "edtSourceFileName");
    m_label->setBuddy(m_edit);
    m_browse = WizardControls::named(new QPushButton(QStringLiteral("..."), this), "btnBrowse");
    m_browse->setFixedWidth(30);
    h->addWidget(m_edit);
    h->addWidget(m_browse);
    pageLayout()->addLayout(h);
    pageLayout()->addStretch();
    connect(m_edit, &QLineEdit::textChanged, this, &ImportWizardPage::sourceChanged);
    connect(m_browse, &QPushButton::clicked, this, &SourceFilePage::onBrowseClicked);
}

void SourceFilePage::showSettings(const ImportSettings& settings) {
    m_edit->setText(settings.sourceFileName);
}

void SourceFilePage::takeSettings(ImportSettings& settings) const {
    settings.sourceFileName = m_edit->text().trimmed();
}

void SourceFilePage::applyAccess(const WizardAccess& access) {
    WizardControls::restrict(access.sourceFile, m_edit, {m_label}, {m_browse});
}

void SourceFilePage::adaptFileName(const ImportFormat& format) {
    const QString name = m_edit->text();
    if (name.isEmpty())
        return;
    const QFileInfo fi(name);
    const QString suffix = QStringLiteral("*.") + fi.suffix().toUpper();
    if (fi.suffix().isEmpty() || !format.filter.toUpper().contains(suffix)) {
        const QString base = fi.suffix().isEmpty() ? name : name.left(name.size() - fi.suffix().size() - 1);
        m_edit->setText(base + format.extension);
    }
}

bool SourceFilePage::checkFile() const {
    const QString file = m_edit->text().trimmed();
    if (file.isEmpty()) {
        Prompt::current().message(QStringLiteral("Property File Name wasn't specified."), Prompt::Buttons::Ok,
                                  Prompt::Icon::Error);
        return false;
    }
    if (!QFileInfo(file).isFile()) {
        Prompt::current().message(
            QStringLiteral("The file %1 doesn't exist.").arg(QDir::toNativeSeparators(file)),
            Prompt::Buttons::Ok, Prompt::Icon::Error);
        return false;
    }
    return true;
}

void SourceFilePage::onBrowseClicked() {
    const QString file =
        Prompt::current().openFileName(QStringLiteral("Select a file for data importing"), m_edit->text(),
                                       m_format ? m_format->filter : ImportRegistry::allFilesFilter());
    if (!file.isEmpty())
        m_edit->setText(file);
}

} // namespace ks
