/*
 * Builds and drives the search dialog. The constructor creates the widgets once, and each
 * showEvent resets them to an all-fields search with no results. The button slots feed a
 * ContactSearch whose matches fill the MatchTableModel shown in the table. Going to a match
 * switches the main window to all categories and that record, saves that view and accepts. Moving
 * matches keeps an undo snapshot, rewrites their category and rereads the shown cells. The print
 * menu hands the model's MatchList to handlers set from outside, and engine errors are shown
 * through Prompt while the dialog stays open.
 */
#include "search/SearchDialog.h"

#include "common/Prompt.h"
#include "contacts/ContactHost.h"
#include "search/SearchHost.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/JobFrame.h"
#include "store/UndoSnapshot.h"
#include "store/ViewHost.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ks {

namespace {
// Every button is parented and named; autoDefault off keeps a focused button from becoming the
// dialog's default.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false); // Enter belongs to the search text box
    return b;
}
} // namespace

SearchDialog::SearchDialog(ContactStore& store, ViewHost& view, ContactHost& host, SearchHost& search,
                           JobFrame& frame, const QList<MatchColumn>& columns, QWidget* parent)
    : QDialog(parent), m_data(store), m_view(view), m_host(host), m_searchHost(search), m_frame(frame),
      m_search(store), m_model(std::make_unique<MatchTableModel>()) {
    setObjectName(QStringLiteral("TfrmSearch"));
    setWindowTitle(QStringLiteral("Search for Entries"));
    setModal(true);
    // Columns are set before the table is built, so sizeColumns in buildMatchTable sizes the real
    // column count.
    m_model->setColumns(columns);

    QHBoxLayout* searchRow = buildSearchRow();
    QGroupBox* fieldsBox = buildFieldsBox();
    buildMatchTable();
    QHBoxLayout* bottom = buildBottomRow();
    auto* top = new QVBoxLayout(this);
    top->addLayout(searchRow);
    top->addWidget(fieldsBox);
    top->addWidget(m_matchTable, 1);
    top->addLayout(bottom);
    setFixedSize(940, 600); // a single border: the dialog keeps its size

    // The menu and the connections come last because they use the widget pointers the build steps
    // fill in.
    buildPrintMenu();
    connectButtons();
}

QHBoxLayout* SearchDialog::buildSearchRow() {
    m_searchText = new QLineEdit(this);
    m_searchText->setObjectName(QStringLiteral("txtSearch"));
    m_startSearchButton = makeButton(this, "btnStartSearch", QStringLiteral("&Start Search"));
    // Stays empty until a search writes its "n of total" count here.
    m_matchCountLabel = new QLabel(this);
    m_matchCountLabel->setObjectName(QStringLiteral("lblMatching"));
    m_matchCountLabel->setMinimumWidth(120);
    auto* searchFor = new QLabel(QStringLiteral("Search For"), this);
    searchFor->setObjectName(QStringLiteral("lblSearchFor"));
    searchFor->setBuddy(m_searchText);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchFor);
    searchRow->addWidget(m_searchText, 1);
    searchRow->addWidget(m_startSearchButton);
    searchRow->addSpacing(24);
    auto* matchingItems = new QLabel(QStringLiteral("Matching Items"), this);
    matchingItems->setObjectName(QStringLiteral("lblMatchingItems"));
    searchRow->addWidget(matchingItems);
    searchRow->addWidget(m_matchCountLabel);
    return searchRow;
}

// The fields to search: a choice of field, the chosen list and its buttons, the two switches.
QGroupBox* SearchDialog::buildFieldsBox() {
    auto* box = new QGroupBox(QStringLiteral("Search Fields"), this);
    box->setObjectName(QStringLiteral("grpSearchFields"));
    m_fieldChoice = new QComboBox(box);
    m_fieldChoice->setObjectName(QStringLiteral("cmbSearchField"));
    m_fieldChoice->setMinimumWidth(200);
    m_fieldChoice->setMaxVisibleItems(20);
    m_addFieldButton = makeButton(box, "btnAddField", QStringLiteral("&Add Field"));
    m_removeFieldButton = makeButton(box, "btnRemoveField", QStringLiteral("&Remove Field"));
    m_clearFieldsButton = makeButton(box, "btnClearFields", QStringLiteral("&Clear Fields"));
    m_searchFieldList = new QListWidget(box);
    m_searchFieldList->setObjectName(QStringLiteral("ListBox1"));
    m_searchFieldList->setFixedHeight(72);
    m_allFieldsCheck = new QCheckBox(QStringLiteral("All Fields"), box);
    m_allFieldsCheck->setObjectName(QStringLiteral("chkAllFields"));
    m_matchCaseCheck = new QCheckBox(QStringLiteral("Match Case"), box);
    m_matchCaseCheck->setObjectName(QStringLiteral("chkMatchCase"));
    auto* fieldButtons = new QVBoxLayout;
    for (QPushButton* button : {m_addFieldButton, m_removeFieldButton, m_clearFieldsButton})
        fieldButtons->addWidget(button);
    fieldButtons->addStretch(1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_allFieldsCheck);
    checks->addWidget(m_matchCaseCheck);
    checks->addStretch(1);
    // Grid row 0 holds the choice, the buttons, the chosen list and the switches; only the list's
    // column stretches, so extra width goes to it.
    auto* fieldsLayout = new QGridLayout(box);
    fieldsLayout->addWidget(m_fieldChoice, 0, 0, Qt::AlignTop);
    fieldsLayout->addLayout(fieldButtons, 0, 1);
    fieldsLayout->addWidget(m_searchFieldList, 0, 2);
    fieldsLayout->addLayout(checks, 0, 3);
    fieldsLayout->setColumnStretch(2, 1);
    return box;
}

