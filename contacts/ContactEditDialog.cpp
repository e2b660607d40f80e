/*
 * A modal dialog that edits the contacts cursor's current record in place. Each input is bound to
 * a field, and every change is written straight into the record while the cursor is not browsing.
 * m_bindings holds the inputs in tab order, and m_snapshot runs parallel to it with the texts at
 * load or last save, so that a real change sets m_entryChanged. The caller puts the cursor into
 * edit or append before exec: showEvent loads the record, Save posts and reopens it for editing,
 * and New and Exit ask about unsaved changes first. m_loading stops the change handlers while code
 * fills the inputs.
 */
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

// Returns the field's schema size, or 0 when the field is not in the schema, which callers take as
// no length limit.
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
    // Built once on first use. The list holds one empty entry, so a blank value can be chosen from
    // the drop-down.
    static const QStringList codes = [] {
        QStringList l;
        for (const char* s :
             {"AK", "AL", "AZ", "AR", "CA", "CO", "CT", "DC", "DE", "FL", "GA", "HI", "IA", "ID", "IL", "IN",
              "KS", "KY", "LA", "MA", "MD", "ME", "MI", "MN", "MO", "MS", "MT", "NC", "ND", "NE", "NH", "NJ",
              "NM", "NV", "NY", "OH", "OK", "OR", "PA", "RI", "SC", "SD", "TN", "TX", "UT", "VA", "VT", "WA",
              "WI", "WV", "WY", "",   "AB", "BC", "MB", "NB", "NF", "NS", "ON", "PE", "PQ", "SK"})
            l << QString::fromLatin1(s);
        return l;
    }();
    return codes;
}

QString ContactEditDialog::duplicateKeyMessage() {
    return QStringLiteral(
        "You have entered the same Business or Last Name, First Name, and Primary Phone as an "
        "existing entry.  Please correct this and Save again.");
}

QString ContactEditDialog::unsavedQuestion() {
    // The \r starts a second line once DialogPrompt turns it into a line feed, and the spaces
    // indent that line.
    return QStringLiteral("Current record has not been saved.") + QLatin1Char('\r') +
           QString(18, QLatin1Char(' ')) + QStringLiteral("Save now?");
}

ContactEditDialog::ContactEditDialog(ContactStore& store, QWidget* parent) : QDialog(parent), m_data(store) {
    setObjectName(QStringLiteral("TKestrumEditForm"));
    setWindowTitle(QStringLiteral("Add/Edit Entry"));
    setModal(true);

    // This order matters: the column builders place inputs made by buildInputs, and the layout
    // below places the group box and button panel these builders create.
    buildEntryTypeBox();
    buildInputs();
    buildButtonBar();
    auto* columns = new QHBoxLayout;
    columns->addLayout(buildNamesColumn(), 1);
    columns->addSpacing(12);
    columns->addLayout(buildAddressColumn(), 1);

    auto* top = new QVBoxLayout(this);
    top->addWidget(m_entryTypeBox);
    top->addLayout(columns);
    top->addWidget(m_buttonPanel);
    top->setSizeConstraint(QLayout::SetFixedSize); // a dialog border: not resizable
    // Tab order is set once all inputs exist; the personal captions stand until showEvent reads
    // the record's flag.
    setTabOrders();
    showPersonalLabels();
}

void ContactEditDialog::buildEntryTypeBox() {
    m_entryTypeBox = new QGroupBox(QStringLiteral("Entry Type"), this);
    m_entryTypeBox->setObjectName(QStringLiteral("grpEntryType"));
    m_personalButton = new QRadioButton(QStringLiteral("Personal"), m_entryTypeBox);
    m_personalButton->setObjectName(QStringLiteral("rbPersonal"));
    m_businessButton = new QRadioButton(QStringLiteral("Business"), m_entryTypeBox);
    m_businessButton->setObjectName(QStringLiteral("rbBusiness"));
    auto* typeGroup = new QButtonGroup(this);
    auto* typeLayout = new QHBoxLayout(m_entryTypeBox);
    for (QRadioButton* button : {m_personalButton, m_businessButton}) {
        typeGroup->addButton(button);
        typeLayout->addWidget(button);
        // The filter sees focus leaving the group, so the flag can be brought in line without
        // counting as a change.
        button->installEventFilter(this);
        // A click on either button writes the flag and counts as a change.
        connect(button, &QRadioButton::clicked, this, [this] { setFlagFromSelection(true); });
    }
    typeLayout->addStretch(1);
}

