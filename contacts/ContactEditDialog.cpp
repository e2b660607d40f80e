#include "contacts/ContactEditDialog.h"

#include "common/Prompt.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"

#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace ks {

namespace {

int fieldWidth(const QString& field) {
    for (const FieldDef& f : Contact::fields())
        if (f.name == field)
            return f.size;
    return 0;
}

QLabel* makeLabel(QWidget* parent, const char* name, const QString& text) {
    auto* l = new QLabel(text, parent);
    l->setObjectName(QLatin1String(name));
    return l;
}

// An editable drop-down that keeps exactly what the user types: no completion that changes letter
// case, and Enter does not add the text to the list.
QComboBox* makeEditableCombo(QWidget* parent, const char* name, int maxLength) {
    auto* c = new QComboBox(parent);
    c->setObjectName(QLatin1String(name));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    if (c->completer())
        c->completer()->setCaseSensitivity(Qt::CaseSensitive);
    if (maxLength > 0)
        c->lineEdit()->setMaxLength(maxLength);
    return c;
}

} // namespace

const QStringList& ContactEditDialog::stateCodes() {
    static const QStringList codes = [] {
        QStringList l;
        for (const char* s : {"AK", "AL", "AZ", "AR", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA",
                              "ID", "IL", "IN", "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS",
                              "MT", "NC", "ND", "NE", "NH", "NJ", "NM", "NV", "NY", "OH", "OK", "OR", "PA",
                              "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA", "WI", "WV", "WY", "",
                              "AB", "BC", "MB", "NB", "NF", "NS", "ON", "PE", "PQ", "SK"})
            l << QString::fromLatin1(s);
        return l;
    }();
    return codes;
}

QString ContactEditDialog::duplicateKeyMessage() {
    return QStringLiteral("You have entered the same Business or Last Name, First Name, and Primary Phone as an "
                          "existing entry.  Please correct this and Save again.");
}

QString ContactEditDialog::unsavedQuestion() {
    return QStringLiteral("Current record has not been saved.") + QLatin1Char('\r') + QString(18, QLatin1Char(' ')) +
           QStringLiteral("Save now?");
}

