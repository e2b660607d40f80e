#include "search/SearchDialog.h"

#include "common/Prompt.h"
#include "store/JobFrame.h"
#include "store/ViewHost.h"
#include "search/SearchHost.h"
#include "contacts/ContactHost.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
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
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text) {
    auto* b = new QPushButton(text, parent);
    b->setObjectName(QLatin1String(name));
    b->setAutoDefault(false); // Enter belongs to the search text box
    return b;
}
} // namespace

SearchDialog::SearchDialog(ContactStore& store, ViewHost& view, ContactHost& host, SearchHost& search, JobFrame& frame,
                       const QList<MatchColumn>& columns, QWidget* parent)
    : QDialog(parent), m_data(store), m_view(view), m_host(host), m_searchHost(search), m_frame(frame),
      m_search(store), m_model(std::make_unique<MatchTableModel>()) {
    setObjectName(QStringLiteral("TfrmSearch"));
    setWindowTitle(QStringLiteral("Search for Entries"));
    setModal(true);
    m_model->setColumns(columns);

    m_txtSearch = new QLineEdit(this);
    m_txtSearch->setObjectName(QStringLiteral("txtSearch"));
    m_btnStartSearch = makeButton(this, "btnStartSearch", QStringLiteral("&Start Search"));
    m_lblMatching = new QLabel(this);
    m_lblMatching->setObjectName(QStringLiteral("lblMatching"));
    m_lblMatching->setMinimumWidth(120);
    auto* searchFor = new QLabel(QStringLiteral("Search For"), this);
    searchFor->setObjectName(QStringLiteral("lblSearchFor"));
    searchFor->setBuddy(m_txtSearch);
    auto* searchRow = new QHBoxLayout;
    searchRow->addWidget(searchFor);
    searchRow->addWidget(m_txtSearch, 1);
    searchRow->addWidget(m_btnStartSearch);
    searchRow->addSpacing(24);
    auto* matchingItems = new QLabel(QStringLiteral("Matching Items"), this);
    matchingItems->setObjectName(QStringLiteral("lblMatchingItems"));
    searchRow->addWidget(matchingItems);
    searchRow->addWidget(m_lblMatching);

    auto* grpFields = new QGroupBox(QStringLiteral("Search Fields"), this);
    grpFields->setObjectName(QStringLiteral("grpSearchFields"));
    m_cmbSearchField = new QComboBox(grpFields);
    m_cmbSearchField->setObjectName(QStringLiteral("cmbSearchField"));
    m_cmbSearchField->setMinimumWidth(200);
    m_cmbSearchField->setMaxVisibleItems(20);
    m_btnAddField = makeButton(grpFields, "btnAddField", QStringLiteral("&Add Field"));
    m_btnRemoveField = makeButton(grpFields, "btnRemoveField", QStringLiteral("&Remove Field"));
    m_btnClearFields = makeButton(grpFields, "btnClearFields", QStringLiteral("&Clear Fields"));
    m_ListBox1 = new QListWidget(grpFields);
    m_ListBox1->setObjectName(QStringLiteral("ListBox1"));
    m_ListBox1->setFixedHeight(72);
    m_chkAllFields = new QCheckBox(QStringLiteral("All Fields"), grpFields);
    m_chkAllFields->setObjectName(QStringLiteral("chkAllFields"));
    m_chkMatchCase = new QCheckBox(QStringLiteral("Match Case"), grpFields);
    m_chkMatchCase->setObjectName(QStringLiteral("chkMatchCase"));
    auto* fieldButtons = new QVBoxLayout;
    fieldButtons->addWidget(m_btnAddField);
    fieldButtons->addWidget(m_btnRemoveField);
    fieldButtons->addWidget(m_btnClearFields);
    fieldButtons->addStretch(1);
    auto* checks = new QVBoxLayout;
    checks->addWidget(m_chkAllFields);
    checks->addWidget(m_chkMatchCase);
    checks->addStretch(1);
    auto* fieldsLayout = new QGridLayout(grpFields);
    fieldsLayout->addWidget(m_cmbSearchField, 0, 0, Qt::AlignTop);
    fieldsLayout->addLayout(fieldButtons, 0, 1);
    fieldsLayout->addWidget(m_ListBox1, 0, 2);
    fieldsLayout->addLayout(checks, 0, 3);
    fieldsLayout->setColumnStretch(2, 1);

    m_stgFound = new QTableView(this);
    m_stgFound->setObjectName(QStringLiteral("stgFound"));
    m_stgFound->setModel(m_model.get());
    m_stgFound->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_stgFound->setSelectionMode(QAbstractItemView::SingleSelection);
    m_stgFound->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_stgFound->setWordWrap(false);
    m_stgFound->verticalHeader()->hide();
    m_stgFound->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_stgFound->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    m_stgFound->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    m_stgFound->horizontalHeader()->setHighlightSections(false);
    m_stgFound->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_stgFound->horizontalHeader()->setDefaultSectionSize(64);
    sizeColumns();

    m_btnGoToRecord = makeButton(this, "btnGoToRecord", QStringLiteral("&Go To Record"));
    m_btnPrintMatches = makeButton(this, "btnPrintMatches", QStringLiteral("&Print Matches"));
    m_btnMoveMatches = makeButton(this, "btnMoveMatches", QStringLiteral("&Move Matches To This Category"));
    m_cmbChangeToCategory = new QComboBox(this);
    m_cmbChangeToCategory->setObjectName(QStringLiteral("cmbChangeToCategory"));
    m_cmbChangeToCategory->setEditable(true);
    m_cmbChangeToCategory->setInsertPolicy(QComboBox::NoInsert);
    if (m_cmbChangeToCategory->completer())
        m_cmbChangeToCategory->completer()->setCaseSensitivity(Qt::CaseSensitive);
    m_cmbChangeToCategory->lineEdit()->setMaxLength(40);
    m_cmbChangeToCategory->setMinimumWidth(200);
    m_btnClose = makeButton(this, "btnClose", QStringLiteral("&Close"));
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(m_btnGoToRecord);
    bottom->addWidget(m_btnPrintMatches);
    bottom->addSpacing(24);
    bottom->addWidget(m_btnMoveMatches);
    bottom->addWidget(m_cmbChangeToCategory);
    bottom->addStretch(1);
    bottom->addWidget(m_btnClose);

    auto* top = new QVBoxLayout(this);
    top->addLayout(searchRow);
    top->addWidget(grpFields);
    top->addWidget(m_stgFound, 1);
    top->addLayout(bottom);
    setFixedSize(940, 600); // a single border: the dialog keeps its size

    m_pmPrint = new QMenu(this);
    m_pmPrint->setObjectName(QStringLiteral("pmPrint"));
    m_mnuEnvelopes = m_pmPrint->addAction(QStringLiteral("&Envelope(s)"));
    m_mnuEnvelopes->setObjectName(QStringLiteral("mnuEnvelopes"));
    QAction* labels = m_pmPrint->addAction(QStringLiteral("&Labels"));
    labels->setObjectName(QStringLiteral("mnuLabels"));
    QMenu* reports = m_pmPrint->addMenu(QStringLiteral("&Reports"));
    reports->setObjectName(QStringLiteral("mnuReports"));
    m_mnuAddresses = reports->addAction(QStringLiteral("&Addresses"));
    m_mnuAddresses->setObjectName(QStringLiteral("mnuAddresses"));
    QAction* byCategory = reports->addAction(QStringLiteral("Addresses by &Category w/Notes"));
    byCategory->setObjectName(QStringLiteral("mnuAddressesByCategory"));
    QAction* condensed = reports->addAction(QStringLiteral("C&ondensed Address Listing"));
    condensed->setObjectName(QStringLiteral("mnuCondensedListing"));
    QAction* namesNotes = reports->addAction(QStringLiteral("&Names and Notes"));
    namesNotes->setObjectName(QStringLiteral("mnuNamesAndNotes"));
    // These jobs print the whole view, not a list of matches; they have no meaning here.
    for (QAction* a : {labels, byCategory, condensed, namesNotes})
        a->setEnabled(false);
    m_mnuEnvelopes->setEnabled(false);
    m_mnuAddresses->setEnabled(false);
    connect(m_mnuEnvelopes, &QAction::triggered, this, [this] {
        if (m_envelopes)
            m_envelopes(matches());
    });
    connect(m_mnuAddresses, &QAction::triggered, this, [this] {
        if (m_addresses)
            m_addresses(matches());
    });

    connect(m_btnStartSearch, &QPushButton::clicked, this, &SearchDialog::onStartSearchClicked);
    connect(m_txtSearch, &QLineEdit::returnPressed, this, &SearchDialog::onStartSearchClicked);
    connect(m_btnGoToRecord, &QPushButton::clicked, this, &SearchDialog::onGoToRecordClicked);
    connect(m_btnMoveMatches, &QPushButton::clicked, this, &SearchDialog::onMoveMatchesClicked);
    connect(m_btnPrintMatches, &QPushButton::clicked, this, &SearchDialog::onPrintMatchesClicked);
    connect(m_btnAddField, &QPushButton::clicked, this, &SearchDialog::onAddFieldClicked);
    connect(m_btnRemoveField, &QPushButton::clicked, this, &SearchDialog::onRemoveFieldClicked);
    connect(m_btnClearFields, &QPushButton::clicked, this, &SearchDialog::onClearFieldsClicked);
    connect(m_chkAllFields, &QCheckBox::clicked, this, &SearchDialog::onAllFieldsClicked);
    connect(m_stgFound, &QTableView::doubleClicked, this, &SearchDialog::onMatchDoubleClicked);
    connect(m_btnClose, &QPushButton::clicked, this, &SearchDialog::close);
}