// The inputs in tab order; each one is bound to its field.
void ContactEditDialog::buildInputs() {
    // Each input's maximum length comes from its field's schema size.
    m_categoryBox = makeEditableCombo(this, "cmbCategory", fieldWidth(Contact::Category));
    m_bindings << Binding{m_categoryBox, Contact::Category};
    addLineEdits({{"edtLastName", Contact::LastName},
                  {"edtFirstName", Contact::FirstName},
                  {"edtContact", Contact::ContactField},
                  {"edtHomePhone", Contact::HomePhone},
                  {"edtWorkPhone", Contact::BusinessPhone},
                  {"edtFax", Contact::Fax},
                  {"edtAlternate", Contact::AlternatePhone}});
    m_notesEdit = new QPlainTextEdit(this);
    m_notesEdit->setObjectName(QStringLiteral("memNotes"));
    m_notesEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_notesEdit->setTabChangesFocus(true);
    m_bindings << Binding{m_notesEdit, Contact::Notes};
    addLineEdits({{"edtAddressOne", Contact::AddressOne},
                  {"edtAddressTwo", Contact::AddressTwo},
                  {"edtCity", Contact::City}});
    m_stateBox = makeEditableCombo(this, "cmbState", fieldWidth(Contact::State));
    m_stateBox->addItems(stateCodes());
    m_stateBox->setMaxVisibleItems(16);
    m_bindings << Binding{m_stateBox, Contact::State};
    addLineEdits({{"edtZip", Contact::Zip},
                  {"edtCountry", Contact::Country},
                  {"edtEmail", Contact::EMail},
                  {"edtUser1", Contact::User1},
                  {"edtUser2", Contact::User2},
                  {"edtUser3", Contact::User3}});

    // Each handler captures its own index i, so it knows which binding and snapshot entry it
    // serves.
    for (int i = 0; i < m_bindings.size(); ++i) {
        QWidget* w = m_bindings.at(i).input;
        if (auto* e = qobject_cast<QLineEdit*>(w))
            connect(e, &QLineEdit::textChanged, this, [this, i] { inputChanged(i); });
        else if (auto* c = qobject_cast<QComboBox*>(w))
            connect(c, &QComboBox::editTextChanged, this, [this, i] { inputChanged(i); });
        else if (auto* m = qobject_cast<QPlainTextEdit*>(w))
            connect(m, &QPlainTextEdit::textChanged, this, [this, i] { inputChanged(i); });
    }
    // One snapshot entry per binding, indexed the same way.
    m_snapshot.resize(m_bindings.size());
}

void ContactEditDialog::buildButtonBar() {
    m_buttonPanel = new QFrame(this);
    m_buttonPanel->setObjectName(QStringLiteral("pnlButtons"));
    m_buttonPanel->setFrameShape(QFrame::StyledPanel);
    // With ClickFocus the panel is no Tab stop, yet focusButtonBar can still give it focus from
    // code.
    m_buttonPanel->setFocusPolicy(Qt::ClickFocus);
    auto* buttonLayout = new QHBoxLayout(m_buttonPanel);
    buttonLayout->setContentsMargins(4, 4, 4, 4);
    auto makeButton = [this, buttonLayout](const char* name, const QString& text) {
        auto* b = new QPushButton(text, m_buttonPanel);
        b->setObjectName(QLatin1String(name));
        b->setFlat(true);
        b->setAutoDefault(false); // Enter in an input must not save or close
        b->setMinimumWidth(90);
        buttonLayout->addWidget(b);
        return b;
    };
    m_saveButton = makeButton("btnSave", QStringLiteral("&Save"));
    m_newButton = makeButton("btnNew", QStringLiteral("&New"));
    m_exitButton = makeButton("btnExit", QStringLiteral("&Exit"));
    buttonLayout->addStretch(1);
    connect(m_saveButton, &QPushButton::clicked, this, &ContactEditDialog::onSaveClicked);
    connect(m_newButton, &QPushButton::clicked, this, &ContactEditDialog::onNewClicked);
    connect(m_exitButton, &QPushButton::clicked, this, &ContactEditDialog::onExitClicked);
}

