#include "export/dialog/ExportOptionsPages.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "export/engine/HtmlWriter.h"
#include "export/engine/RtfWriter.h"
#include "export/engine/SqlWriter.h"
#include "export/engine/VCardWriter.h"
#include "export/engine/XmlPacketWriter.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFileInfo>
#include <QFontComboBox>
#include <QFontDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

namespace ks {

namespace {

template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

QSpinBox* numberEdit(const char* name, int max = 9999) {
    auto* s = named(new QSpinBox, name);
    s->setRange(0, max);
    return s;
}

QFont toQFont(const ExportFont& f) {
    QFont font(f.family);
    font.setPointSize(f.pointSize);
    font.setBold(f.bold);
    font.setItalic(f.italic);
    font.setUnderline(f.underline);
    font.setStrikeOut(f.strikeOut);
    return font;
}

ExportFont fromQFont(const QFont& font, const ExportFont& old) {
    ExportFont f = old;
    f.family = font.family();
    f.pointSize = qMax(1, font.pointSize());
    f.bold = font.bold();
    f.italic = font.italic();
    f.underline = font.underline();
    f.strikeOut = font.strikeOut();
    return f;
}

// The sample parts of the HTML preview: what each shows and sets.
struct ColorPart {
    const char* name;
    const char* text;
    QColor HtmlColors::*background;
    QColor HtmlColors::*foreground;
    QColor HtmlColors::*sets;
    const char* hint;
};

const ColorPart kParts[] = {
    {"pnlBackground", "Page background", &HtmlColors::background, &HtmlColors::text, &HtmlColors::background,
     "Click here for select background color"},
    {"lblText", "Default text", &HtmlColors::background, &HtmlColors::text, &HtmlColors::text, ""},
    {"lblLink", "Non-visited link", &HtmlColors::background, &HtmlColors::link, &HtmlColors::link, ""},
    {"lblVLink", "Visited link", &HtmlColors::background, &HtmlColors::visitedLink, &HtmlColors::visitedLink,
     ""},
    {"lblALink", "Active link", &HtmlColors::background, &HtmlColors::activeLink, &HtmlColors::activeLink,
     ""},
    {"pnlHeader", "Num   Name   Age", &HtmlColors::headerRow, &HtmlColors::headerText, &HtmlColors::headerRow,
     ""},
    {"lblHeader", "Header text", &HtmlColors::headerRow, &HtmlColors::headerText, &HtmlColors::headerText,
     ""},
    {"pnlOdd", "1   Smith   41", &HtmlColors::oddRow, &HtmlColors::tableText, &HtmlColors::oddRow,
     "Click for odd row color change"},
    {"pnlEven", "2   Jones   35", &HtmlColors::evenRow, &HtmlColors::tableText, &HtmlColors::evenRow,
     "Click for even row color change"},
    {"lblTable", "Table text", &HtmlColors::evenRow, &HtmlColors::tableText, &HtmlColors::tableText,
     "Click here to table font change"},
};

// The shipped templates: the user's copy in the program directory, else the shared one.
QString templateFolder() {
    const QString own = programDirectory() + QStringLiteral("/Templates/HTML");
    if (QFileInfo::exists(own))
        return own;
    return sharedDataDirectory() + QStringLiteral("/Templates/HTML");
}

} // namespace

ExportOptionsPages::ExportOptionsPages(QObject* parent) : QObject(parent) {
    m_tsHtml = buildHtmlPage();
    m_tsSql = buildSqlPage();
    m_tsRtf = buildRtfPage();
    m_tsXml = buildXmlPage();
    m_tsVCard = buildVCardPage();
}

void ExportOptionsPages::addTo(QTabWidget& tabs) {
    tabs.addTab(m_tsHtml, QStringLiteral("&HTML Options"));
    tabs.addTab(m_tsSql, QStringLiteral("&SQL Options"));
    tabs.addTab(m_tsRtf, QStringLiteral("Word/RTFOptions"));
    tabs.addTab(m_tsXml, QStringLiteral("XML Options"));
    tabs.addTab(m_tsVCard, QStringLiteral("vCard Options"));
}

void ExportOptionsPages::showPageFor(QTabWidget& tabs, ExportOptionsPage page) {
    tabs.setTabVisible(tabs.indexOf(m_tsHtml), page == ExportOptionsPage::Html);
    tabs.setTabVisible(tabs.indexOf(m_tsSql), page == ExportOptionsPage::Sql);
    tabs.setTabVisible(tabs.indexOf(m_tsRtf), page == ExportOptionsPage::Rtf);
    tabs.setTabVisible(tabs.indexOf(m_tsXml), page == ExportOptionsPage::Xml);
    tabs.setTabVisible(tabs.indexOf(m_tsVCard), page == ExportOptionsPage::VCard);
}

QWidget* ExportOptionsPages::buildHtmlPage() {
    auto* page = named(new QTabWidget, "tsHTML");
    page->addTab(buildHtmlPreview(), QStringLiteral("&Preview"));

    auto* basic = new QWidget;
    auto* form = new QFormLayout(basic);
    m_edTitle = named(new QLineEdit, "edHTMLTitle");
    form->addRow(QStringLiteral("Title"), m_edTitle);
    auto* css = named(new QGroupBox(QStringLiteral("Cascade Style Sheets using")), "rgCSS");
    auto* cssLayout = new QGridLayout(css);
    auto* internal = named(new QRadioButton(QStringLiteral("Internal")), "rbInternal");
    m_rbExternal = named(new QRadioButton(QStringLiteral("External")), "rbExternal");
    internal->setChecked(true);
    m_edCss = named(new QLineEdit, "edCSSFileName");
    auto* browse = named(new QPushButton(QStringLiteral("...")), "btnCSSFileName");
    cssLayout->addWidget(internal, 0, 0);
    cssLayout->addWidget(m_rbExternal, 1, 0);
    cssLayout->addWidget(new QLabel(QStringLiteral("CSS file name")), 2, 0);
    cssLayout->addWidget(m_edCss, 2, 1);
    cssLayout->addWidget(browse, 2, 2);
    form->addRow(css);
    auto enableCss = [this, browse] {
        m_edCss->setEnabled(m_rbExternal->isChecked());
        browse->setEnabled(m_rbExternal->isChecked());
    };
    connect(m_rbExternal, &QRadioButton::toggled, this, enableCss);
    enableCss();
    connect(browse, &QPushButton::clicked, this, [this] {
        const QString f = Prompt::current().openFileName(
            QString(), QString(), QStringLiteral("Style sheets files (*.css)|*.css|All files (*.*)|*.*"));
        if (!f.isEmpty())
            m_edCss->setText(f);
    });
    page->addTab(basic, QStringLiteral("&Basic"));
    page->addTab(buildHtmlAdvanced(), QStringLiteral("&Advanced"));
    return page;
}

QWidget* ExportOptionsPages::buildHtmlPreview() {
    auto* preview = new QWidget;
    auto* layout = new QVBoxLayout(preview);
    auto* top = new QHBoxLayout;
    m_cbTemplate = named(new QComboBox, "cbTemplate");
    m_cbTemplate->addItems(HtmlTemplates::names());
    top->addWidget(new QLabel(QStringLiteral("Template")));
    top->addWidget(m_cbTemplate, 1);
    layout->addLayout(top);
    connect(m_cbTemplate, &QComboBox::activated, this, [this](int index) {
        m_template = HtmlTemplate(index);
        HtmlTemplates::apply(m_template, m_colors);
        showHtml();
    });
    auto* sample = new QGridLayout;
    sample->setSpacing(1);
    int row = 0;
    for (const ColorPart& part : kParts) {
        auto* b = named(new QPushButton(QString::fromLatin1(part.text)), part.name);
        b->setFlat(true);
        b->setAutoFillBackground(true);
        b->setToolTip(QString::fromLatin1(part.hint));
        connect(b, &QPushButton::clicked, this, [this, &part] { pickColor(part.sets); });
        m_colorButtons << b;
        sample->addWidget(b, row++, 0);
    }
    layout->addLayout(sample);
    auto* buttons = new QHBoxLayout;
    auto* save = named(new QPushButton(QStringLiteral("S&ave as template ... ")), "btnSaveTemplate");
    auto* load = named(new QPushButton(QStringLiteral("&Load template...")), "btnLoadTemplate");
    buttons->addWidget(save);
    buttons->addWidget(load);
    layout->addLayout(buttons);
    const QString filter = QStringLiteral("HTML template file (*.htf)|*.htf");
    connect(save, &QPushButton::clicked, this, [this, filter] {
        const QString f = Prompt::current().saveFileName(QStringLiteral("Save as HTML template"),
                                                         templateFolder(), filter, QStringLiteral("htf"));
        if (!f.isEmpty() && !HtmlTemplates::save(f, m_colors))
            Prompt::current().error(QStringLiteral("Cannot write the template file \"%1\".").arg(f));
    });
    connect(load, &QPushButton::clicked, this, [this, filter] {
        const QString f =
            Prompt::current().openFileName(QStringLiteral("Load HTML template"), templateFolder(), filter);
        if (f.isEmpty())
            return;
        HtmlTemplates::load(f, m_colors);
        m_template = HtmlTemplate::Custom;
        showHtml();
    });
    return preview;
}

QWidget* ExportOptionsPages::buildHtmlAdvanced() {
    auto* advanced = new QWidget;
    auto* layout = new QVBoxLayout(advanced);
    auto* body = new QGroupBox(QStringLiteral("Body options"));
    auto* bodyForm = new QFormLayout(body);
    m_edBackground = named(new QLineEdit, "edBackground");
    auto* pick = named(new QPushButton(QStringLiteral("...")), "btnBackground");
    auto* bgRow = new QHBoxLayout;
    bgRow->addWidget(m_edBackground);
    bgRow->addWidget(pick);
    bodyForm->addRow(QStringLiteral("Background"), bgRow);
    connect(pick, &QPushButton::clicked, this, [this] {
        const QString f = Prompt::current().openFileName(
            QString(), QString(),
            QStringLiteral(
                "All (*.gif;*.jpg;*.jpeg;*.bmp)|*.gif;*.jpg;*.jpeg;*.bmp;|CompuServe GIF Image "
                "(*.gif)|*.gif|JPEG Image File (*.jpg)|*.jpg|JPEG Image File (*.jpeg)|*.jpeg|Bitmaps "
                "(*.bmp)|*.bmp"));
        if (!f.isEmpty())
            m_edBackground->setText(f);
    });
    m_cbFontName = named(new QFontComboBox, "cbFontName");
    bodyForm->addRow(QStringLiteral("Font name"), m_cbFontName);
    m_seFontSize = numberEdit("seFontSize", 999);
    m_seFontSize->setSpecialValueText(QStringLiteral("Default"));
    bodyForm->addRow(QStringLiteral("Font size"), m_seFontSize);
    // The font belongs to the template: a template saved from here keeps what the page shows.
    connect(m_cbFontName, &QFontComboBox::currentFontChanged, this, [this](const QFont& font) {
        if (!font.family().isEmpty())
            m_colors.fontFamily = font.family();
    });
    connect(m_seFontSize, &QSpinBox::valueChanged, this, [this](int size) { m_colors.fontSize = size; });
    layout->addWidget(body);

    auto* table = new QGroupBox(QStringLiteral("Table Options"));
    auto* tableForm = new QFormLayout(table);
    m_seCellPadding = numberEdit("edCellPadding");
    m_seCellSpacing = numberEdit("edCellSpacing");
    m_seBorder = numberEdit("edBorder");
    tableForm->addRow(QStringLiteral("Cell padding"), m_seCellPadding);
    tableForm->addRow(QStringLiteral("Cell spacing"), m_seCellSpacing);
    tableForm->addRow(QStringLiteral("Border"), m_seBorder);
    layout->addWidget(table);

    auto* multi = new QGroupBox(QStringLiteral("Multi-file export"));
    auto* multiLayout = new QHBoxLayout(multi);
    m_chMultiFile = named(new QCheckBox(QStringLiteral("Use multi-file export")), "chMultiFile");
    m_seMaxRecords = numberEdit("edMaxRecords", 99999999);
    multiLayout->addWidget(m_chMultiFile);
    multiLayout->addWidget(new QLabel(QStringLiteral("Maximum")));
    multiLayout->addWidget(m_seMaxRecords);
    multiLayout->addWidget(new QLabel(QStringLiteral("record(s) in single file")));
    connect(m_chMultiFile, &QCheckBox::toggled, m_seMaxRecords, &QSpinBox::setEnabled);
    m_seMaxRecords->setEnabled(false);
    layout->addWidget(multi);
    layout->addStretch();
    return advanced;
}

QWidget* ExportOptionsPages::buildSqlPage() {
    auto* page = named(new QWidget, "tsSQL");
    auto* layout = new QVBoxLayout(page);

    auto* commit = new QGroupBox(QStringLiteral("Commit options"));
    auto* commitGrid = new QGridLayout(commit);
    m_chCommitAfter = named(new QCheckBox(QStringLiteral("Commit after")), "chCommitAfter");
    m_seCommitCount = numberEdit("edCommitCount", 99999999);
    m_chCommitAfterScript =
        named(new QCheckBox(QStringLiteral("Commit after script")), "chCommitAfterScript");
    m_edCommit = named(new QLineEdit, "edCommitStatement");
    commitGrid->addWidget(m_chCommitAfter, 0, 0);
    commitGrid->addWidget(m_seCommitCount, 0, 1);
    commitGrid->addWidget(new QLabel(QStringLiteral("record(s)")), 0, 2);
    commitGrid->addWidget(m_chCommitAfterScript, 1, 0, 1, 3);
    commitGrid->addWidget(new QLabel(QStringLiteral("Commit statement")), 2, 0);
    commitGrid->addWidget(m_edCommit, 2, 1, 1, 2);
    auto enableCommit = [this] {
        m_edCommit->setEnabled(m_chCommitAfter->isChecked() || m_chCommitAfterScript->isChecked());
        m_seCommitCount->setEnabled(m_chCommitAfter->isChecked());
    };
    connect(m_chCommitAfter, &QCheckBox::toggled, this, enableCommit);
    connect(m_chCommitAfterScript, &QCheckBox::toggled, this, enableCommit);
    enableCommit();
    layout->addWidget(commit);

    auto* create = new QGroupBox(QStringLiteral("Create table"));
    auto* createForm = new QFormLayout(create);
    m_chCreateTable = named(new QCheckBox(QStringLiteral("Add \"CreateTable\" statement")), "chCreateTable");
    m_edTableName = named(new QLineEdit, "edTableName");
    createForm->addRow(m_chCreateTable);
    createForm->addRow(QStringLiteral("Table name"), m_edTableName);
    connect(m_chCreateTable, &QCheckBox::toggled, m_edTableName, &QLineEdit::setEnabled);
    m_edTableName->setEnabled(false);
    layout->addWidget(create);

    auto* other = new QGroupBox(QStringLiteral("Other options"));
    auto* otherForm = new QFormLayout(other);
    m_edNull = named(new QLineEdit, "edNullString");
    m_edTerm = named(new QLineEdit(QStringLiteral(";")), "edStatementTerm");
    m_edTerm->setMaxLength(1);
    otherForm->addRow(QStringLiteral("Export null values as"), m_edNull);
    otherForm->addRow(QStringLiteral("Statement Term"), m_edTerm);
    layout->addWidget(other);
    layout->addStretch();
    return page;
}

QWidget* ExportOptionsPages::buildRtfPage() {
    auto* page = named(new QWidget, "tsRTF");
    auto* layout = new QVBoxLayout(page);
    auto addFont = [&](const QString& caption, const char* sampleName, const char* buttonName, bool header) {
        auto* box = new QGroupBox(caption);
        auto* row = new QHBoxLayout(box);
        auto* sample = named(new QLabel(QStringLiteral("AaBbCc XxYyZz")), sampleName);
        sample->setAlignment(Qt::AlignCenter);
        sample->setStyleSheet(QStringLiteral("background: white; color: black;"));
        sample->setMinimumSize(220, 48);
        auto* select = named(new QPushButton(QStringLiteral("Select...")), buttonName);
        connect(select, &QPushButton::clicked, this, [this, header] { pickRtfFont(header); });
        row->addWidget(sample, 1);
        row->addWidget(select);
        layout->addWidget(box);
        return sample;
    };
    m_sampleDefault = addFont(QStringLiteral("Default font"), "pbDefaultFont", "btnDefaultFont", false);
    m_sampleHeader = addFont(QStringLiteral("Row header font"), "pbHeaderFont", "btnHeaderFont", true);
    layout->addStretch();
    return page;
}

QWidget* ExportOptionsPages::buildXmlPage() {
    auto* page = named(new QWidget, "tsXML");
    auto* form = new QFormLayout(page);
    m_chStandalone = named(new QCheckBox(QStringLiteral("Standalone")), "chStandalone");
    m_edEncoding = named(new QLineEdit, "edEncoding");
    form->addRow(m_chStandalone);
    form->addRow(QStringLiteral("Encoding"), m_edEncoding);
    return page;
}

QWidget* ExportOptionsPages::buildVCardPage() {
    auto* page = named(new QWidget, "tsVCard");
    auto* form = new QFormLayout(page);
    form->setFieldGrowthPolicy(QFormLayout::FieldsStayAtSizeHint); // a short choice, not a text field
    m_cbVCardVersion = named(new QComboBox, "cbVCardVersion");
    m_cbVCardVersion->addItems({QStringLiteral("3.0"), QStringLiteral("4.0")});
    form->addRow(QStringLiteral("vCard version"), m_cbVCardVersion);
    return page;
}

void ExportOptionsPages::showWriters(const QList<ExportWriter*>& writers) {
    m_rtf.clear();
    for (ExportWriter* w : writers) {
        if (auto* vcard = qobject_cast<VCardWriter*>(w))
            m_cbVCardVersion->setCurrentIndex(vcard->version() == VCardWriter::Version::V40 ? 1 : 0);
        else if (auto* html = qobject_cast<HtmlWriter*>(w)) {
            m_html = html;
            const HtmlWriter::Options& o = html->options();
            m_colors = o.colors;
            m_template = o.htmlTemplate;
            m_seCellPadding->setValue(o.cellPadding);
            m_seCellSpacing->setValue(o.cellSpacing);
            m_seBorder->setValue(o.border);
            m_chMultiFile->setChecked(o.maxRecords > 0);
            m_seMaxRecords->setValue(o.maxRecords);
            m_rbExternal->setChecked(o.styleSheet == HtmlWriter::StyleSheet::External);
            m_edCss->setText(o.cssFileName);
            m_edBackground->setText(o.backgroundFileName);
            m_edTitle->setText(html->title());
            showHtml();
        } else if (auto* sql = qobject_cast<SqlWriter*>(w)) {
            const SqlWriter::Options& o = sql->options();
            m_edNull->setText(o.nullString);
            m_edCommit->setText(o.commitStatement);
            m_seCommitCount->setValue(o.commitRecCount);
            m_chCommitAfter->setChecked(o.commitRecCount > 0);
            m_chCommitAfterScript->setChecked(o.commitAfterScript);
            m_chCreateTable->setChecked(o.createTable);
            m_edTableName->setText(o.tableName);
            m_edTerm->setText(QString(o.statementTerm));
        } else if (auto* rtf = qobject_cast<RtfWriter*>(w)) {
            m_rtf << rtf;
        } else if (auto* xml = qobject_cast<XmlPacketWriter*>(w)) {
            m_chStandalone->setChecked(xml->options().standAlone);
            m_edEncoding->setText(xml->options().encoding);
        }
    }
    updateFontSamples();
}

void ExportOptionsPages::applyTo(ExportWriter& writer) const {
    if (auto* html = qobject_cast<HtmlWriter*>(&writer)) {
        HtmlWriter::Options& o = html->options();
        html->setTitle(m_edTitle->text());
        o.colors = m_colors;
        o.htmlTemplate = m_template;
        o.styleSheet =
            m_rbExternal->isChecked() ? HtmlWriter::StyleSheet::External : HtmlWriter::StyleSheet::Internal;
        if (m_rbExternal->isChecked())
            o.cssFileName = m_edCss->text();
        if (!m_cbFontName->currentFont().family().isEmpty())
            o.colors.fontFamily = m_cbFontName->currentFont().family();
        o.colors.fontSize = m_seFontSize->value();
        o.backgroundFileName = m_edBackground->text();
        o.cellPadding = m_seCellPadding->value();
        o.cellSpacing = m_seCellSpacing->value();
        o.border = m_seBorder->value();
        o.maxRecords = m_chMultiFile->isChecked() ? m_seMaxRecords->value() : 0;
    } else if (auto* sql = qobject_cast<SqlWriter*>(&writer)) {
        SqlWriter::Options& o = sql->options();
        o.createTable = m_chCreateTable->isChecked();
        o.tableName = m_edTableName->text();
        sql->setCommitRecCount(m_chCommitAfter->isChecked() ? m_seCommitCount->value() : 0);
        o.commitAfterScript = m_chCommitAfterScript->isChecked();
        o.commitStatement = m_edCommit->text();
        o.nullString = m_edNull->text();
        if (!m_edTerm->text().isEmpty())
            o.statementTerm = m_edTerm->text().at(0);
    } else if (auto* xml = qobject_cast<XmlPacketWriter*>(&writer)) {
        xml->options().standAlone = m_chStandalone->isChecked();
        xml->options().encoding = m_edEncoding->text();
    } else if (auto* vcard = qobject_cast<VCardWriter*>(&writer)) {
        vcard->setVersion(m_cbVCardVersion->currentIndex() == 1 ? VCardWriter::Version::V40
                                                                : VCardWriter::Version::V30);
    }
}

void ExportOptionsPages::showHtml() {
    m_cbTemplate->setCurrentIndex(int(m_template));
    {
        const QSignalBlocker fontName(m_cbFontName);
        const QSignalBlocker fontSize(m_seFontSize);
        m_cbFontName->setCurrentFont(QFont(m_colors.fontFamily));
        m_seFontSize->setValue(m_colors.fontSize);
    }
    for (qsizetype i = 0; i < m_colorButtons.size(); ++i) {
        const ColorPart& part = kParts[i];
        m_colorButtons.at(i)->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: %2; border: none; "
                           "padding: 4px; text-align: left; }")
                .arg(HtmlTemplates::cssColor(m_colors.*part.background),
                     HtmlTemplates::cssColor(m_colors.*part.foreground)));
    }
}

void ExportOptionsPages::pickColor(QColor HtmlColors::*member) {
    const QColor chosen = QColorDialog::getColor(m_colors.*member, m_tsHtml);
    if (!chosen.isValid())
        return;
    m_colors.*member = chosen;
    m_template = HtmlTemplate::Custom;
    showHtml();
}

void ExportOptionsPages::pickRtfFont(bool header) {
    if (m_rtf.isEmpty())
        return;
    const ExportFont& current =
        header ? m_rtf.first()->options().headerFont : m_rtf.first()->options().defaultFont;
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, toQFont(current), m_tsRtf);
    if (!ok)
        return;
    const ExportFont font = fromQFont(chosen, current);
    for (RtfWriter* w : std::as_const(m_rtf))
        (header ? w->options().headerFont : w->options().defaultFont) = font;
    updateFontSamples();
}

void ExportOptionsPages::updateFontSamples() {
    if (m_rtf.isEmpty())
        return;
    m_sampleDefault->setFont(toQFont(m_rtf.first()->options().defaultFont));
    m_sampleHeader->setFont(toQFont(m_rtf.first()->options().headerFont));
}

} // namespace ks