ContactEditDialog::ContactEditDialog(ContactStore& store, QWidget* parent) : QDialog(parent), m_data(store) {
    setObjectName(QStringLiteral("TKestrumEditForm"));
    setWindowTitle(QStringLiteral("Add/Edit Entry"));
    setModal(true);

    m_grpEntryType = new QGroupBox(QStringLiteral("Entry Type"), this);
    m_grpEntryType->setObjectName(QStringLiteral("grpEntryType"));
    m_rbPersonal = new QRadioButton(QStringLiteral("Personal"), m_grpEntryType);
    m_rbPersonal->setObjectName(QStringLiteral("rbPersonal"));
    m_rbBusiness = new QRadioButton(QStringLiteral("Business"), m_grpEntryType);
    m_rbBusiness->setObjectName(QStringLiteral("rbBusiness"));
    auto* typeGroup = new QButtonGroup(this);
    typeGroup->addButton(m_rbPersonal);
    typeGroup->addButton(m_rbBusiness);
    auto* typeLayout = new QHBoxLayout(m_grpEntryType);
    typeLayout->addWidget(m_rbPersonal);
    typeLayout->addWidget(m_rbBusiness);
    typeLayout->addStretch(1);
    m_rbPersonal->installEventFilter(this);
    m_rbBusiness->installEventFilter(this);
    connect(m_rbPersonal, &QRadioButton::clicked, this, [this] { setFlagFromSelection(true); });
    connect(m_rbBusiness, &QRadioButton::clicked, this, [this] { setFlagFromSelection(true); });

    // Inputs in tab order; each one is bound to its field.
    m_cmbCategory = makeEditableCombo(this, "cmbCategory", fieldWidth(Contact::Category));
    m_bindings << Binding{m_cmbCategory, Contact::Category};
    QLineEdit* edtLastName = addLineEdit("edtLastName", Contact::LastName);
    QLineEdit* edtFirstName = addLineEdit("edtFirstName", Contact::FirstName);
    QLineEdit* edtContact = addLineEdit("edtContact", Contact::ContactField);
    QLineEdit* edtHomePhone = addLineEdit("edtHomePhone", Contact::HomePhone);
    QLineEdit* edtWorkPhone = addLineEdit("edtWorkPhone", Contact::BusinessPhone);
    QLineEdit* edtFax = addLineEdit("edtFax", Contact::Fax);
    QLineEdit* edtAlternate = addLineEdit("edtAlternate", Contact::AlternatePhone);
    m_memNotes = new QPlainTextEdit(this);
    m_memNotes->setObjectName(QStringLiteral("memNotes"));
    m_memNotes->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_memNotes->setTabChangesFocus(true);
    m_bindings << Binding{m_memNotes, Contact::Notes};
    QLineEdit* edtAddressOne = addLineEdit("edtAddressOne", Contact::AddressOne);
    QLineEdit* edtAddressTwo = addLineEdit("edtAddressTwo", Contact::AddressTwo);
    QLineEdit* edtCity = addLineEdit("edtCity", Contact::City);
    m_cmbState = makeEditableCombo(this, "cmbState", fieldWidth(Contact::State));
    m_cmbState->addItems(stateCodes());
    m_cmbState->setMaxVisibleItems(16);
    m_bindings << Binding{m_cmbState, Contact::State};
    QLineEdit* edtZip = addLineEdit("edtZip", Contact::Zip);
    QLineEdit* edtCountry = addLineEdit("edtCountry", Contact::Country);
    QLineEdit* edtEmail = addLineEdit("edtEmail", Contact::EMail);
    QLineEdit* edtUser1 = addLineEdit("edtUser1", Contact::User1);
    QLineEdit* edtUser2 = addLineEdit("edtUser2", Contact::User2);
    QLineEdit* edtUser3 = addLineEdit("edtUser3", Contact::User3);

    for (int i = 0; i < m_bindings.size(); ++i) {
        QWidget* w = m_bindings.at(i).input;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, [this, i] { inputChanged(i); });
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::editTextChanged, this, [this, i] { inputChanged(i); });
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            connect(m, &QPlainTextEdit::textChanged, this, [this, i] { inputChanged(i); });
    }
    m_snapshot.resize(m_bindings.size());

    m_pnlButtons = new QFrame(this);
    m_pnlButtons->setObjectName(QStringLiteral("pnlButtons"));
    m_pnlButtons->setFrameShape(QFrame::StyledPanel);
    m_pnlButtons->setFocusPolicy(Qt::ClickFocus);
    auto* buttonLayout = new QHBoxLayout(m_pnlButtons);
    buttonLayout->setContentsMargins(4, 4, 4, 4);
    auto makeButton = [this, buttonLayout](const char* name, const QString& text) {
        auto* b = new QPushButton(text, m_pnlButtons);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        b->setAutoDefault(false); // Enter in an input must not save or close
        b->setMinimumWidth(90);
        buttonLayout->addWidget(b);
        return b;
    };
    m_btnSave = makeButton("btnSave", QStringLiteral("&Save"));
    m_btnNew = makeButton("btnNew", QStringLiteral("&New"));
    m_btnExit = makeButton("btnExit", QStringLiteral("&Exit"));
    buttonLayout->addStretch(1);
    connect(m_btnSave, &QPushButton::clicked, this, &ContactEditDialog::onSaveClicked);
    connect(m_btnNew, &QPushButton::clicked, this, &ContactEditDialog::onNewClicked);
    connect(m_btnExit, &QPushButton::clicked, this, &ContactEditDialog::onExitClicked);

    // Names and phones on the left, addresses and the rest on the right.
    m_lblLastName = makeLabel(this, "lblLastName", QString());
    m_lblFirstName = makeLabel(this, "lblFirstName", QString());
    m_lblContact = makeLabel(this, "lblContact", QString());
    m_lblHomePhone = makeLabel(this, "lblHomePhone", QString());
    m_lblWorkPhone = makeLabel(this, "lblWorkPhone", QString());
    auto* left = new QGridLayout;
    int row = 0;
    left->addWidget(makeLabel(this, "lblCategory", QStringLiteral("Category")), row, 0);
    left->addWidget(m_cmbCategory, row++, 1);
    left->addWidget(m_lblLastName, row, 0);
    left->addWidget(edtLastName, row++, 1);
    left->addWidget(m_lblFirstName, row, 0);
    left->addWidget(edtFirstName, row++, 1);
    left->addWidget(m_lblContact, row, 0);
    left->addWidget(edtContact, row++, 1);
    left->addWidget(m_lblHomePhone, row, 0);
    left->addWidget(edtHomePhone, row++, 1);
    left->addWidget(m_lblWorkPhone, row, 0);
    left->addWidget(edtWorkPhone, row++, 1);
    left->addWidget(makeLabel(this, "lblFax", QStringLiteral("Fax")), row, 0);
    left->addWidget(edtFax, row++, 1);
    left->addWidget(makeLabel(this, "lblAlternate", QStringLiteral("Other")), row, 0);
    left->addWidget(edtAlternate, row++, 1);
    left->addWidget(makeLabel(this, "lblNotes", QStringLiteral("Notes")), row, 0, Qt::AlignTop);
    left->addWidget(m_memNotes, row++, 1);
    left->setColumnMinimumWidth(1, 260);
    // Room for both sets of captions, so switching the entry type does not resize the dialog.
    int captionWidth = 0;
    for (const char* caption : {"Last Name", "First Name", "Company", "Home", "Work", "Business", "Contact 1",
                                "Contact 2", "Phone", "Data", "Category"})
        captionWidth = qMax(captionWidth, m_lblLastName->fontMetrics().horizontalAdvance(QLatin1String(caption)));
    left->setColumnMinimumWidth(0, captionWidth + 4);

    auto* right = new QGridLayout;
    row = 0;
    right->addWidget(makeLabel(this, "lblAddress", QStringLiteral("Address")), row, 0);
    right->addWidget(edtAddressOne, row++, 1, 1, 3);
    right->addWidget(edtAddressTwo, row++, 1, 1, 3);
    right->addWidget(makeLabel(this, "lblCity", QStringLiteral("City")), row, 0);
    right->addWidget(edtCity, row++, 1, 1, 3);
    right->addWidget(makeLabel(this, "lblState", QStringLiteral("State")), row, 0);
    right->addWidget(m_cmbState, row, 1);
    right->addWidget(makeLabel(this, "lblZip", QStringLiteral("Zip Code")), row, 2, Qt::AlignRight);
    right->addWidget(edtZip, row++, 3);
    right->addWidget(makeLabel(this, "lblCountry", QStringLiteral("Country")), row, 0);
    right->addWidget(edtCountry, row++, 1, 1, 3);
    right->addWidget(makeLabel(this, "lblEmail", QStringLiteral("Email")), row, 0);
    right->addWidget(edtEmail, row++, 1, 1, 3);
    right->addWidget(makeLabel(this, "lblUser1", QStringLiteral("Web Site")), row, 0);
    right->addWidget(edtUser1, row++, 1, 1, 3);
    right->addWidget(makeLabel(this, "lblUser2", QStringLiteral("Birthdate")), row, 0);
    right->addWidget(edtUser2, row++, 1, 1, 3);
    right->addWidget(makeLabel(this, "lblUser3", QStringLiteral("Next Meeting")), row, 0);
    right->addWidget(edtUser3, row++, 1, 1, 3);
    right->setRowStretch(row, 1);
    right->setColumnStretch(1, 1);
    right->setColumnStretch(3, 2);
    right->setColumnMinimumWidth(1, 70);
    right->setColumnMinimumWidth(3, 110);

    auto* columns = new QHBoxLayout;
    columns->addLayout(left, 1);
    columns->addSpacing(12);
    columns->addLayout(right, 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(m_grpEntryType);
    top->addLayout(columns);
    top->addWidget(m_pnlButtons);
    top->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable

    QWidget* previous = m_rbBusiness;
    setTabOrder(m_rbPersonal, m_rbBusiness);
    for (const Binding& b : std::as_const(m_bindings)) {
        setTabOrder(previous, b.input);
        previous = b.input;
    }
    setTabOrder(previous, m_btnSave);
    setTabOrder(m_btnSave, m_btnNew);
    setTabOrder(m_btnNew, m_btnExit);

    showPersonalLabels();
}