// Names, phones and the note; the captions of the first five follow the entry type.
QGridLayout* ContactEditDialog::buildNamesColumn() {
    m_lastNameLabel = makeLabel(this, "lblLastName", QString());
    m_firstNameLabel = makeLabel(this, "lblFirstName", QString());
    m_contactLabel = makeLabel(this, "lblContact", QString());
    m_homePhoneLabel = makeLabel(this, "lblHomePhone", QString());
    m_workPhoneLabel = makeLabel(this, "lblWorkPhone", QString());
    auto* left = new QGridLayout;
    int row = 0;
    // row is captured by reference, so each call fills the next grid row.
    auto addRow = [&](QLabel* label, QWidget* input, Qt::Alignment labelAlignment = {}) {
        left->addWidget(label, row, 0, labelAlignment);
        left->addWidget(input, row++, 1);
    };
    addRow(makeLabel(this, "lblCategory", QStringLiteral("Category")), m_categoryBox);
    addRow(m_lastNameLabel, inputFor(Contact::LastName));
    addRow(m_firstNameLabel, inputFor(Contact::FirstName));
    addRow(m_contactLabel, inputFor(Contact::ContactField));
    addRow(m_homePhoneLabel, inputFor(Contact::HomePhone));
    addRow(m_workPhoneLabel, inputFor(Contact::BusinessPhone));
    addRow(makeLabel(this, "lblFax", QStringLiteral("Fax")), inputFor(Contact::Fax));
    addRow(makeLabel(this, "lblAlternate", QStringLiteral("Other")), inputFor(Contact::AlternatePhone));
    addRow(makeLabel(this, "lblNotes", QStringLiteral("Notes")), m_notesEdit, Qt::AlignTop);
    left->setColumnMinimumWidth(1, 260);
    // Room for both sets of captions, so switching the entry type does not resize the dialog.
    int captionWidth = 0;
    for (const char* caption : {"Last Name", "First Name", "Company", "Home", "Work", "Business", "Contact 1",
                                "Contact 2", "Phone", "Data", "Category"})
        captionWidth =
            qMax(captionWidth, m_lastNameLabel->fontMetrics().horizontalAdvance(QLatin1String(caption)));
    left->setColumnMinimumWidth(0, captionWidth + 4);
    return left;
}

QGridLayout* ContactEditDialog::buildAddressColumn() {
    auto* right = new QGridLayout;
    int row = 0;
    auto addRow = [&](QLabel* label, const QString& field) {
        if (label)
            right->addWidget(label, row, 0);
        // Inputs span columns 1-3, so only the State/Zip row splits them.
        right->addWidget(inputFor(field), row++, 1, 1, 3);
    };
    addRow(makeLabel(this, "lblAddress", QStringLiteral("Address")), Contact::AddressOne);
    addRow(nullptr, Contact::AddressTwo);
    addRow(makeLabel(this, "lblCity", QStringLiteral("City")), Contact::City);
    right->addWidget(makeLabel(this, "lblState", QStringLiteral("State")), row, 0);
    right->addWidget(m_stateBox, row, 1);
    right->addWidget(makeLabel(this, "lblZip", QStringLiteral("Zip Code")), row, 2, Qt::AlignRight);
    right->addWidget(inputFor(Contact::Zip), row++, 3);
    addRow(makeLabel(this, "lblCountry", QStringLiteral("Country")), Contact::Country);
    addRow(makeLabel(this, "lblEmail", QStringLiteral("Email")), Contact::EMail);
    addRow(makeLabel(this, "lblUser1", QStringLiteral("Web Site")), Contact::User1);
    addRow(makeLabel(this, "lblUser2", QStringLiteral("Birthdate")), Contact::User2);
    addRow(makeLabel(this, "lblUser3", QStringLiteral("Next Meeting")), Contact::User3);
    right->setRowStretch(row, 1);
    right->setColumnStretch(1, 1);
    right->setColumnStretch(3, 2);
    right->setColumnMinimumWidth(1, 70);
    right->setColumnMinimumWidth(3, 110);
    return right;
}