void SearchDialog::buildMatchTable() {
    m_matchTable = new QTableView(this);
    m_matchTable->setObjectName(QStringLiteral("stgFound"));
    m_matchTable->setModel(m_model.get());
    // Whole-row, single selection with editing off: one row is one match, and onGoToRecordClicked
    // reads the first selected row.
    m_matchTable->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_matchTable->setSelectionMode(QAbstractItemView::SingleSelection);
    m_matchTable->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_matchTable->setWordWrap(false);
    m_matchTable->verticalHeader()->hide();
    m_matchTable->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // Rows get a fixed height of the font's height plus 6 pixels; the hidden vertical header means
    // rows show no numbers.
    m_matchTable->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_matchTable->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_matchTable->horizontalHeader()->setHighlightSections(false);
    m_matchTable->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_matchTable->horizontalHeader()->setDefaultSectionSize(64);
    sizeColumns();
}

QHBoxLayout* SearchDialog::buildBottomRow() {
    m_goToRecordButton = makeButton(this, "btnGoToRecord", QStringLiteral("&Go To Record"));
    m_printMatchesButton = makeButton(this, "btnPrintMatches", QStringLiteral("&Print Matches"));
    m_moveMatchesButton =
        makeButton(this, "btnMoveMatches", QStringLiteral("&Move Matches To This Category"));
    m_targetCategoryBox = new QComboBox(this);
    m_targetCategoryBox->setObjectName(QStringLiteral("cmbChangeToCategory"));
    // Editable so a category name can be typed; NoInsert keeps typed names out of the list, and
    // the 40-character limit matches the Category field's width in ContactSchema.
    m_targetCategoryBox->setEditable(true);
    m_targetCategoryBox->setInsertPolicy(QComboBox::NoInsert);
    if (m_targetCategoryBox->completer())
        m_targetCategoryBox->completer()->setCaseSensitivity(Qt::CaseSensitive);
    m_targetCategoryBox->lineEdit()->setMaxLength(40);
    m_targetCategoryBox->setMinimumWidth(200);
    m_closeButton = makeButton(this, "btnClose", QStringLiteral("&Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_goToRecordButton);
    bottom->addWidget(m_printMatchesButton);
    bottom->addSpacing(24);
    bottom->addWidget(m_moveMatchesButton);
    bottom->addWidget(m_targetCategoryBox);
    bottom->addStretch(1);
    bottom->addWidget(m_closeButton);
    return bottom;
}

// "&Print Matches" opens this menu. Only the jobs that print a list of matches are enabled, and
// only once their handler is set.
void SearchDialog::buildPrintMenu() {
    m_printMenu = new QMenu(this);
    m_printMenu->setObjectName(QStringLiteral("pmPrint"));
    m_envelopesAction = m_printMenu->addAction(QStringLiteral("&Envelope(s)"));
    m_envelopesAction->setObjectName(QStringLiteral("mnuEnvelopes"));
    QAction* labels = m_printMenu->addAction(QStringLiteral("&Labels"));
    labels->setObjectName(QStringLiteral("mnuLabels"));
    QMenu* reports = m_printMenu->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    m_addressesAction = reports->addAction(QStringLiteral("&Addresses"));
    m_addressesAction->setObjectName(QStringLiteral("mnuAddresses"));
    QAction* byCategory = reports->addAction(QStringLiteral("Addresses by &Category w/Notes"));
    byCategory->setObjectName(QStringLiteral("mnuAddressesByCategory"));
    QAction* condensed = reports->addAction(QStringLiteral("C&ondensed Address Listing"));
    condensed->setObjectName(QStringLiteral("mnuCondensedListing"));
    QAction* namesNotes = reports->addAction(QStringLiteral("&Names and Notes"));
    namesNotes->setObjectName(QStringLiteral("mnuNamesAndNotes"));
    // These jobs print the whole view, not a list of matches; they have no meaning here.
    for (QAction* a : {labels, byCategory, condensed, namesNotes})
        a->setEnabled(false);
    // Both printable jobs start disabled; setEnvelopeHandler and setAddressListingHandler enable
    // them.
    m_envelopesAction->setEnabled(false);
    m_addressesAction->setEnabled(false);
    // The handler is checked again at trigger time, so an empty one does nothing instead of
    // throwing bad_function_call.
    connect(m_envelopesAction, &QAction::triggered, this, [this] {
        if (m_envelopeHandler)
            m_envelopeHandler(matches());
    });
    connect(m_addressesAction, &QAction::triggered, this, [this] {
        if (m_addressListingHandler)
            m_addressListingHandler(matches());
    });
}

void SearchDialog::connectButtons() {
    connect(m_startSearchButton, &QPushButton::clicked, this, &SearchDialog::onStartSearchClicked);
    // Enter in the search text also starts the search, the reason makeButton turns autoDefault
    // off.
    connect(m_searchText, &QLineEdit::returnPressed, this, &SearchDialog::onStartSearchClicked);
    connect(m_goToRecordButton, &QPushButton::clicked, this, &SearchDialog::onGoToRecordClicked);
    connect(m_moveMatchesButton, &QPushButton::clicked, this, &SearchDialog::onMoveMatchesClicked);
    connect(m_printMatchesButton, &QPushButton::clicked, this, &SearchDialog::onPrintMatchesClicked);
    connect(m_addFieldButton, &QPushButton::clicked, this, &SearchDialog::onAddFieldClicked);
    connect(m_removeFieldButton, &QPushButton::clicked, this, &SearchDialog::onRemoveFieldClicked);
    connect(m_clearFieldsButton, &QPushButton::clicked, this, &SearchDialog::onClearFieldsClicked);
    connect(m_allFieldsCheck, &QCheckBox::clicked, this, &SearchDialog::onAllFieldsClicked);
    connect(m_matchTable, &QTableView::doubleClicked, this, &SearchDialog::onMatchDoubleClicked);
    // Closing rejects the dialog, so exec returns without the accept that goToMatch gives.
    connect(m_closeButton, &QPushButton::clicked, this, &SearchDialog::close);
}

SearchDialog::~SearchDialog() {
    // The model is a member destroyed before the base class deletes the child table view, so the
    // view is detached from it first.
    m_matchTable->setModel(nullptr);
}

void SearchDialog::setGridColumns(const QList<MatchColumn>& columns) {
    m_model->setColumns(columns);
    // Resized again because the new list may change the column count.
    sizeColumns();
}

void SearchDialog::setEnvelopeHandler(std::function<void(const MatchList&)> handler) {
    m_envelopeHandler = std::move(handler);
    // The action's enabled state follows whether the handler is callable; passing an empty
    // function disables it again.
    m_envelopesAction->setEnabled(bool(m_envelopeHandler));
}

void SearchDialog::setAddressListingHandler(std::function<void(const MatchList&)> handler) {
    m_addressListingHandler = std::move(handler);
    m_addressesAction->setEnabled(bool(m_addressListingHandler));
}

void SearchDialog::sizeColumns() {
    QHeaderView* h = m_matchTable->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        h->resizeSection(c, c == 0 ? 98 : c == 1 ? 92 : 64);
}

void SearchDialog::fillTargetCategories() {
    // The typed text is read first and written back after the list is replaced, so a refill keeps
    // what the user typed.
    const QString text = m_targetCategoryBox->currentText();
    m_targetCategoryBox->clear();
    // mid(1) drops the first entry, which buildCategoryList makes "All Categories", not a category
    // to move records to.
    m_targetCategoryBox->addItems(m_data.categoryList().mid(1));
    // No entry is selected, so the first name in the list doesn't replace the restored text.
    m_targetCategoryBox->setCurrentIndex(-1);
    m_targetCategoryBox->setEditText(text);
}

void SearchDialog::showEvent(QShowEvent* event) {
    // Each showing starts fresh; searchGoTo stays false unless goToMatch sets it.
    m_searchHost.setSearchGoTo(false);
    m_model->clear();
    m_searchText->clear();
    m_matchCountLabel->clear();
    // Emptied before the refill, so fillTargetCategories keeps an empty text rather than the
    // previous session's.
    m_targetCategoryBox->setEditText(QString());
    fillTargetCategories();
    m_allFieldsCheck->setChecked(true);
    // All Fields is checked just above, and setChecked emits no clicked signal, so the choice is
    // disabled here directly.
    m_fieldChoice->setEnabled(false);
    // A failing field list is reported, and the dialog still opens with an empty field choice.
    try {
        m_fieldChoice->clear();
        m_fieldChoice->addItems(m_search.fieldNames());
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    m_fieldChoice->setCurrentIndex(-1);
    QDialog::showEvent(event);
    // Focus is set after the base showEvent, once the dialog is visible.
    m_searchText->setFocus(Qt::OtherFocusReason);
}

void SearchDialog::onStartSearchClicked() {
    // Cleared first, so a failing search leaves an empty list rather than the previous results.
    m_model->clear();
    try {
        ContactSearch::Request request;
        request.text = m_searchText->text();
        request.allFields = m_allFieldsCheck->isChecked();
        // The chosen fields are sent whether or not All Fields is checked.
        for (int i = 0; i < m_searchFieldList->count(); ++i)
            request.fields << m_searchFieldList->item(i)->text();
        request.matchCase = m_matchCaseCheck->isChecked();
        m_model->setMatches(m_search.source(), m_search.find(request));
        // For example, 12 matches among 500 records shows "12 of 500".
        m_matchCountLabel->setText(
            QStringLiteral("%1 of %2").arg(m_model->matchCount()).arg(m_search.recordCount()));
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    // As in a grid of strings, a row is always chosen: the first match.
    m_matchTable->setCurrentIndex(m_model->index(0, 0));
}

void SearchDialog::onGoToRecordClicked() {
    const QModelIndexList rows = m_matchTable->selectionModel()->selectedRows();
    // Falls back to the current row when nothing is selected, which can be the empty row after the
    // last match.
    goToMatch(rows.isEmpty() ? m_matchTable->currentIndex().row() : rows.constFirst().row());
}

void SearchDialog::onMatchDoubleClicked(const QModelIndex& index) {
    // Ignores invalid indexes and rows with a blank first cell, such as the empty row after the
    // last match.
    if (!index.isValid() || m_model->cell(index.row(), 0).trimmed().isEmpty())
        return;
    goToMatch(index.row());
}

// The main window ends on all categories, on the match's record; a record removed meanwhile
// leaves it where it was.
void SearchDialog::goToMatch(int match) {
    try {
        // The category filter is widened before gotoRowId moves the cursor.
        m_view.selectAllCategories();
        const RowId id = m_model->rowIdAt(match);
        Cursor& main = *m_data.contacts();
        // A zero id moves nothing, but the main window still switches to all categories and the
        // view is still saved.
        if (id != 0)
            main.gotoRowId(id);
        // The view put back when the dialog closes is this one: all categories, this record.
        m_frame.saveView();
        // Tells SearchCommand::run, after exec returns, to change the main window's selection.
        m_searchHost.setSearchGoTo(true);
        m_searchHost.focusGrid();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        // On error the dialog stays open; accept is reached only after every step succeeded.
        return;
    }
    accept();
}

void SearchDialog::onMoveMatchesClicked() {
    const QString category = m_targetCategoryBox->currentText();
    try {
        // A snapshot is kept only when there are matches, labelled with their count and the
        // category, e.g. "Move 3 matches to Friends".
        if (!m_model->rowIds().isEmpty())
            UndoSnapshot(m_data.connection())
                .keep(QStringLiteral("Move %1 matches to %2").arg(m_model->rowIds().size()).arg(category));
        m_search.moveToCategory(m_model->rowIds(), category);
        m_host.copyCategoryList();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    // These run even after an error, so the category box and the shown cells reflect what the
    // store now holds; refreshValues rereads cells whose Category may have changed.
    fillTargetCategories();
    m_model->refreshValues();
}

void SearchDialog::onPrintMatchesClicked() {
    // Without matches the menu doesn't open; the trailing empty row doesn't count as one.
    if (m_model->matchCount() == 0)
        return;
    // The menu opens at the button's top-left corner, in screen coordinates.
    m_printMenu->popup(m_printMatchesButton->mapToGlobal(QPoint(0, 0)));
}

void SearchDialog::onAddFieldClicked() {
    const QString name = m_fieldChoice->currentText();
    // A name already in the list is not added a second time.
    if (m_searchFieldList->findItems(name, Qt::MatchExactly).isEmpty())
        m_searchFieldList->addItem(name);
}

void SearchDialog::onRemoveFieldClicked() {
    const int row = m_searchFieldList->currentRow();
    // Removes only when the current row is also selected, so a current row the user deselected
    // stays.
    if (row >= 0 && m_searchFieldList->item(row)->isSelected())
        delete m_searchFieldList->takeItem(row);
}

void SearchDialog::onClearFieldsClicked() {
    m_searchFieldList->clear();
}

void SearchDialog::onAllFieldsClicked() {
    // The field choice is usable only while All Fields is unchecked.
    m_fieldChoice->setEnabled(!m_allFieldsCheck->isChecked());
}

} // namespace ks
