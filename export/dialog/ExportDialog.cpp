#include "export/dialog/ExportDialog.h"

#include "common/Prompt.h"
#include "export/dialog/ExportDialogController.h"
#include "export/dialog/ExportFieldLists.h"
#include "export/dialog/ExportFormatsPage.h"
#include "export/dialog/ExportOptionsPages.h"
#include "export/engine/ClipboardWriter.h"
#include "export/engine/DbfWriter.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportOptionsFile.h"
#include "export/engine/ExportWriter.h"
#include "export/engine/HtmlWriter.h"
#include "export/engine/LatexWriter.h"
#include "export/engine/RtfWriter.h"
#include "store/engine/Dataset.h"

#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QStandardPaths>
#include <QStyle>
#include <QTabWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ks {

namespace {

using ValueType = ExportValueFormats::ValueType;

// How often a running export lets the window breathe: often enough that Cancel answers at once,
// seldom enough that a long export does not spend its time repainting.
constexpr int kEventsEveryMs = 25;

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QStringList memoLines(const QPlainTextEdit* memo) {
    QString text = memo->toPlainText();
    if (text.isEmpty())
        return {};
    if (text.endsWith(QLatin1Char('\n')))
        text.chop(1);
    return text.split(QLatin1Char('\n'));
}

// The file name with its extension replaced (or added), leaving the folder alone.
QString changeFileExt(const QString& fileName, const QString& ext) {
    const qsizetype slash =
        qMax(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    const QString base = dot > slash ? fileName.left(dot) : fileName;
    return base + QLatin1Char('.') + ext;
}

} // namespace

ExportDialog::ExportDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmExport"));
    setWindowTitle(QStringLiteral("Export Data"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    inputBox = [this](const QString& title, const QString& prompt, QString& value) {
        bool ok = false;
        const QString answer = QInputDialog::getText(this, title, prompt, QLineEdit::Normal, value, &ok);
        if (ok)
            value = answer;
        return ok;
    };
    buildUi();
    m_tsFormats->inputBox = [this](const QString& title, const QString& prompt, QString& value) {
        return inputBox(title, prompt, value);
    };
    // One writer per kind. Fresh writers have no header or footer.
    for (const ExportKind* kind : ExportRegistry::instance().kinds())
        m_writers[kind->kindNumber] = kind->createWriter();
    setUpWriters();
    m_pcExport->setCurrentIndex(0);
}

ExportDialog::~ExportDialog() = default;

// How the window runs the formats: Boolean columns of HTML as their text with an index page for
// split exports, the clipboard in columns, LaTeX with narrower margins.
void ExportDialog::setUpWriters() {
    for (auto& [kind, writer] : m_writers) {
        writer->setHeader({});
        writer->setFooter({});
        if (auto* html = qobject_cast<HtmlWriter*>(writer.get())) {
            html->options().boolAsCheckBox = true;
            html->options().generateIndex = true;
        } else if (auto* clip = qobject_cast<ClipboardWriter*>(writer.get())) {
            clip->options().form = ClipboardWriter::Form::Fixed;
        } else if (auto* latex = qobject_cast<LatexWriter*>(writer.get())) {
            latex->options().preamble = {QStringLiteral("\\topmargin -2cm"),
                                         QStringLiteral("\\oddsidemargin -1cm")};
        }
    }
}

void ExportDialog::buildUi() {
    auto* main = new QHBoxLayout(this);
    main->setSizeConstraint(QLayout::SetFixedSize);
    main->addLayout(buildSidePanel());

    auto* right = new QVBoxLayout;
    main->addLayout(right);
    m_pcExport = named(new QTabWidget, "pcExport");
    right->addWidget(m_pcExport);
    m_pcExport->addTab(buildTypePage(), QStringLiteral("Export &Type"));
    m_tsFields = new ExportFieldLists;
    m_pcExport->addTab(m_tsFields, QStringLiteral("F&ields"));
    m_tsFormats = new ExportFormatsPage;
    m_pcExport->addTab(m_tsFormats, QStringLiteral("&Formats"));
    m_pcExport->addTab(buildHeaderFooterPage(), QStringLiteral("Hea&der && Footer"));
    m_pcExport->addTab(buildCaptionsPage(), QStringLiteral("&Captions"));
    m_optionsPages = new ExportOptionsPages(this);
    m_optionsPages->addTo(*m_pcExport);
    right->addWidget(buildDestination());
    right->addLayout(buildBottomStrip());
    connectControls();
}

QVBoxLayout* ExportDialog::buildSidePanel() {
    auto* left = new QVBoxLayout;
    m_imgExport = named(new QLabel, "imgExport");
    m_imgExport->setPixmap(style()->standardIcon(QStyle::SP_DialogSaveButton).pixmap(48, 48));
    m_imgExport->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    m_btnSaveOptions = named(new QPushButton(QStringLiteral("Save Export Options...")), "btnSaveOptions");
    m_btnLoadOptions = named(new QPushButton(QStringLiteral("Load Export Options...")), "btnLoadOptions");
    left->addWidget(m_imgExport);
    left->addStretch();
    left->addWidget(m_btnSaveOptions);
    left->addWidget(m_btnLoadOptions);
    return left;
}

QWidget* ExportDialog::buildTypePage() {
    m_tsExportType = named(new QWidget, "tsExportType");
    m_rgExportType = named(new QGroupBox(QStringLiteral(" Export to  ")), "rgExportType");
    new QGridLayout(m_rgExportType);
    m_kindGroup = new QButtonGroup(this);
    auto* typeLayout = new QVBoxLayout(m_tsExportType);
    typeLayout->addWidget(m_rgExportType);
    // Spreadsheets without a way to declare the set read some kinds in an 8-bit one.
    m_cbCharacterSet = named(new QComboBox, "cbCharacterSet");
    for (TextEncoding e : {TextEncoding::Utf8, TextEncoding::Windows1252})
        m_cbCharacterSet->addItem(textEncodingCaption(e), int(e));
    auto* characterSetRow = new QHBoxLayout;
    auto* characterSetLabel = named(new QLabel(QStringLiteral("Character &set:")), "lblCharacterSet");
    characterSetLabel->setBuddy(m_cbCharacterSet);
    characterSetRow->addWidget(characterSetLabel);
    characterSetRow->addWidget(m_cbCharacterSet);
    characterSetRow->addStretch();
    typeLayout->addLayout(characterSetRow);
    connect(m_cbCharacterSet, &QComboBox::activated, this, &ExportDialog::onCharacterSetChosen);
    typeLayout->addStretch();
    return m_tsExportType;
}

QWidget* ExportDialog::buildHeaderFooterPage() {
    m_tsHeaderFooter = named(new QWidget, "tsHeaderFooter");
    auto* hf = new QVBoxLayout(m_tsHeaderFooter);
    m_memHeader = named(new QPlainTextEdit, "memHeader");
    m_memFooter = named(new QPlainTextEdit, "memFooter");
    hf->addWidget(new QLabel(QStringLiteral("Header text:")));
    hf->addWidget(m_memHeader);
    hf->addWidget(new QLabel(QStringLiteral("Footer text:")));
    hf->addWidget(m_memFooter);
    return m_tsHeaderFooter;
}

QWidget* ExportDialog::buildCaptionsPage() {
    m_tsCaptions = named(new QWidget, "tsCaptions");
    m_sgCaptions = named(new QTableWidget(0, 2), "sgCaptions");
    m_sgCaptions->setHorizontalHeaderLabels({QStringLiteral("Field"), QStringLiteral("Column's caption")});
    m_sgCaptions->horizontalHeader()->setStretchLastSection(true);
    m_sgCaptions->verticalHeader()->hide();
    m_sgCaptions->setSelectionMode(QAbstractItemView::SingleSelection);
    (new QVBoxLayout(m_tsCaptions))->addWidget(m_sgCaptions);
    return m_tsCaptions;
}

QGroupBox* ExportDialog::buildDestination() {
    m_gbDestination = named(new QGroupBox(QStringLiteral("Destination file")), "gbDestination");
    auto* dest = new QGridLayout(m_gbDestination);
    m_edtFileName = named(new QLineEdit, "edtFileName");
    m_btnSelect = named(new QPushButton(QStringLiteral("Select...")), "btnSelect");
    m_chkOpenFile = named(new QCheckBox(QStringLiteral("Open file after export")), "chkOpenFile");
    dest->addWidget(m_edtFileName, 0, 0);
    dest->addWidget(m_btnSelect, 0, 1);
    dest->addWidget(m_chkOpenFile, 1, 0, 1, 2);
    return m_gbDestination;
}

QHBoxLayout* ExportDialog::buildBottomStrip() {
    auto* bottom = new QHBoxLayout;
    m_lblRecordsExported = named(new QLabel(QStringLiteral("Records exported:")), "lblRecordsExported");
    m_lblCounter = named(new QLabel, "lblCounter");
    m_btnStart = named(new QPushButton(QStringLiteral("&Start Export")), "btnStart");
    m_btnClose = named(new QPushButton(QStringLiteral("Close")), "btnClose");
    m_btnStart->setDefault(true);
    m_lblRecordsExported->hide();
    m_lblCounter->hide();
    bottom->addWidget(m_lblRecordsExported);
    bottom->addWidget(m_lblCounter);
    bottom->addStretch();
    bottom->addWidget(m_btnStart);
    bottom->addWidget(m_btnClose);
    return bottom;
}

void ExportDialog::connectControls() {
    connect(m_btnStart, &QPushButton::clicked, this, &ExportDialog::onStartClicked);
    connect(m_btnClose, &QPushButton::clicked, this, &ExportDialog::onCloseClicked);
    connect(m_btnSelect, &QPushButton::clicked, this, &ExportDialog::onSelectClicked);
    connect(m_btnSaveOptions, &QPushButton::clicked, this, &ExportDialog::onSaveOptionsClicked);
    connect(m_btnLoadOptions, &QPushButton::clicked, this, &ExportDialog::onLoadOptionsClicked);
    connect(m_edtFileName, &QLineEdit::textChanged, this, &ExportDialog::onFileNameEdited);
    connect(m_kindGroup, &QButtonGroup::idClicked, this, &ExportDialog::onExportTypeClicked);
    connect(m_pcExport, &QTabWidget::currentChanged, this, [this] {
        if (m_pcExport->currentWidget() == m_tsFields)
            m_tsFields->pageShown();
    });
}

QString ExportDialog::fieldLabel(int field) const {
    return m_dataset->fieldDef(field).displayName();
}

void ExportDialog::setDataset(Dataset* dataset, bool onlyVisibleFields) {
    m_dataset = dataset;
    m_offeredFields.clear();
    m_tsFields->clear();
    m_sgCaptions->setRowCount(0);
    if (dataset) {
        for (int f = 0; f < dataset->fieldCount(); ++f)
            if (!onlyVisibleFields || dataset->fieldDef(f).visible)
                m_offeredFields << f;
    }
    m_tsFormats->setFields(dataset, m_offeredFields);
    for (int f : std::as_const(m_offeredFields)) {
        const QString label = fieldLabel(f);
        m_tsFields->addField(label, f, false);
        const int row = m_sgCaptions->rowCount();
        m_sgCaptions->insertRow(row);
        auto* name = new QTableWidgetItem(label);
        name->setFlags(Qt::ItemIsEnabled);
        m_sgCaptions->setItem(row, 0, name);
        m_sgCaptions->setItem(row, 1, new QTableWidgetItem(label));
    }
}

void ExportDialog::configure(const ExportDialogController& c) {
    m_settings = c.settings();
    setWindowTitle(m_settings.title);
    m_btnStart->setText(m_settings.startExportCaption);
    m_btnClose->setText(m_settings.closeCaption);
    m_edtFileName->setText(m_settings.fileName);
    m_chkOpenFile->setChecked(m_settings.allowOpenFile && m_settings.showFile);
    m_chkOpenFile->setVisible(m_settings.allowOpenFile);
    m_ownerBeginExport = c.onBeginExport;
    m_ownerEndExport = c.onEndExport;
    m_ownerRecordExported = c.onRecordExported;
    m_ownerHtmlCellParams = c.onGetHtmlCellParams;
    m_ownerRtfCellParams = c.onGetRtfCellParams;
    m_ownerExported = c.onExported;
    m_btnSaveOptions->setVisible(m_settings.saveLoadButtons);
    m_btnLoadOptions->setVisible(m_settings.saveLoadButtons);
    updateFileControls();
}

void ExportDialog::setDefaultFormats(const ExportValueFormats& formats) {
    m_defaultFormats = formats;
    setWriterFormats(formats);
    m_tsFormats->showFormats(m_defaultFormats);
    m_memHeader->clear();
    m_memFooter->clear();
}

void ExportDialog::setWriterFormats(const ExportValueFormats& formats) {
    for (auto& [kind, writer] : m_writers)
        writer->setFormats(formats);
}

QList<ExportWriter*> ExportDialog::writers() const {
    QList<ExportWriter*> out;
    for (const auto& [kind, writer] : m_writers)
        out << writer.get();
    return out;
}

void ExportDialog::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    if (!m_opened) {
        m_opened = true;
        openWindow();
    }
}

void ExportDialog::openWindow() {
    m_optionsPages->showWriters(writers());
    addKindButtons();
    if (!m_kinds.isEmpty()) {
        const int pos = (m_initialListPos >= 0 && m_initialListPos < m_kinds.size()) ? m_initialListPos : 0;
        m_kindGroup->button(int(m_kinds.at(pos)->kindNumber))->setChecked(true);
        applyKind(m_kinds.at(pos));
    }
    m_counter = 0;
    m_tsFormats->fillSuggestedFormats();
    m_edtFileName->setFocus();
}

// The kinds offered: allowed and with a writer, in kind order, three columns filled downwards.
void ExportDialog::addKindButtons() {
    m_kinds.clear();
    for (const ExportKind* kind : ExportRegistry::instance().kinds())
        if (m_settings.allowedExports.count(kind->kindNumber))
            m_kinds << kind;
    auto* grid = static_cast<QGridLayout*>(m_rgExportType->layout());
    const int perColumn = qMax(1, int((m_kinds.size() + 2) / 3));
    for (int i = 0; i < m_kinds.size(); ++i) {
        const int number = int(m_kinds.at(i)->kindNumber);
        auto* radio = new QRadioButton(m_kinds.at(i)->caption);
        radio->setObjectName(QStringLiteral("rbExportType%1").arg(number));
        m_kindGroup->addButton(radio, number);
        grid->addWidget(radio, i % perColumn, i / perColumn);
    }
}

void ExportDialog::onExportTypeClicked(int kindNumber) {
    for (const ExportKind* kind : std::as_const(m_kinds))
        if (int(kind->kindNumber) == kindNumber)
            applyKind(kind);
}

void ExportDialog::applyKind(const ExportKind* kind) {
    m_currentKind = kind;
    m_currentWriter = m_writers.at(kind->kindNumber).get();
    if (kind->writesFile) {
        m_saveFilter = kind->filter;
        m_saveExt = kind->extension;
    }

    const CommonPages pages = m_settings.commonPages;
    m_pcExport->setTabVisible(m_pcExport->indexOf(m_tsFields), pages.testFlag(CommonPage::Fields));
    m_pcExport->setTabVisible(m_pcExport->indexOf(m_tsFormats),
                              pages.testFlag(CommonPage::Formats) && kind->takesFormats);
    m_pcExport->setTabVisible(m_pcExport->indexOf(m_tsCaptions),
                              pages.testFlag(CommonPage::Captions) && kind->takesCaptions);
    m_pcExport->setTabVisible(m_pcExport->indexOf(m_tsHeaderFooter),
                              pages.testFlag(CommonPage::HeaderFooter) && kind->takesHeaderFooter);
    m_optionsPages->showPageFor(*m_pcExport, kind->optionsPage);

    m_cbCharacterSet->setEnabled(kind->takesEncoding);
    m_cbCharacterSet->setCurrentIndex(m_cbCharacterSet->findData(int(m_currentWriter->encoding())));

    if (m_settings.autoChangeFileExt && !m_edtFileName->text().isEmpty() && !kind->extension.isEmpty())
        m_edtFileName->setText(changeFileExt(m_edtFileName->text(), kind->extension));
    updateFileControls();
    m_memHeader->setPlainText(m_currentWriter->header().join(QLatin1Char('\n')));
    m_memFooter->setPlainText(m_currentWriter->footer().join(QLatin1Char('\n')));
}

void ExportDialog::updateFileControls() {
    const bool writesFile = !m_currentKind || m_currentKind->writesFile;
    m_edtFileName->setEnabled(writesFile);
    m_btnSelect->setEnabled(writesFile);
    m_btnStart->setEnabled(!m_exporting && (!m_edtFileName->text().trimmed().isEmpty() || !writesFile));
    m_chkOpenFile->setEnabled(!m_edtFileName->text().isEmpty() || !writesFile);
}

void ExportDialog::onCharacterSetChosen(int index) {
    if (m_currentWriter && m_currentKind && m_currentKind->takesEncoding)
        m_currentWriter->setEncoding(TextEncoding(m_cbCharacterSet->itemData(index).toInt()));
}

void ExportDialog::onFileNameEdited() {
    updateFileControls();
}

void ExportDialog::onSelectClicked() {
    const QString chosen = Prompt::current().saveFileName(QString(), QString(), m_saveFilter, m_saveExt);
    if (!chosen.isEmpty()) {
        m_edtFileName->setText(chosen);
        // The save dialog has asked about replacing it already.
        m_pickedFileName = QFileInfo(chosen).absoluteFilePath();
    }
}

QString ExportDialog::resolvedFileName(const QString& typed) {
    const QString name = QDir::fromNativeSeparators(typed.trimmed());
    if (name.isEmpty() || QDir::isAbsolutePath(name))
        return QDir::cleanPath(name);
    if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        return QDir::cleanPath(QDir::homePath() + name.mid(1));
    // A bare name would land wherever the program happened to start; the user looks in Documents.
    QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (documents.isEmpty())
        documents = QDir::homePath();
    return QDir::cleanPath(QDir(documents).filePath(name));
}

// The destination as a full path, shown in the box; a file that exists is replaced only when the
// user picked it in the save dialog or says so now.
bool ExportDialog::confirmDestination() {
    if (m_currentKind && !m_currentKind->writesFile)
        return true;
    const QString path = resolvedFileName(m_edtFileName->text());
    if (path != m_edtFileName->text())
        m_edtFileName->setText(path);
    if (!QFileInfo::exists(path) || path == m_pickedFileName)
        return true;
    return Prompt::current().message(QStringLiteral("%1 already exists.\n\nDo you want to replace it?")
                                         .arg(QDir::toNativeSeparators(path)),
                                     Prompt::Buttons::YesNo, Prompt::Icon::Warning) == Prompt::Answer::Yes;
}

// --- Export ---

void ExportDialog::enterExporting() {
    if (m_dataset)
        m_dataset->disableControls();
    m_counter = 0;
    m_lblCounter->clear();
    showExporting(true);
    m_sinceEvents.start();
}

void ExportDialog::leaveExporting() {
    if (m_dataset)
        m_dataset->enableControls();
    showExporting(false);
}

void ExportDialog::showExporting(bool on) {
    m_exporting = on;
    setWindowTitle(on ? m_settings.exportTitle : m_settings.title);
    m_btnClose->setText(on ? m_settings.cancelCaption : m_settings.closeCaption);
    m_lblCounter->setVisible(on);
    m_lblRecordsExported->setVisible(on);
    // Only Cancel (and Esc, and closing the window) stay live while the message loop runs.
    for (QWidget* w : QList<QWidget*>{m_pcExport, m_gbDestination, m_btnSaveOptions, m_btnLoadOptions})
        w->setEnabled(!on);
    updateFileControls();
}

QStringList ExportDialog::captionLines() const {
    QStringList lines;
    for (int row = 0; row < m_sgCaptions->rowCount(); ++row)
        lines << m_sgCaptions->item(row, 0)->text() + QLatin1Char('=') + m_sgCaptions->item(row, 1)->text();
    return lines;
}

void ExportDialog::prepareWriter(ExportWriter& writer, const ExportKind& kind) {
    writer.setShowFile(m_chkOpenFile->isChecked());
    if (m_settings.commonPages.testFlag(CommonPage::Captions))
        writer.setCaptions(captionLines());
    writer.setDataset(m_dataset);
    writer.setFileName(m_edtFileName->text());
    writer.onBeginExport = [this, &kind](ExportWriter& w) { writerBeginExport(w, kind); };
    writer.onRecordExported = [this](ExportWriter& w, int recNo) { writerRecordExported(w, recNo); };
    writer.onEndExport = m_ownerEndExport;
    if (auto* html = qobject_cast<HtmlWriter*>(&writer))
        html->onGetHtmlCellParams = m_ownerHtmlCellParams;
    if (auto* rtf = qobject_cast<RtfWriter*>(&writer))
        rtf->onGetRtfCellParams = m_ownerRtfCellParams;
}

void ExportDialog::onStartClicked() {
    if (m_exporting || !m_currentWriter || !m_dataset)
        return;
    if (!confirmDestination())
        return;
    ExportWriter& writer = *m_currentWriter;
    prepareWriter(writer, *m_currentKind);
    m_optionsPages->applyTo(writer);
    enterExporting();
    QString error;
    bool ok = false;
    try {
        writer.execute();
        ok = true;
    } catch (const ExportError& e) {
        error = e.message();
    } catch (const std::exception& e) {
        error = QString::fromUtf8(e.what());
    } catch (...) {
        error = QStringLiteral("The export failed.");
    }
    leaveExporting();
    // The clipboard writer's file name is a placeholder, never shown.
    const QString fileName = writer.descriptor().writesFile ? writer.fileName() : QString();
    if (ok && m_ownerExported)
        m_ownerExported(m_counter, fileName);
    // Values the character set could not hold are named even when the file opens by itself.
    const QString replaced = ok ? writer.replacedValuesNote() : QString();
    if (!ok)
        Prompt::current().error(error);
    else if (!writer.showFile())
        Prompt::current().info(finishText(m_counter, fileName) + replacedNote(writer) +
                               (replaced.isEmpty() ? QString() : QStringLiteral("\n\n") + replaced));
    else if (!replaced.isEmpty())
        Prompt::current().info(replaced);
    if (m_closeWhenDone)
        done(QDialog::Rejected);
}

QString ExportDialog::finishText(int records, const QString& fileName) {
    const QString done = QStringLiteral("%1 record(s) are exported!").arg(records);
    return fileName.isEmpty() ? done : done + QStringLiteral("\n\n") + QDir::toNativeSeparators(fileName);
}

// Characters a format's code page can't hold are not lost silently.
QString ExportDialog::replacedNote(const ExportWriter& writer) {
    const auto* dbf = qobject_cast<const DbfWriter*>(&writer);
    if (!dbf || dbf->replacedCharacters() == 0)
        return QString();
    return QStringLiteral("\n%1 character(s) that the DBF code page can't hold were written as \"?\".")
        .arg(dbf->replacedCharacters());
}

void ExportDialog::writerBeginExport(ExportWriter& w, const ExportKind& kind) {
    if (m_ownerBeginExport)
        m_ownerBeginExport(w);
    QStringList names;
    for (int f : m_tsFields->exportedFields())
        names << m_dataset->fieldDef(f).name;
    // No fields chosen means every visible one, notes included: the writers carry line breaks
    // safely, and leaving memo fields out silently dropped every note.
    if (names.isEmpty())
        for (int f : std::as_const(m_offeredFields))
            if (m_dataset->fieldDef(f).visible)
                names << m_dataset->fieldDef(f).name;
    w.setExportedFields(names);
    if (kind.takesFormats) {
        m_tsFormats->applyFormats(w.formats());
        w.setUserFormats(m_tsFormats->userFormats());
    }
    // The header and footer typed for one export are offered again for the next, whatever its kind.
    const QStringList header = memoLines(m_memHeader), footer = memoLines(m_memFooter);
    for (const auto& [number, writer] : m_writers) {
        writer->setHeader(header);
        writer->setFooter(footer);
    }
}

void ExportDialog::writerRecordExported(ExportWriter& w, int recNo) {
    if (m_ownerRecordExported)
        m_ownerRecordExported(w, recNo);
    ++m_counter;
    if (m_sinceEvents.elapsed() >= kEventsEveryMs) {
        m_lblCounter->setText(QString::number(m_counter));
        QApplication::processEvents();
        m_sinceEvents.restart();
    }
}

void ExportDialog::onCloseClicked() {
    if (!m_exporting) {
        done(QDialog::Rejected);
        return;
    }
    if (m_settings.confirmAbort &&
        Prompt::current().message(QStringLiteral("Abort export?"), Prompt::Buttons::YesNo,
                                  Prompt::Icon::Warning) != Prompt::Answer::Yes)
        return;
    if (m_exporting && m_currentWriter)
        m_currentWriter->stopExport();
}

void ExportDialog::reject() {
    // Esc acts like the second button.
    onCloseClicked();
}

void ExportDialog::closeEvent(QCloseEvent* event) {
    if (m_exporting) {
        // The export finishes first; the window closes after it.
        m_closeWhenDone = true;
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

// --- Options file ---

// Where a stored kind stands in the list: it counts by its caption among the kinds offered here.
int ExportDialog::listPositionOf(int storedKind) const {
    const QString caption = ExportRegistry::captionOf(storedKind);
    int pos = 0;
    for (const ExportKind* kind : ExportRegistry::instance().kinds()) {
        if (!m_settings.allowedExports.count(kind->kindNumber))
            continue;
        if (kind->caption == caption)
            return pos;
        ++pos;
    }
    return 0;
}

void ExportDialog::loadOptions(const QString& path) {
    ExportOptionsFile::Values v;
    v.fileName = m_edtFileName->text();
    v.setFormats(m_defaultFormats);
    for (int f : std::as_const(m_offeredFields))
        v.fieldLabels << fieldLabel(f);
    for (const auto& [number, writer] : m_writers)
        v.writers << writer.get();
    const ExportOptionsGroups groups = m_settings.saveOptions;
    ExportOptionsFile::load(path, groups, v);

    if (groups.testFlag(ExportOptionsGroup::ExportKind)) {
        m_initialListPos = listPositionOf(v.exportKind);
        const auto writer = m_writers.find(ExportKindNumber(v.exportKind));
        if (writer != m_writers.end())
            writer->second->setEncoding(textEncodingFromName(v.characterSet));
    }
    if (groups.testFlag(ExportOptionsGroup::FileName))
        m_edtFileName->setText(v.fileName);
    if (groups.testFlag(ExportOptionsGroup::OpenAfterExport))
        m_chkOpenFile->setChecked(m_settings.allowOpenFile && v.openAfterExport);
    if (groups.testFlag(ExportOptionsGroup::Formats))
        for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
            m_tsFormats->setFormatText(ValueType(i), v.formats[i]);
    if (groups.testFlag(ExportOptionsGroup::Fields) && m_dataset) {
        m_tsFields->clear();
        for (int i = 0; i < m_offeredFields.size(); ++i)
            m_tsFields->addField(fieldLabel(m_offeredFields.at(i)), m_offeredFields.at(i),
                                 v.fieldExported.value(i));
    }
    if (m_currentKind)
        applyKind(m_currentKind);
}

void ExportDialog::saveOptions(const QString& path) const {
    ExportOptionsFile::Values v;
    v.exportKind = m_currentKind ? int(m_currentKind->kindNumber) : 0;
    if (m_currentKind && m_currentKind->takesEncoding)
        v.characterSet = textEncodingName(m_currentWriter->encoding());
    v.fileName = m_edtFileName->text();
    v.openAfterExport = m_chkOpenFile->isChecked();
    for (int i = 0; i < ExportValueFormats::ValueTypeCount; ++i)
        v.formats[i] = m_tsFormats->formatText(ValueType(i));
    if (m_dataset) {
        QSet<int> exported;
        for (int f : m_tsFields->exportedFields())
            exported.insert(f);
        for (int f = 0; f < m_dataset->fieldCount(); ++f) {
            v.fieldLabels << fieldLabel(f);
            v.fieldExported << exported.contains(f);
        }
    }
    for (const auto& [number, writer] : m_writers)
        v.writers << writer.get();
    ExportOptionsFile::save(path, m_settings.saveOptions, v);
}

void ExportDialog::onSaveOptionsClicked() {
    const QString path = Prompt::current().saveFileName(
        QString(), m_settings.saveFileName,
        QStringLiteral("Configuration files (*.cfg)|*.cfg|All files (*.*)|*.*"), QStringLiteral("cfg"));
    if (path.isEmpty())
        return;
    try {
        saveOptions(path);
    } catch (const ExportError& e) {
        Prompt::current().error(e.message());
    }
}

void ExportDialog::onLoadOptionsClicked() {
    const QString path = Prompt::current().openFileName(
        QString(), m_settings.saveFileName,
        QStringLiteral("Configuration files (*.cfg)|*.cfg|All files (*.*)|*.*"));
    if (!path.isEmpty())
        loadOptions(path);
}

} // namespace ks
