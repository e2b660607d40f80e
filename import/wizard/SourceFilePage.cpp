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

// The format's own filter, led by one entry that shows all of its kinds of file together: a .csv
// file is a text file to the user, and should not hide behind a second entry.
QString SourceFilePage::browseFilter(const ImportFormat* format) {
    if (!format)
        return ImportRegistry::allFilesFilter();
    const QStringList parts = format->filter.split(QLatin1Char('|'));
    QStringList patterns;
    for (int i = 1; i < parts.size(); i += 2)
        for (const QString& p : parts.at(i).split(QLatin1Char(';')))
            if (p.startsWith(QLatin1String("*.")) && p != QLatin1String("*.*") &&
                !patterns.contains(p.toLower()))
                patterns << p.toLower();
    if (patterns.size() < 2)
        return format->filter;
    QString noun = format->noun;
    if (!noun.isEmpty())
        noun[0] = noun.at(0).toUpper();
    return QStringLiteral("%1 (%2)|%3|")
               .arg(noun, patterns.join(QLatin1Char(' ')), patterns.join(QLatin1Char(';'))) +
           format->filter;
}

void SourceFilePage::onBrowseClicked() {
    const QString file = Prompt::current().openFileName(QStringLiteral("Select a file for data importing"),
                                                        m_edit->text(), browseFilter(m_format));
    if (!file.isEmpty())
        m_edit->setText(file);
}

} // namespace ks