void ContactEditDialog::setTabOrders() {
    // Tab goes from the radio buttons through every bound input in binding order, then Save, New
    // and Exit.
    QWidget* previous = m_businessButton;
    setTabOrder(m_personalButton, m_businessButton);
    for (const Binding& b : std::as_const(m_bindings)) {
        setTabOrder(previous, b.input);
        previous = b.input;
    }
    setTabOrder(previous, m_saveButton);
    setTabOrder(m_saveButton, m_newButton);
    setTabOrder(m_newButton, m_exitButton);
}

QWidget* ContactEditDialog::inputFor(const QString& field) const {
    for (const Binding& b : m_bindings)
        if (b.field == field)
            return b.input;
    // nullptr when no binding has this field.
    return nullptr;
}

ContactEditDialog::~ContactEditDialog() = default;

Cursor& ContactEditDialog::cursor() const {
    return *m_data.contacts();
}

void ContactEditDialog::addLineEdits(std::initializer_list<std::pair<const char*, QString>> inputs) {
    for (const auto& [name, field] : inputs) {
        auto* e = new QLineEdit(this);
        e->setObjectName(QLatin1String(name));
        // A width of 0 (field not in the schema) leaves the length unlimited.
        const int width = fieldWidth(field);
        if (width > 0)
            e->setMaxLength(width);
        m_bindings << Binding{e, field};
    }
}

QString ContactEditDialog::inputText(int binding) const {
    QWidget* w = m_bindings.at(binding).input;
    if (auto* e = qobject_cast<QLineEdit*>(w))
        return e->text();
    if (auto* c = qobject_cast<QComboBox*>(w))
        return c->currentText();
    // An input that is neither a line edit nor a combo is taken as the notes editor, the only
    // other kind buildInputs creates.
    return static_cast<QPlainTextEdit*>(w)->toPlainText();
}

