/*
 * Shows three radio rows, one for each stored number, and the row index is the value choice()
 * returns. OK only calls the handler set from outside and leaves closing the dialog to it; Cancel
 * rejects.
 */
#include "dial/NumberChoiceDialog.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ks {

NumberChoiceDialog::NumberChoiceDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TAskNum"));
    setWindowTitle(QStringLiteral("Phone Number Selection"));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(QStringLiteral("Select Number to Dial"), this);
    group->setObjectName(QStringLiteral("NumberChoice"));
    auto* grid = new QGridLayout(group);
    // The group makes the three radios exclusive and gives each one its row index, 0 to 2.
    auto* buttons = new QButtonGroup(this);
    for (int i = 0; i < 3; ++i) {
        m_choices[i] = new QRadioButton(group);
        m_choices[i]->setObjectName(QStringLiteral("rbNumber%1").arg(i));
        buttons->addButton(m_choices[i], i);
        m_numbers[i] = new QLabel(group);
        m_numbers[i]->setObjectName(QStringLiteral("lblNumber%1").arg(i));
        m_numbers[i]->setMinimumWidth(150);
        grid->addWidget(m_choices[i], i, 0);
        grid->addWidget(m_numbers[i], i, 1);
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);

    m_ok = new QPushButton(QStringLiteral("OK"), this);
    m_ok->setObjectName(QStringLiteral("OKButton"));
    m_ok->setDefault(true);
    auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
    cancel->setObjectName(QStringLiteral("btnCancel"));
    connect(m_ok, &QPushButton::clicked, this, [this] {
        if (m_onOk)
            m_onOk();
    });
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* row = new QHBoxLayout;
    row->addStretch();
    row->addWidget(m_ok);
    row->addWidget(cancel);
    layout->addLayout(row);
}

void NumberChoiceDialog::showEntry(bool business, const QStringList& numbers) {
    const QStringList captions =
        business ? QStringList{QStringLiteral("Business"), QStringLiteral("Data"), QStringLiteral("Other")}
                 : QStringList{QStringLiteral("Home"), QStringLiteral("Work"), QStringLiteral("Other")};
    for (int i = 0; i < 3; ++i) {
        m_choices[i]->setText(captions.at(i));
        // value() yields an empty string when fewer than three numbers are given, so a missing
        // number shows as a blank row.
        m_numbers[i]->setText(numbers.value(i));
    }
    // Each showing starts on the first row, whatever was chosen the last time.
    m_choices[0]->setChecked(true);
    m_choices[0]->setFocus();
}

int NumberChoiceDialog::choice() const {
    for (int i = 0; i < 3; ++i)
        if (m_choices[i]->isChecked())
            return i;
    // No radio is checked only before the first showEntry(); the first number is used then.
    return 0;
}

} // namespace ks