SearchDialog::~SearchDialog() {
    m_stgFound->setModel(nullptr);
}

void SearchDialog::setGridColumns(const QList<MatchColumn>& columns) {
    m_model->setColumns(columns);
    sizeColumns();
}

void SearchDialog::setEnvelopeHandler(std::function<void(const MatchList&)> handler) {
    m_envelopes = std::move(handler);
    m_mnuEnvelopes->setEnabled(bool(m_envelopes));
}

void SearchDialog::setAddressListingHandler(std::function<void(const MatchList&)> handler) {
    m_addresses = std::move(handler);
    m_mnuAddresses->setEnabled(bool(m_addresses));
}

void SearchDialog::sizeColumns() {
    QHeaderView* h = m_stgFound->horizontalHeader();
    for (int c = 0; c < m_model->columnCount(); ++c)
        h->resizeSection(c, c == 0 ? 98 : c == 1 ? 92 : 64);
}

void SearchDialog::fillTargetCategories() {
    const QString text = m_cmbChangeToCategory->currentText();
    m_cmbChangeToCategory->clear();
    m_cmbChangeToCategory->addItems(m_data.categoryList().mid(1));
    m_cmbChangeToCategory->setCurrentIndex(-1);
    m_cmbChangeToCategory->setEditText(text);
}

