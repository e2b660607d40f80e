#include "import/wizard/ImportWizardDialog.h"

#include "common/Prompt.h"
#include "import/engine/CsvLayoutPresets.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/SourcePreview.h"
#include "import/engine/SourceReader.h"
#include "import/engine/TextFieldSplitter.h"
#include "import/engine/TextFileReader.h"
#include "import/wizard/DataPreviewPage.h"
#include "import/wizard/FieldBreaksPage.h"
#include "import/wizard/FormatPage.h"
#include "import/wizard/ImportModePage.h"
#include "import/wizard/ImportWizardController.h"
#include "import/wizard/MappingsPage.h"
#include "import/wizard/RowOptionsPage.h"
#include "import/wizard/SourceFilePage.h"
#include "import/wizard/SpecificationsDialog.h"
#include "import/wizard/TextLayoutDetector.h"
#include "import/wizard/TextLayoutPage.h"
#include "import/wizard/WizardControls.h"
#include "import/wizard/WizardPictures.h"

#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace ks {

ImportWizardDialog::ImportWizardDialog(ImportWizardController& controller, QWidget* parent)
    : QDialog(parent), m_controller(controller) {
    setObjectName(QStringLiteral("frmImportWizard"));
    setWindowTitle(controller.title().isEmpty() ? QStringLiteral("Import Wizard") : controller.title());
    buildFrame();
    addPages();
    setMinimumSize(492, 286);
    resize(sizeHint().expandedTo(minimumSize()));
}

ImportWizardDialog::~ImportWizardDialog() = default;

// --- The window ---------------------------------------------------------------------------------

void ImportWizardDialog::buildFrame() {
    using W = WizardControls;
    auto* outer = new QVBoxLayout(this);
    m_lblStep = W::named(new QLabel(this), "lblStep");
    m_lblStep->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPixelSize(16);
    headerFont.setBold(true);
    headerFont.setItalic(true);
    m_lblStep->setFont(headerFont);
    m_lblStep->setStyleSheet(QStringLiteral("color: maroon"));
    outer->addWidget(m_lblStep);

    auto* middle = new QHBoxLayout;
    m_imgLogo = W::named(new QLabel(this), "imgLogo");
    m_imgLogo->setFixedSize(95, 200);
    m_imgLogo->setPixmap(m_controller.picture().isNull() ? WizardPictures::logo() : m_controller.picture());
    m_imgLogo->setScaledContents(true);
    middle->addWidget(m_imgLogo, 0, Qt::AlignTop);
    m_pgSteps = W::named(new QStackedWidget(this), "pgSteps");
    m_pgSteps->setMinimumSize(390, 224);
    middle->addWidget(m_pgSteps, 1);
    outer->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    m_btnSpecifications =
        W::named(new QPushButton(QStringLiteral("Specifications..."), this), "btnSpecifications");
    m_btnBack = W::named(new QPushButton(QStringLiteral("< &Back"), this), "btnBack");
    m_btnNext = W::named(new QPushButton(QStringLiteral("&Next >"), this), "btnNext");
    m_btnExecute = W::named(new QPushButton(QStringLiteral("&Cancel"), this), "btnExecute");
    m_btnNext->setDefault(true);
    buttons->addWidget(m_btnSpecifications);
    buttons->addStretch();
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnExecute);
    outer->addLayout(buttons);
    connect(m_btnSpecifications, &QPushButton::clicked, this, &ImportWizardDialog::onSpecificationsClicked);
    connect(m_btnBack, &QPushButton::clicked, this, &ImportWizardDialog::onBackClicked);
    connect(m_btnNext, &QPushButton::clicked, this, &ImportWizardDialog::onNextClicked);
    connect(m_btnExecute, &QPushButton::clicked, this, &ImportWizardDialog::onExecuteClicked);
}

void ImportWizardDialog::addPages() {
    m_formatPage = new FormatPage;
    m_filePage = new SourceFilePage;
    m_layoutPage = new TextLayoutPage;
    m_optionsPage = new RowOptionsPage;
    m_breaksPage = new FieldBreaksPage;
    m_mappingsPage = new MappingsPage;
    m_previewPage = new DataPreviewPage;
    m_modePage = new ImportModePage;
    for (ImportWizardPage* page : pages()) {
        m_pgSteps->addWidget(page);
        connect(page, &ImportWizardPage::sourceChanged, this, [this] { m_sourceChanged = true; });
    }
    connect(m_formatPage, &ImportWizardPage::sourceChanged, this,
            [this] { m_filePage->setFormat(selectedFormat()); });
    connect(m_formatPage, &FormatPage::formatChanged, this, &ImportWizardDialog::onFormatChanged);
}

QList<ImportWizardPage*> ImportWizardDialog::pages() const {
    return {m_formatPage, m_filePage,     m_layoutPage,  m_optionsPage,
            m_breaksPage, m_mappingsPage, m_previewPage, m_modePage};
}

// --- Filling and taking the settings -----------------------------------------------------------