ContactEditDialog::~ContactEditDialog() = default;

Cursor& ContactEditDialog::cursor() const { return *m_data.contacts(); }

QLineEdit* ContactEditDialog::addLineEdit(const char* name, const QString& field) {
    auto* e = new QLineEdit(this);
    e->setObjectName(QLatin1String(name));
    const int width = fieldWidth(field);
    if (width > 0)
        e->setMaxLength(width);
    m_bindings << Binding{e, field};
    return e;
}

QString ContactEditDialog::inputText(int binding) const {
    QWidget* w = m_bindings.at(binding).input;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

void ContactEditDialog::setInputText(int binding, const QString& text) {
    QWidget* w = m_bindings.at(binding).input;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        c->setCurrentIndex(c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        c->setEditText(text);
    } else {
        static_cast<QPlainTextEdit*>(w)->setPlainText(text);
    }
}

void ContactEditDialog::loadFromRecord() {
    const bool wasLoading = m_loading;
    m_loading = true;
    Cursor& c = cursor();
    for (int i = 0; i < m_bindings.size(); ++i) {
        QString text = c.isOpen() ? c.text(m_bindings.at(i).field) : QString();
        if (m_bindings.at(i).input == m_memNotes) {
            m_notesCrLf = text.contains(QLatin1String("\r\n"));
            text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        }
        setInputText(i, text);
    }
    m_loading = wasLoading;
}

void ContactEditDialog::inputChanged(int binding) {
    if (m_loading)
        return;
    if (inputText(binding) != m_snapshot.value(binding))
        m_entryChanged = true;
    writeField(binding);
}

// What the user types is the record's value, as with a data-bound control.
void ContactEditDialog::writeField(int binding) {
    Cursor& c = cursor();
    if (!c.isOpen() || c.state() == Cursor::State::Browse)
        return;
    const QString& field = m_bindings.at(binding).field;
    QString text = inputText(binding);
    if (m_bindings.at(binding).input == m_memNotes && m_notesCrLf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    try {
        if (c.text(field) != text)
            c.setValue(field, text);
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

void ContactEditDialog::takeFieldSnapshot() {
    m_entryChanged = false;
    for (int i = 0; i < m_bindings.size(); ++i)
        m_snapshot[i] = inputText(i);
}

void ContactEditDialog::fillCategoryChoices() {
    const bool wasLoading = m_loading;
    m_loading = true;
    const QString text = m_cmbCategory->currentText();
    m_cmbCategory->clear();
    m_cmbCategory->addItems(m_data.categoryList().mid(1));
    m_cmbCategory->setCurrentIndex(m_cmbCategory->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_cmbCategory->setEditText(text);
    m_loading = wasLoading;
}

void ContactEditDialog::showPersonalLabels() {
    m_lblLastName->setText(QStringLiteral("Last Name"));
    m_lblFirstName->setText(QStringLiteral("First Name"));
    m_lblContact->setText(QStringLiteral("Company"));
    m_lblHomePhone->setText(QStringLiteral("Home"));
    m_lblWorkPhone->setText(QStringLiteral("Work"));
}

void ContactEditDialog::showBusinessLabels() {
    m_lblLastName->setText(QStringLiteral("Business"));
    m_lblFirstName->setText(QStringLiteral("Contact 1"));
    m_lblContact->setText(QStringLiteral("Contact 2"));
    m_lblHomePhone->setText(QStringLiteral("Phone"));
    m_lblWorkPhone->setText(QStringLiteral("Data"));
}

// The flag follows the entry type selection. A click that changes it counts as a change; leaving the
// group only brings the flag in line (a new record gets "N").
void ContactEditDialog::setFlagFromSelection(bool asClick) {
    const bool business = m_rbBusiness->isChecked();
    const QString flag = business ? QStringLiteral("Y") : QStringLiteral("N");
    Cursor& c = cursor();
    if (c.isOpen() && c.state() != Cursor::State::Browse) {
        try {
            if (c.text(Contact::BusinessFlag) != flag) {
                c.setValue(Contact::BusinessFlag, flag);
                if (asClick)
                    m_entryChanged = true;
            }
        } catch (const EngineError& e) {
            Prompt::current().error(e.message());
        }
    }
    if (business)
        showBusinessLabels();
    else
        showPersonalLabels();
}

void ContactEditDialog::showEntryType() {
    const Cursor& c = cursor();
    const bool business = c.isOpen() && c.text(Contact::BusinessFlag) == QLatin1String("Y");
    (business ? m_rbBusiness : m_rbPersonal)->setChecked(true);
    if (business)
        showBusinessLabels();
    else
        showPersonalLabels();
}

void ContactEditDialog::focusButtonBar() { m_pnlButtons->setFocus(Qt::OtherFocusReason); }

void ContactEditDialog::discardRecord() {
    if (cursor().isOpen())
        cursor().cancel();
}

ContactEditDialog::Confirm ContactEditDialog::confirmUnsavedChanges() {
    if (!m_entryChanged) {
        discardRecord();
        return Confirm::Discarded;
    }
    switch (Prompt::current().message(unsavedQuestion(), Prompt::Buttons::YesNoCancel, Prompt::Icon::Question)) {
    case Prompt::Answer::Yes:
        onSaveClicked();
        return Confirm::Saved;
    case Prompt::Answer::No:
        discardRecord();
        return Confirm::Discarded;
    default:
        return Confirm::Cancelled;
    }
}

void ContactEditDialog::onSaveClicked() {
    focusButtonBar();
    Cursor& c = cursor();
    if (!c.isOpen() || c.state() == Cursor::State::Browse || !c.modified())
        return;
    setFlagFromSelection(true);
    m_lastSaveOk = false;
    try {
        c.post();
    } catch (const EngineError& e) {
        // The record keeps its editing state and the user's values, so it can be corrected.
        if (e.code() == EngineCode::DuplicateKey)
            Prompt::current().info(duplicateKeyMessage());
        else
            Prompt::current().error(e.message());
        return;
    }
    try {
        c.edit();
        m_data.buildCategoryList();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    fillCategoryChoices();
    m_lastSaveOk = true;
    m_data.editedRowKey = m_data.currentRowKey();
    takeFieldSnapshot();
}

void ContactEditDialog::onNewClicked() {
    focusButtonBar();
    m_lastSaveOk = true;
    const Confirm answer = confirmUnsavedChanges();
    if (answer == Confirm::Cancelled)
        return;
    // A save that failed keeps the user's record on screen; starting a new one would throw it away.
    if (answer == Confirm::Saved && !m_lastSaveOk)
        return;
    Cursor& c = cursor();
    try {
        if (c.state() != Cursor::State::Browse && !c.modified())
            c.cancel(); // the stored record, reopened after a save
        c.append();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    m_rbPersonal->setChecked(true);
    showPersonalLabels();
    loadFromRecord();
    takeFieldSnapshot();
}

void ContactEditDialog::onExitClicked() {
    focusButtonBar();
    m_lastSaveOk = true;
    const Confirm answer = confirmUnsavedChanges();
    if (answer == Confirm::Cancelled || (answer == Confirm::Saved && !m_lastSaveOk))
        return;
    m_closingByExit = true;
    accept();
}

void ContactEditDialog::showEvent(QShowEvent* event) {
    m_closingByExit = false;
    loadFromRecord();
    takeFieldSnapshot();
    fillCategoryChoices();
    showEntryType();
    QDialog::showEvent(event);
    (m_rbBusiness->isChecked() ? m_rbBusiness : m_rbPersonal)->setFocus(Qt::OtherFocusReason);
}

void ContactEditDialog::reject() {
    if (!m_closingByExit)
        discardRecord();
    QDialog::reject();
}

void ContactEditDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would close the dialog and silently drop the typing; only Exit and the close button close it.
    if (event->key() == Qt::Key_Escape) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ContactEditDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_rbPersonal || watched == m_rbBusiness) && event->type() == QEvent::FocusOut) {
        QWidget* next = QApplication::focusWidget();
        if (next != m_rbPersonal && next != m_rbBusiness)
            setFlagFromSelection(false);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ks
