#include "import/wizard/TextLayoutPage.h"

#include "import/engine/ImportSettings.h"
#include "import/wizard/WizardControls.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ks {

namespace {

const char* const kDelimiterNames[] = {"rbTab", "rbSemicolon", "rbComma", "rbSpace", "rbNone", "rbOther"};
const char* const kDelimiterCaptions[] = {"Tab",   "Semicolon (;)", "Comma (,)",
                                          "Space", "None",          "Other symbol:"};
// The characters of the delimiter buttons up to None, and of the separator and qualifier items.
const char16_t kDelimiterChars[] = {u'\t', u';', u',', u' ', 0};
const char* const kSeparatorTexts[] = {"\r\n", "\r", "\n"};
const char16_t kQualifierChars[] = {0, u'"', u'\''};

template <typename T, std::size_t N> int indexIn(const T (&items)[N], const T& item) {
    for (std::size_t i = 0; i < N; ++i)
        if (items[i] == item)
            return int(i);
    return -1;
}

} // namespace

TextLayoutPage::TextLayoutPage(QWidget* parent)
    : ImportWizardPage(
          "tsTextLayout",
          QStringLiteral("What delimiter separates your fields? Select the appropriate delimiter."),
          "lblLayoutInfo", parent) {
    using W = WizardControls;
    m_rbDelimited = W::named(
        new QRadioButton(QStringLiteral("&Delimited - Characters such as comma or tab separate each field"),
                         this),
        "rbDelimited");
    m_rbFixedWidth = W::named(
        new QRadioButton(
            QStringLiteral("Fixed &Width - Fields are aligned in columns with spaces between each field"),
            this),
        "rbFixedWidth");
    auto* kind = new QButtonGroup(this);
    kind->addButton(m_rbDelimited);
    kind->addButton(m_rbFixedWidth);
    pageLayout()->addWidget(m_rbDelimited);
    pageLayout()->addWidget(m_rbFixedWidth);

    auto* h = new QHBoxLayout;
    h->addWidget(buildDelimiterGroup());
    h->addLayout(buildSeparatorAndQualifier());
    pageLayout()->addLayout(h);
    m_lblRecognised = W::named(new QLabel(this), "lblRecognised");
    m_lblRecognised->setVisible(false);
    pageLayout()->addWidget(m_lblRecognised);
    pageLayout()->addStretch();
    connect(m_rbFixedWidth, &QRadioButton::toggled, this, &ImportWizardPage::sourceChanged);
}

QGroupBox* TextLayoutPage::buildDelimiterGroup() {
    auto* group =
        WizardControls::named(new QGroupBox(QStringLiteral(" Field delimiter "), this), "grpFieldDelimiter");
    auto* g = new QGridLayout(group);
    m_delimiterGroup = new QButtonGroup(group);
    for (int i = 0; i <= int(DelimiterChoice::Other); ++i) {
        auto* rb = WizardControls::named(new QRadioButton(QString::fromLatin1(kDelimiterCaptions[i]), group),
                                         kDelimiterNames[i]);
        m_delimiterGroup->addButton(rb, i);
        g->addWidget(rb, i % 3, i / 3);
    }
    m_edtOtherSymbol = WizardControls::named(new QLineEdit(group), "edtOtherSymbol");
    m_edtOtherSymbol->setMaxLength(1);
    m_edtOtherSymbol->setFixedWidth(30);
    g->addWidget(m_edtOtherSymbol, 2, 2);
    connect(m_delimiterGroup, &QButtonGroup::idToggled, this, &ImportWizardPage::sourceChanged);
    connect(m_edtOtherSymbol, &QLineEdit::textChanged, this, &ImportWizardPage::sourceChanged);
    connect(m_edtOtherSymbol, &QLineEdit::textEdited, this,
            [this] { m_delimiterGroup->button(int(DelimiterChoice::Other))->setChecked(true); });
    return group;
}