void ImportWizardDialog::fillFromController() {
    const ImportWizardController& c = m_controller;
    m_formatPage->showFormats(c.formats(), c.format());
    m_filePage->setFormat(selectedFormat());
    m_mappingsPage->setDestination(c.dataSet(), c.useDisplayNames(),
                                   c.userAccess().mappings == ControlAccess::ReadWrite);
    m_mappingsPage->setFieldCaptions(c.fieldCaptions());
    for (ImportWizardPage* page : pages())
        page->showSettings(c.settings());
    applyUserAccess();
    m_sourceChanged = true;
    m_mappingsShown = false;
    // The remembered layout belongs to the remembered file only.
    m_layoutFile = c.settings().sourceFileName.trimmed();
    m_layoutPage->showRecognisedLayout(QString());
}

void ImportWizardDialog::takeSettings() {
    m_controller.setFormat(m_formatPage->selectedFormat());
    m_controller.settings() = currentSettings();
}

ImportSettings ImportWizardDialog::currentSettings() const {
    ImportSettings settings = m_controller.settings();
    for (const ImportWizardPage* page : pages())
        page->takeSettings(settings);
    return settings;
}

void ImportWizardDialog::applyUserAccess() {
    const WizardAccess& access = m_controller.userAccess();
    m_btnSpecifications->setVisible(access.specificationsButton);
    for (ImportWizardPage* page : pages())
        page->applyAccess(access);
}

const ImportFormat* ImportWizardDialog::selectedFormat() const {
    return ImportRegistry::instance().format(m_formatPage->selectedFormat());
}

bool ImportWizardDialog::isText() const {
    const ImportFormat* f = selectedFormat();
    return f && f->family == ImportFamily::Text;
}

void ImportWizardDialog::onFormatChanged() {
    if (const ImportFormat* f = selectedFormat())
        m_filePage->adaptFileName(*f);
}

// --- Navigation ---------------------------------------------------------------------------------

QList<int> ImportWizardDialog::stepsOfFormat() const {
    const ImportFormat* f = selectedFormat();
    switch (f ? f->family : ImportFamily::Text) {
    case ImportFamily::Text:
        return {1, 2, 3, 4, 5, 6, 7, 8};
    case ImportFamily::Columns:
        return {1, 2, 4, 6, 7, 8};
    case ImportFamily::Table:
        return {1, 2, 6, 7, 8};
    }
    return {1, 2, 3, 4, 5, 6, 7, 8};
}

void ImportWizardDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    m_sourceChanged = true;
    showStep();
}

void ImportWizardDialog::showStep() {
    m_pgSteps->setCurrentIndex(m_step - 1);
    m_lblStep->setText(QStringLiteral("Step %1 of %2  ").arg(m_step).arg(kSteps));
    m_btnBack->setEnabled(m_step >= 2);
    m_btnNext->setEnabled(m_step <= kSteps - 1);
    m_btnExecute->setText(m_step == kSteps ? QStringLiteral("Execute") : QStringLiteral("&Cancel"));
    if (m_step == ModeStep)
        m_modePage->updateChoices(m_mappingsPage->hasKeyMark(), m_controller.userAccess().mode);
}

void ImportWizardDialog::goToStep(int step) {
    m_step = qBound(1, step, int(kSteps));
    showStep();
}

bool ImportWizardDialog::canLeaveStep() const {
    if (m_step == FormatStep) {
        const ImportFormat* f = selectedFormat();
        if (f && !f->hasReader()) {
            Prompt::current().message(ImportRegistry::cannotReadText(*f), Prompt::Buttons::Ok,
                                      Prompt::Icon::Warning);
            return false;
        }
    }
    return m_step != FileStep || m_filePage->checkFile();
}

void ImportWizardDialog::onNextClicked() {
    if (!canLeaveStep())
        return;
    for (int s : stepsOfFormat())
        if (s > m_step) {
            enterStep(s, true);
            return;
        }
}

void ImportWizardDialog::onBackClicked() {
    const QList<int> steps = stepsOfFormat();
    for (auto it = steps.rbegin(); it != steps.rend(); ++it)
        if (*it < m_step) {
            enterStep(*it, false);
            return;
        }
}

void ImportWizardDialog::enterStep(int step, bool forward) {
    if (forward && m_step == FileStep && isText()) {
        const QString file = currentSettings().sourceFileName;
        if (QFileInfo(file).absoluteFilePath() != QFileInfo(m_layoutFile).absoluteFilePath())
            detectLayout(file);
    }
    if (forward) {
        if (step == BreaksStep && isText() && m_sourceChanged) {
            m_breaksPage->readSample(currentSettings(), m_controller.dataSet());
            m_sourceChanged = false;
        } else if (step == MappingsStep) {
            prepareMappings();
        } else if (step == PreviewStep) {
            fillPreview();
        }
    }
    m_step = step;
    showStep();
}

void ImportWizardDialog::onExecuteClicked() {
    if (m_step == kSteps) {
        m_complete = true;
        accept();
        return;
    }
    reject();
}

