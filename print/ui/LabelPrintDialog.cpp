/*
 * Builds the label-printing dialog: a combo box of label styles, a Print button that hands the
 * chosen style to the print handler, a Close button that rejects, a button that adds a style from
 * the catalogue and selects it, and a Calibrate button shown only while a calibrate handler is
 * set. The style list is refilled from LabelStyles each time the dialog shows and after a
 * catalogue addition, and it starts with no style chosen until the user picks one or a style is
 * added.
 */
#include "print/ui/LabelPrintDialog.h"

#include "print/listings/LabelStyles.h"
#include "print/ui/LabelCatalogueDialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace ks {

LabelPrintDialog::LabelPrintDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("frmPrintLabel"));
    setWindowTitle(QStringLiteral("Label Printing"));
    auto* label = new QLabel(QStringLiteral("Label Style To Print"), this);
    label->setObjectName(QStringLiteral("Label1"));
    m_styles = new QComboBox(this);
    m_styles->setObjectName(QStringLiteral("cbLabels"));
    // Room for 40 characters keeps long style names readable without the combo widening to its
    // longest entry.
    m_styles->setMinimumContentsLength(40);
    m_styles->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    label->setBuddy(m_styles);
    auto* print = new QPushButton(QStringLiteral("Print"), this);
    print->setObjectName(QStringLiteral("Button2"));
    // Enter in the dialog presses Print.
    print->setDefault(true);
    auto* close = new QPushButton(QStringLiteral("Close"), this);
    close->setObjectName(QStringLiteral("Button1"));
    auto* catalogue = new QPushButton(QStringLiteral("New Style from Catalogue..."), this);
    catalogue->setObjectName(QStringLiteral("btnCatalogue"));
    m_calibrateButton = new QPushButton(QStringLiteral("Calibrate..."), this);
    m_calibrateButton->setObjectName(QStringLiteral("btnCalibrate"));
    m_calibrateButton->setToolTip(QStringLiteral("Measure and correct where a printer puts the page"));
    // Stays hidden until setCalibrateHandler is given a non-empty handler.
    m_calibrateButton->setVisible(false);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_styles);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(catalogue);
    buttons->addWidget(m_calibrateButton);
    buttons->addStretch();
    buttons->addWidget(print);
    buttons->addWidget(close);
    layout->addSpacing(8);
    layout->addLayout(buttons);

    connect(print, &QPushButton::clicked, this, &LabelPrintDialog::printClicked);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    connect(catalogue, &QPushButton::clicked, this, &LabelPrintDialog::catalogueClicked);
    // The handler is checked again at click time, so an empty handler makes a click do nothing.
    connect(m_calibrateButton, &QPushButton::clicked, this, [this] {
        if (m_calibrate)
            m_calibrate();
    });
}

void LabelPrintDialog::setCalibrateHandler(std::function<void()> handler) {
    m_calibrate = std::move(handler);
    // An empty std::function hides the button, so passing {} removes the calibrate option.
    m_calibrateButton->setVisible(bool(m_calibrate));
}

void LabelPrintDialog::showEvent(QShowEvent* event) {
    // Refilling before the base show lets each exec pick up styles added or removed since the last
    // time, and it resets the choice.
    fillStyles();
    QDialog::showEvent(event);
}

void LabelPrintDialog::fillStyles() {
    m_styles->clear();
    m_styles->addItems(LabelStyles::list());
    m_styles->setCurrentIndex(-1); // nothing chosen until the user picks a style
}

QString LabelPrintDialog::selectedStyle() const {
    // With no entry chosen an empty string comes back, which printClicked treats as nothing to
    // print.
    return m_styles->currentIndex() < 0 ? QString() : m_styles->currentText();
}

void LabelPrintDialog::printClicked() {
    const QString style = selectedStyle();
    // Nothing happens with no style chosen or no print handler; the dialog stays open either way,
    // so several styles can be printed in turn.
    if (style.isEmpty() || !m_print)
        return;
    m_print(style);
}

void LabelPrintDialog::catalogueClicked() {
    // An empty name means the catalogue dialog added nothing.
    const QString added = LabelCatalogueDialog::addStyle(this);
    if (added.isEmpty())
        return;
    fillStyles();
    // findText gives -1 if the added name is not in the reloaded list, which leaves nothing
    // chosen.
    m_styles->setCurrentIndex(m_styles->findText(added));
}

} // namespace ks