void ContactEditDialog::setInputText(int binding, const QString& text) {
    QWidget* w = m_bindings.at(binding).input;
    if (auto* e = qobject_cast<QLineEdit*>(w)) {
        e->setText(text);
    } else if (auto* c = qobject_cast<QComboBox*>(w)) {
        // findText gives -1 for text not in the list, which clears the selection; setEditText then
        // shows the text anyway, so values outside the list are kept.
        c->setCurrentIndex(c->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
        c->setEditText(text);
    } else {
        static_cast<QPlainTextEdit*>(w)->setPlainText(text);
    }
}

void ContactEditDialog::loadFromRecord() {
    // The previous value is restored rather than cleared, so a caller that had already set
    // m_loading keeps it.
    const bool wasLoading = m_loading;
    m_loading = true;
    Cursor& c = cursor();
    for (int i = 0; i < m_bindings.size(); ++i) {
        // With the cursor closed, every input is cleared.
        QString text = c.isOpen() ? c.text(m_bindings.at(i).field) : QString();
        if (m_bindings.at(i).input == m_notesEdit) {
            // Notes stored with CR LF are shown with LF, and m_notesCrLf remembers to write them
            // back the same way.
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
    // The flag only turns on here; typing the snapshot text back does not clear an earlier change.
    if (inputText(binding) != m_snapshot.value(binding))
        m_entryChanged = true;
    writeField(binding);
}

// What the user types is the record's value, as with a data-bound control.
void ContactEditDialog::writeField(int binding) {
    Cursor& c = cursor();
    // In browse state nothing is written, so filling inputs while the cursor is not editing
    // changes no data.
    if (!c.isOpen() || c.state() == Cursor::State::Browse)
        return;
    const QString& field = m_bindings.at(binding).field;
    QString text = inputText(binding);
    // E.g. notes loaded with CR LF and edited to "a\nb" are stored as "a\r\nb".
    if (m_bindings.at(binding).input == m_notesEdit && m_notesCrLf)
        text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    try {
        // Writing only on a difference leaves the record untouched when the text already matches.
        if (c.text(field) != text)
            c.setValue(field, text);
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
}

void ContactEditDialog::takeFieldSnapshot() {
    // Called after loading, a save and New, so m_entryChanged counts changes since then.
    m_entryChanged = false;
    for (int i = 0; i < m_bindings.size(); ++i)
        m_snapshot[i] = inputText(i);
}

void ContactEditDialog::fillCategoryChoices() {
    const bool wasLoading = m_loading;
    m_loading = true;
    const QString text = m_categoryBox->currentText();
    // The store's category list goes in without its first entry; the typed text is saved first and
    // put back after, since clear() empties the edit text.
    m_categoryBox->clear();
    m_categoryBox->addItems(m_data.categoryList().mid(1));
    m_categoryBox->setCurrentIndex(m_categoryBox->findText(text, Qt::MatchExactly | Qt::MatchCaseSensitive));
    m_categoryBox->setEditText(text);
    m_loading = wasLoading;
}

void ContactEditDialog::showPersonalLabels() {
    m_lastNameLabel->setText(QStringLiteral("Last Name"));
    m_firstNameLabel->setText(QStringLiteral("First Name"));
    m_contactLabel->setText(QStringLiteral("Company"));
    m_homePhoneLabel->setText(QStringLiteral("Home"));
    m_workPhoneLabel->setText(QStringLiteral("Work"));
}

void ContactEditDialog::showBusinessLabels() {
    m_lastNameLabel->setText(QStringLiteral("Business"));
    m_firstNameLabel->setText(QStringLiteral("Contact 1"));
    m_contactLabel->setText(QStringLiteral("Contact 2"));
    m_homePhoneLabel->setText(QStringLiteral("Phone"));
    m_workPhoneLabel->setText(QStringLiteral("Data"));
}

// The flag follows the entry type selection. A click that changes it counts as a change; leaving the
// group only brings the flag in line (a new record gets "N").
void ContactEditDialog::setFlagFromSelection(bool asClick) {
    const bool business = m_businessButton->isChecked();
    const QString flag = business ? QStringLiteral("Y") : QStringLiteral("N");
    Cursor& c = cursor();
    // The flag is written only while the record is not browsing; in browse state only the captions
    // change.
    if (c.isOpen() && c.state() != Cursor::State::Browse) {
        try {
            if (c.text(Contact::BusinessFlag) != flag) {
                c.setValue(Contact::BusinessFlag, flag);
                // A focus change calls with asClick false, so bringing the flag in line there
                // leaves m_entryChanged alone.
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
    // A closed cursor, or any flag other than "Y", shows Personal.
    const bool business = c.isOpen() && c.text(Contact::BusinessFlag) == QLatin1String("Y");
    (business ? m_businessButton : m_personalButton)->setChecked(true);
    if (business)
        showBusinessLabels();
    else
        showPersonalLabels();
}

void ContactEditDialog::focusButtonBar() {
    // If a radio button had focus, its focus-out runs the event filter, bringing the flag in line
    // before the button's own work.
    m_buttonPanel->setFocus(Qt::OtherFocusReason);
}

void ContactEditDialog::discardRecord() {
    if (cursor().isOpen())
        cursor().cancel();
}

ContactEditDialog::Confirm ContactEditDialog::confirmUnsavedChanges() {
    // With no change since the last snapshot, the record is dropped without asking.
    if (!m_entryChanged) {
        discardRecord();
        return Confirm::Discarded;
    }
    switch (
        Prompt::current().message(unsavedQuestion(), Prompt::Buttons::YesNoCancel, Prompt::Icon::Question)) {
    case Prompt::Answer::Yes:
        // onSaveClicked reports a failure only through m_lastSaveSucceeded, which New and Exit set
        // to true before calling here and check afterwards.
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
    // Nothing to post: no open cursor, browse state, or an unmodified record; m_lastSaveSucceeded
    // is left as it was.
    if (!c.isOpen() || c.state() == Cursor::State::Browse || !c.modified())
        return;
    // The flag is brought in line before posting, so the stored record matches the radio buttons.
    setFlagFromSelection(true);
    m_lastSaveSucceeded = false;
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
        // The posted record is put back into edit at once, so the dialog goes on working on it;
        // showEditDialog and onNewClicked later cancel this reopened record when it is unchanged.
        c.edit();
        m_data.buildCategoryList();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    fillCategoryChoices();
    m_lastSaveSucceeded = true;
    // The saved record's key becomes the one ContactCommands locates after the dialog.
    m_data.setEditedRowKey(m_data.currentRowKey());
    takeFieldSnapshot();
}

void ContactEditDialog::onNewClicked() {
    focusButtonBar();
    // Preset to true, so a confirmation that discards lets New go ahead.
    m_lastSaveSucceeded = true;
    const Confirm answer = confirmUnsavedChanges();
    if (answer == Confirm::Cancelled)
        return;
    // A save that failed keeps the user's record on screen; starting a new one would throw it away.
    if (answer == Confirm::Saved && !m_lastSaveSucceeded)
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
    // A new record starts as Personal; its flag is written when the user clicks, saves or leaves
    // the group.
    m_personalButton->setChecked(true);
    showPersonalLabels();
    loadFromRecord();
    takeFieldSnapshot();
}

void ContactEditDialog::onExitClicked() {
    focusButtonBar();
    m_lastSaveSucceeded = true;
    const Confirm answer = confirmUnsavedChanges();
    if (answer == Confirm::Cancelled || (answer == Confirm::Saved && !m_lastSaveSucceeded))
        return;
    // reject() reads this and discards the record only when it is false; showEvent clears it for
    // the next showing.
    m_closingByExit = true;
    accept();
}

void ContactEditDialog::showEvent(QShowEvent* event) {
    m_closingByExit = false;
    // The snapshot is taken right after loading, so the dialog opens with no change counted.
    loadFromRecord();
    takeFieldSnapshot();
    // Category choices are refilled from the store at each showing.
    fillCategoryChoices();
    showEntryType();
    QDialog::showEvent(event);
    // The user opens the dialog to type: the first text box takes the keys at once.
    for (const Binding& b : std::as_const(m_bindings)) {
        // The first line edit in binding order takes focus, which passes over the category combo
        // at the front.
        if (auto* edit = qobject_cast<QLineEdit*>(b.input)) {
            edit->setFocus(Qt::OtherFocusReason);
            edit->selectAll();
            return;
        }
    }
}

void ContactEditDialog::reject() {
    // A close other than by Exit, such as the window's close button, cancels the cursor's pending
    // changes.
    if (!m_closingByExit)
        discardRecord();
    QDialog::reject();
}

void ContactEditDialog::keyPressEvent(QKeyEvent* event) {
    // Escape would close the dialog and silently drop the typing; only Exit and the close button close it.
    if (event->key() == Qt::Key_Escape) {
        // Accepting the event keeps QDialog from handling Escape itself, which would call
        // reject().
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

bool ContactEditDialog::eventFilter(QObject* watched, QEvent* event) {
    if ((watched == m_personalButton || watched == m_businessButton) && event->type() == QEvent::FocusOut) {
        // During FocusOut, focusWidget already names the widget taking focus, so moving between
        // the two radio buttons is ignored.
        QWidget* next = QApplication::focusWidget();
        if (next != m_personalButton && next != m_businessButton)
            setFlagFromSelection(false);
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace ks