void ImportWizardDialog::reject() {
    if (!m_complete) {
        if (!Prompt::current().askYesNo(
                QStringLiteral("Wizard is not complete. If you quit the Wizard now, the new "
                               "import will not be finished. Abort wizard?")))
            return;
        m_abandoned = true;
    }
    QDialog::reject();
}

void ImportWizardDialog::onSpecificationsClicked() {
    SpecificationsDialog specs(
        m_controller.settings(), [this] { return m_controller.specifications(); }, this);
    specs.beforeSave = [this] { takeSettings(); };
    specs.afterLoad = [this] {
        // A specification never changes the format: keep the one chosen here.
        m_controller.setFormat(m_formatPage->selectedFormat());
        fillFromController();
        goToStep(kSteps);
    };
    specs.exec();
}

// --- What one step hands the next ---------------------------------------------------------------

// A newly chosen text file: its own delimiter, qualifier and first row, and mappings guessed anew.
void ImportWizardDialog::detectLayout(const QString& fileName) {
    ImportSettings s = currentSettings();
    const QStringList lines = TextLayoutDetector::firstLines(fileName);
    const TextLayoutDetector::Layout layout = TextLayoutDetector::detect(
        lines, [this](const QString& title) { return m_mappingsPage->fieldOfTitle(title) >= 0; });
    s.fixedWidth = false;
    s.fieldDelimiter = layout.delimiter;
    s.textQualifier = layout.qualifier;
    s.rowFirst = layout.firstRow;
    s.mappings.clear();
    // A layout another address book writes comes with its whole mapping.
    const CsvLayoutPresets::Match known =
        lines.isEmpty() ? CsvLayoutPresets::Match() : CsvLayoutPresets::recognise(lines.first());
    if (known.layout) {
        s.fieldDelimiter = known.delimiter;
        s.textQualifier = known.qualifier;
        s.rowFirst = 2;
        s.mappings = known.mappings();
    }
    m_layoutPage->showRecognisedLayout(known.layout ? known.layout->name : QString());
    m_layoutPage->showSettings(s);
    m_optionsPage->showSettings(s);
    m_mappingsPage->showSettings(s);
    m_layoutFile = fileName;
    m_sourceChanged = true;
    m_mappingsShown = false;
}

void ImportWizardDialog::prepareMappings() {
    const ImportSettings s = currentSettings();
    const bool text = isText();
    QStringList sources{QString()};
    sources << (text ? m_breaksPage->sourceNames(s.fixedWidth) : sourceColumns(s));
    m_mappingsPage->setSources(sources);
    const QStringList header =
        text && !s.fixedWidth
            ? TextFieldSplitter::splitToText(m_breaksPage->firstRow(), s.fieldDelimiter, s.textQualifier)
            : QStringList();
    QHash<QString, QString> titles;
    if (s.rowFirst > 1)
        for (int k = 0; k < header.size(); ++k)
            if (!header.at(k).trimmed().isEmpty())
                titles.insert(QStringLiteral("Field%1").arg(k + 1), header.at(k).trimmed());
    m_mappingsPage->setSourceTitles(titles);
    const bool sampleChanged = m_breaksPage->takeSampleChanged();
    const bool newSource = text ? sampleChanged : m_sourceChanged;
    const bool seen = m_mappingsShown;
    m_mappingsShown = true;
    if (seen) {
        // Back from the layout steps: what the user mapped stays where its source still exists.
        if (newSource)
            m_mappingsPage->keepExistingSources();
        return;
    }
    // Guesses replace the grid only while the settings had no mapping lines, once per new sample.
    if (!m_mappingsPage->wantsPresets() || !newSource)
        return;
    const QStringList preset =
        ImportRegistry::instance().format(m_formatPage->selectedFormat())->presetMappings;
    if (!preset.isEmpty())
        m_mappingsPage->presetFromLines(preset);
    else if (!text)
        m_mappingsPage->presetByName();
    else if (s.fixedWidth)
        m_mappingsPage->presetInOrder();
    else
        m_mappingsPage->presetByHeader(header, s.rowFirst > 1);
}

QStringList ImportWizardDialog::sourceColumns(const ImportSettings& settings) const {
    try {
        const std::unique_ptr<SourceReader> reader =
            ImportRegistry::instance().createReader(m_formatPage->selectedFormat());
        return SourcePreview::columnNames(*reader, settings);
    } catch (const std::exception& e) { // an ImportError's text is its message
        Prompt::current().error(QString::fromUtf8(e.what()));
    }
    return {};
}

void ImportWizardDialog::fillPreview() {
    const ImportSettings s = currentSettings();
    const bool delimited = isText() && !s.fixedWidth;
    QStringList captions;
    QStringList sources;
    QList<int> widths;
    for (const MappingsPage::MappedField& f : m_mappingsPage->mappedFields()) {
        captions << f.caption;
        sources << f.source;
        // Delimited columns keep the width they had in the field preview.
        int field = -1;
        const bool isField = delimited && TextFileReader::parseFieldReference(f.source, field);
        widths << (isField ? m_breaksPage->fieldColumnWidth(field) : -1);
    }
    m_previewPage->showPreview(m_formatPage->selectedFormat(), s, captions, sources, widths);
}

} // namespace ks