QLayout* TextLayoutPage::buildSeparatorAndQualifier() {
    using W = WizardControls;
    auto* right = new QVBoxLayout;
    m_lblRecordSeparator =
        W::named(new QLabel(QStringLiteral("Record separator:"), this), "lblRecordSeparator");
    m_cmbRecordSeparator = W::named(new QComboBox(this), "cmbRecordSeparator");
    m_cmbRecordSeparator->setEditable(true);
    m_cmbRecordSeparator->addItems({QStringLiteral("CRLF"), QStringLiteral("CR"), QStringLiteral("LF")});
    m_lblTextQualifier = W::named(new QLabel(QStringLiteral("Text qualifier:"), this), "lblTextQualifier");
    m_cmbTextQualifier = W::named(new QComboBox(this), "cmbTextQualifier");
    m_cmbTextQualifier->setEditable(true);
    m_cmbTextQualifier->addItems({QStringLiteral("none"), QStringLiteral("\""), QStringLiteral("'")});
    m_lblRecordSeparator->setBuddy(m_cmbRecordSeparator);
    m_lblTextQualifier->setBuddy(m_cmbTextQualifier);
    right->addWidget(m_lblRecordSeparator);
    right->addWidget(m_cmbRecordSeparator);
    right->addWidget(m_lblTextQualifier);
    right->addWidget(m_cmbTextQualifier);
    right->addStretch();
    connect(m_cmbRecordSeparator, &QComboBox::currentTextChanged, this, &ImportWizardPage::sourceChanged);
    connect(m_cmbTextQualifier, &QComboBox::currentTextChanged, this, &ImportWizardPage::sourceChanged);
    return right;
}

void TextLayoutPage::showSettings(const ImportSettings& s) {
    int separator = -1;
    for (int i = 0; i < 3; ++i)
        if (s.recordSeparator == QLatin1String(kSeparatorTexts[i]))
            separator = i;
    if (separator >= 0)
        m_cmbRecordSeparator->setCurrentIndex(separator);
    else
        m_cmbRecordSeparator->setEditText(s.recordSeparator);
    const int qualifier = indexIn(kQualifierChars, s.textQualifier.unicode());
    if (qualifier >= 0)
        m_cmbTextQualifier->setCurrentIndex(qualifier);
    else
        m_cmbTextQualifier->setEditText(QString(s.textQualifier));
    const int known = indexIn(kDelimiterChars, s.fieldDelimiter.unicode());
    const int choice = known >= 0 ? known : int(DelimiterChoice::Other);
    m_edtOtherSymbol->setText(known >= 0 ? QString() : QString(s.fieldDelimiter));
    m_delimiterGroup->button(choice)->setChecked(true);
    (s.fixedWidth ? m_rbFixedWidth : m_rbDelimited)->setChecked(true);
}

void TextLayoutPage::takeSettings(ImportSettings& s) const {
    const QString separator = m_cmbRecordSeparator->currentText();
    const int known = m_cmbRecordSeparator->findText(separator);
    s.recordSeparator = known >= 0 && known < 3 ? QString::fromLatin1(kSeparatorTexts[known]) : separator;
    const QString qualifier = m_cmbTextQualifier->currentText();
    s.textQualifier = qualifier.isEmpty() || qualifier == QLatin1String("none") ? QChar(0) : qualifier.at(0);
    s.fieldDelimiter = delimiter();
    s.fixedWidth = m_rbFixedWidth->isChecked();
}

QChar TextLayoutPage::delimiter() const {
    const int id = m_delimiterGroup->checkedId();
    if (id >= int(DelimiterChoice::Tab) && id <= int(DelimiterChoice::None))
        return QChar(kDelimiterChars[id]);
    return m_edtOtherSymbol->text().isEmpty() ? QChar(0) : m_edtOtherSymbol->text().at(0);
}

void TextLayoutPage::showRecognisedLayout(const QString& layoutName) {
    m_lblRecognised->setText(layoutName.isEmpty() ? QString() : QStringLiteral("Recognised: ") + layoutName);
    m_lblRecognised->setVisible(!layoutName.isEmpty());
}

void TextLayoutPage::applyAccess(const WizardAccess& access) {
    using W = WizardControls;
    W::restrict(access.textKind, m_rbDelimited, {}, {m_rbFixedWidth});
    QList<QWidget*> otherDelimiters;
    for (int i = int(DelimiterChoice::Semicolon); i <= int(DelimiterChoice::Other); ++i)
        otherDelimiters << m_delimiterGroup->button(i);
    W::restrict(access.fieldDelimiter, m_delimiterGroup->button(int(DelimiterChoice::Tab)), {},
                otherDelimiters << m_edtOtherSymbol);
    W::restrict(access.textQualifier, m_cmbTextQualifier, {m_lblTextQualifier});
    W::restrict(access.recordSeparator, m_cmbRecordSeparator, {m_lblRecordSeparator});
}

} // namespace ks