void SearchDialog::showEvent(QShowEvent* event) {
    m_searchHost.setSearchGoTo(false);
    m_model->clear();
    m_txtSearch->clear();
    m_lblMatching->clear();
    m_cmbChangeToCategory->setEditText(QString());
    fillTargetCategories();
    m_chkAllFields->setChecked(true);
    m_cmbSearchField->setEnabled(false);
    try {
        m_cmbSearchField->clear();
        m_cmbSearchField->addItems(m_search.fieldNames());
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    m_cmbSearchField->setCurrentIndex(-1);
    QDialog::showEvent(event);
    m_txtSearch->setFocus(Qt::OtherFocusReason);
}

void SearchDialog::onStartSearchClicked() {
    m_model->clear();
    try {
        ContactSearch::Request request;
        request.text = m_txtSearch->text();
        request.allFields = m_chkAllFields->isChecked();
        for (int i = 0; i < m_ListBox1->count(); ++i)
            request.fields << m_ListBox1->item(i)->text();
        request.matchCase = m_chkMatchCase->isChecked();
        m_model->setMatches(m_search.source(), m_search.find(request));
        m_lblMatching->setText(QStringLiteral("%1 of %2").arg(m_model->matchCount()).arg(m_search.recordCount()));
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    // As in a grid of strings, a row is always chosen: the first match.
    m_stgFound->setCurrentIndex(m_model->index(0, 0));
}

void SearchDialog::onGoToRecordClicked() {
    const QModelIndexList rows = m_stgFound->selectionModel()->selectedRows();
    goToMatch(rows.isEmpty() ? m_stgFound->currentIndex().row() : rows.constFirst().row());
}

void SearchDialog::onMatchDoubleClicked(const QModelIndex& index) {
    if (!index.isValid() || m_model->cell(index.row(), 0).trimmed().isEmpty())
        return;
    goToMatch(index.row());
}

// The main window ends on all categories, on the match's record; a record removed meanwhile
// leaves it where it was.
void SearchDialog::goToMatch(int match) {
    try {
        m_view.selectAllCategories();
        const RowId id = m_model->rowIdAt(match);
        Cursor& main = *m_data.contacts();
        if (id != 0)
            main.gotoRowId(id);
        // The view put back when the dialog closes is this one: all categories, this record.
        m_frame.saveView();
        m_searchHost.setSearchGoTo(true);
        m_searchHost.focusGrid();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return;
    }
    accept();
}

void SearchDialog::onMoveMatchesClicked() {
    const QString category = m_cmbChangeToCategory->currentText();
    try {
        m_search.moveToCategory(m_model->rowIds(), category);
        m_host.copyCategoryList();
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
    }
    fillTargetCategories();
    m_model->refreshValues();
}

void SearchDialog::onPrintMatchesClicked() {
    if (m_model->matchCount() == 0)
        return;
    m_pmPrint->popup(m_btnPrintMatches->mapToGlobal(QPoint(0, 0)));
}

void SearchDialog::onAddFieldClicked() {
    const QString name = m_cmbSearchField->currentText();
    if (m_ListBox1->findItems(name, Qt::MatchExactly).isEmpty())
        m_ListBox1->addItem(name);
}

void SearchDialog::onRemoveFieldClicked() {
    const int row = m_ListBox1->currentRow();
    if (row >= 0 && m_ListBox1->item(row)->isSelected())
        delete m_ListBox1->takeItem(row);
}

void SearchDialog::onClearFieldsClicked() { m_ListBox1->clear(); }

void SearchDialog::onAllFieldsClicked() { m_cmbSearchField->setEnabled(!m_chkAllFields->isChecked()); }

} // namespace ks
