#include "import/wizard/RowOptionsPage.h"

#include "import/engine/ImportSettings.h"
#include "import/wizard/WizardControls.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace ks {

namespace {

// A row number box's value; `empty` when it holds no number.
int rowNumber(const QLineEdit* edit, int empty) {
    bool ok = false;
    const int n = edit->text().trimmed().toInt(&ok);
    return ok ? n : empty;
}

QChar firstChar(const QLineEdit* edit, QChar system) {
    return edit->text().isEmpty() ? system : edit->text().at(0);
}

} // namespace

RowOptionsPage::RowOptionsPage(QWidget* parent)
    : ImportWizardPage("tsOptions", QStringLiteral("You can define some additional options for source."),
                       "lblOptionsInfo", parent) {
    using W = WizardControls;
    auto* rows = new QGridLayout;
    m_lblFirstRow = W::named(new QLabel(QStringLiteral("First row:"), this), "lblFirstRow");
    m_edtFirstRow = W::named(new QLineEdit(this), "edtFirstRow");
    m_lblLastRow = W::named(new QLabel(QStringLiteral("Last row:"), this), "lblLastRow");
    m_edtLastRow = W::named(new QLineEdit(this), "edtLastRow");
    m_edtFirstRow->setMaximumWidth(100);
    m_edtLastRow->setMaximumWidth(100);
    m_lblFirstRow->setBuddy(m_edtFirstRow);
    m_lblLastRow->setBuddy(m_edtLastRow);
    rows->addWidget(m_lblFirstRow, 0, 0);
    rows->addWidget(m_edtFirstRow, 0, 1);
    rows->addWidget(m_lblLastRow, 1, 0);
    rows->addWidget(m_edtLastRow, 1, 1);
    rows->setColumnStretch(2, 1);
    pageLayout()->addLayout(rows);
    pageLayout()->addWidget(buildValueFormats());
    pageLayout()->addStretch();
    connect(m_edtFirstRow, &QLineEdit::textChanged, this, &ImportWizardPage::sourceChanged);
    connect(m_edtLastRow, &QLineEdit::textChanged, this, &ImportWizardPage::sourceChanged);
}

QGroupBox* RowOptionsPage::buildValueFormats() {
    using W = WizardControls;
    auto* group =
        W::named(new QGroupBox(QStringLiteral(" Dates, Times and Numbers  "), this), "grpDataFormats");
    auto* g = new QGridLayout(group);
    auto addRow = [&](const char* caption, const char* labelName, QWidget* field, int row, int col) {
        auto* label = W::named(new QLabel(QString::fromLatin1(caption), group), labelName);
        label->setBuddy(field);
        g->addWidget(label, row, col);
        g->addWidget(field, row, col + 1);
    };
    m_cmbDateOrder = W::named(new QComboBox(group), "cmbDateOrder");
    m_cmbDateOrder->addItems({QStringLiteral("MDY"), QStringLiteral("DMY"), QStringLiteral("YMD"),
                              QStringLiteral("YDM"), QStringLiteral("DYM"), QStringLiteral("MYD")});
    m_edtDateSeparator = W::named(new QLineEdit(group), "edtDateSeparator");
    m_edtTimeSeparator = W::named(new QLineEdit(group), "edtTimeSeparator");
    m_edtDecimalSeparator = W::named(new QLineEdit(group), "edtDecimalSeparator");
    for (QLineEdit* e : {m_edtDateSeparator, m_edtTimeSeparator, m_edtDecimalSeparator}) {
        e->setMaxLength(1);
        e->setFixedWidth(30);
    }
    m_chkFourDigitYear =
        W::named(new QCheckBox(QStringLiteral("Four Digit &Years"), group), "chkFourDigitYear");
    m_chkLeadingZeros =
        W::named(new QCheckBox(QStringLiteral("Leading &Zeros in Dates"), group), "chkLeadingZeros");
    addRow("Date &Order:", "lblDateOrder", m_cmbDateOrder, 0, 0);
    addRow("Date De&limiter:", "lblDateSeparator", m_edtDateSeparator, 1, 0);
    addRow("Time Deli&miter:", "lblTimeSeparator", m_edtTimeSeparator, 2, 0);
    g->addWidget(m_chkFourDigitYear, 0, 2, 1, 2);
    g->addWidget(m_chkLeadingZeros, 1, 2, 1, 2);
    addRow("Decimal Sym&bol:", "lblDecimalSeparator", m_edtDecimalSeparator, 2, 2);
    return group;
}

void RowOptionsPage::showSettings(const ImportSettings& s) {
    m_edtFirstRow->setText(QString::number(s.rowFirst));
    m_edtLastRow->setText(s.rowLast == kRowLastDefault ? QString() : QString::number(s.rowLast));
    const ImportValueFormats& f = s.valueFormats;
    m_cmbDateOrder->setCurrentIndex(int(f.dateOrder));
    m_edtDateSeparator->setText(QString(f.dateSeparator));
    m_edtTimeSeparator->setText(QString(f.timeSeparator));
    m_edtDecimalSeparator->setText(QString(f.decimalSeparator));
    m_chkFourDigitYear->setChecked(f.fourDigitYear);
    m_chkLeadingZeros->setChecked(f.leadingZerosInDate);
}

void RowOptionsPage::takeSettings(ImportSettings& s) const {
    s.rowFirst = rowNumber(m_edtFirstRow, 1);
    s.rowLast = rowNumber(m_edtLastRow, kRowLastDefault);
    ImportValueFormats& f = s.valueFormats;
    f.dateOrder = DateOrder(qMax(0, m_cmbDateOrder->currentIndex()));
    f.dateSeparator = firstChar(m_edtDateSeparator, ImportValueFormats::systemDateSeparator());
    f.timeSeparator = firstChar(m_edtTimeSeparator, ImportValueFormats::systemTimeSeparator());
    f.decimalSeparator = firstChar(m_edtDecimalSeparator, ImportValueFormats::systemDecimalSeparator());
    f.fourDigitYear = m_chkFourDigitYear->isChecked();
    f.leadingZerosInDate = m_chkLeadingZeros->isChecked();
}

void RowOptionsPage::applyAccess(const WizardAccess& access) {
    WizardControls::restrict(access.firstRow, m_edtFirstRow, {m_lblFirstRow});
    WizardControls::restrict(access.lastRow, m_edtLastRow, {m_lblLastRow});
}

} // namespace ks
