// The pages of the import wizard, built in code: one per step, each with its explanatory text.

#include "import/wizard/ImportWizardDialog.h"

#include "import/wizard/ColumnBreakEditor.h"
#include "import/wizard/ImportWizardController.h"
#include "import/wizard/MappingDelegate.h"
#include "import/wizard/WizardPictures.h"
#include "store/engine/Dataset.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableWidget>
#include <QVBoxLayout>

namespace ks {

namespace {

// Each delimiter's index in these two tables is its button id in m_delimiterGroup, so the two
// tables must stay in the same order. pageTextLayout loops up to dcOther, so "rbOther" must be the
// last entry and sit at index dcOther.
const char* const kDelimiterNames[] = {"rbTab", "rbSemicolon", "rbComma", "rbSpace", "rbNone", "rbOther"};
const char* const kDelimiterCaptions[] = {"Tab",   "Semicolon (;)", "Comma (,)",
                                          "Space", "None",          "Other symbol:"};

// pageMode uses the mode value itself as the index into these two tables and as the button id. The
// mode enumerators from imAppend to imCopy must therefore start at 0 and follow this order.
const char* const kModeNames[] = {"rbAppend", "rbUpdate", "rbAppendUpdate", "rbDelete", "rbCopy"};
const char* const kModeCaptions[] = {
    "Append: add records to the destination table",
    "Update: update record in destination with matching record from source",
    "Append/Update: if record exists in destination, update it. Otherwise, add it",
    "Delete: delete records in destination that match records in source",
    "Copy: delete all records in destination, repopulate from the source"};

// Sets the object name and hands back the same pointer with its own type, so a widget can be
// created, named and stored in one expression.
template <typename T> T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Every page opens with one of these explanatory labels. Word wrap lets long prompts fit the
// page's fixed width.
QLabel* infoLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

} // namespace

// --- Building the pages -------------------------------------------------------------------------

void ImportWizardDialog::buildPages() {
    // Builds the window: the step caption on top, then the logo beside the page stack, then the
    // button row. Every m_... widget the step code uses is created here or in the page builders
    // called below.
    auto* outer = new QVBoxLayout(this);
    m_lblStep = named(new QLabel(this), "lblStep");
    m_lblStep->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont headerFont(QStringLiteral("Arial"));
    headerFont.setPixelSize(16);
    headerFont.setBold(true);
    headerFont.setItalic(true);
    m_lblStep->setFont(headerFont);
    m_lblStep->setStyleSheet(QStringLiteral("color: maroon"));
    outer->addWidget(m_lblStep);

    auto* middle = new QHBoxLayout;
    m_imgLogo = named(new QLabel(this), "imgLogo");
    m_imgLogo->setFixedSize(95, 200);
    // Falls back to the stock wizard logo when the component supplies no picture of its own.
    m_imgLogo->setPixmap(m_component.picture().isNull() ? WizardPictures::logo() : m_component.picture());
    m_imgLogo->setScaledContents(true);
    middle->addWidget(m_imgLogo, 0, Qt::AlignTop);
    m_pgSteps = named(new QStackedWidget(this), "pgSteps");
    m_pgSteps->setMinimumSize(390, 224);
    // Pages are added in the order of the Step enumeration, so the format page is at stack index 0
    // and each later step follows. Reordering this list would show the wrong page for a step.
    for (QWidget* page : {pageFormat(), pageFile(), pageTextLayout(), pageOptions(), pageBreaks(),
                          pageMappings(), pagePreview(), pageMode()})
        m_pgSteps->addWidget(page);
    middle->addWidget(m_pgSteps, 1);
    outer->addLayout(middle, 1);

    auto* buttons = new QHBoxLayout;
    m_btnSpecifications =
        named(new QPushButton(QStringLiteral("Specifications..."), this), "btnSpecifications");
    m_btnBack = named(new QPushButton(QStringLiteral("< &Back"), this), "btnBack");
    m_btnNext = named(new QPushButton(QStringLiteral("&Next >"), this), "btnNext");
    // The last button starts out labelled Cancel. Its caption can be changed later while the
    // object name stays "btnExecute".
    m_btnExecute = named(new QPushButton(QStringLiteral("&Cancel"), this), "btnExecute");
    // Being the default button, Next is what Enter presses, so the keyboard walks forward through
    // the steps.
    m_btnNext->setDefault(true);
    buttons->addWidget(m_btnSpecifications);
    buttons->addStretch();
    buttons->addWidget(m_btnBack);
    buttons->addWidget(m_btnNext);
    buttons->addWidget(m_btnExecute);
    outer->addLayout(buttons);
    connect(m_btnSpecifications, &QPushButton::clicked, this, &ImportWizardDialog::onSpecificationsClicked);
    connect(m_btnBack, &QPushButton::clicked, this, &ImportWizardDialog::onBackClicked);
    connect(m_btnNext, &QPushButton::clicked, this, &ImportWizardDialog::onNextClicked);
    connect(m_btnExecute, &QPushButton::clicked, this, &ImportWizardDialog::onExecuteClicked);
}

QWidget* ImportWizardDialog::pageFormat() {
    auto* page = named(new QWidget, "tsFormat");
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        infoLabel(QStringLiteral("This wizard allows you to specify details on how should import your data. "
                                 "Which import data format would you like?"),
                  "lblFormatInfo", page));
    m_grpTableType = named(new QGroupBox(QStringLiteral(" Table type "), page), "grpTableType");
    auto* g = new QVBoxLayout(m_grpTableType);
    m_lstTableType = named(new QListWidget(m_grpTableType), "lstTableType");
    g->addWidget(m_lstTableType);
    v->addWidget(m_grpTableType, 1);
    // Picking another format in the list runs onTableTypeChanged straight away, before the user
    // leaves the step.
    connect(m_lstTableType, &QListWidget::currentRowChanged, this, &ImportWizardDialog::onTableTypeChanged);
    return page;
}

QWidget* ImportWizardDialog::pageFile() {
    auto* page = named(new QWidget, "tsFile");
    auto* v = new QVBoxLayout(page);
    v->addWidget(infoLabel(QStringLiteral("You must select a file which will be a source of data."),
                           "lblFileInfo", page));
    m_lblSourceFileName = named(new QLabel(QStringLiteral("Import from File:"), page), "lblSourceFileName");
    v->addWidget(m_lblSourceFileName);
    auto* h = new QHBoxLayout;
    m_edtSourceFileName = named(new QLineEdit(page), "edtSourceFileName");
    m_lblSourceFileName->setBuddy(m_edtSourceFileName);
    m_btnBrowse = named(new QPushButton(QStringLiteral("..."), page), "btnBrowse");
    m_btnBrowse->setFixedWidth(30);
    h->addWidget(m_edtSourceFileName);
    h->addWidget(m_btnBrowse);
    v->addLayout(h);
    v->addStretch();
    // Any edit to the file name flags the source as changed, so the next step that reads the file
    // reads it again instead of reusing the old preview.
    connect(m_edtSourceFileName, &QLineEdit::textChanged, this, &ImportWizardDialog::markSourceChanged);
    connect(m_btnBrowse, &QPushButton::clicked, this, &ImportWizardDialog::onBrowseClicked);
    return page;
}

QWidget* ImportWizardDialog::pageTextLayout() {
    auto* page = named(new QWidget, "tsTextLayout");
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        infoLabel(QStringLiteral("What delimiter separates your fields? Select the appropriate delimiter."),
                  "lblLayoutInfo", page));
    m_rbDelimited =
        named(new QRadioButton(
                  QStringLiteral("&Delimited - Characters such as comma or tab separate each filed"), page),
              "rbDelimited");
    m_rbFixedWidth = named(
        new QRadioButton(
            QStringLiteral("Fixed &Width - Fields are aligned in columns with spaces between each field"),
            page),
        "rbFixedWidth");
    // This group makes Delimited and Fixed Width exclusive. It is parented to the page, so it
    // lives as long as the page does.
    auto* kind = new QButtonGroup(page);
    kind->addButton(m_rbDelimited);
    kind->addButton(m_rbFixedWidth);
    v->addWidget(m_rbDelimited);
    v->addWidget(m_rbFixedWidth);

    auto* h = new QHBoxLayout;
    m_grpFieldDelimiter = named(new QGroupBox(QStringLiteral(" Field delimiter "), page), "grpFieldDelimiter");
    auto* g = new QGridLayout(m_grpFieldDelimiter);
    m_delimiterGroup = new QButtonGroup(m_grpFieldDelimiter);
    // Six buttons are laid out three per column. Index i goes to row i % 3 and column i / 3, so
    // Tab, Semicolon and Comma fill the first column and Space, None and Other the second. Other
    // lands at row 2, column 1, and its symbol box is placed beside it at column 2.
    for (int i = 0; i <= dcOther; ++i) {
        auto* rb = named(new QRadioButton(QString::fromLatin1(kDelimiterCaptions[i]), m_grpFieldDelimiter),
                         kDelimiterNames[i]);
        // The button id is the delimiter index, so the checked id reads back directly as the
        // delimiter choice.
        m_delimiterGroup->addButton(rb, i);
        g->addWidget(rb, i % 3, i / 3);
    }
    // Kept separately so that typing a symbol can select Other without looking the button up.
    m_rbOther = static_cast<QRadioButton*>(m_delimiterGroup->button(dcOther));
    m_edtOtherSymbol = named(new QLineEdit(m_grpFieldDelimiter), "edtOtherSymbol");
    // The custom delimiter is one character, the same as the built-in ones.
    m_edtOtherSymbol->setMaxLength(1);
    m_edtOtherSymbol->setFixedWidth(30);
    g->addWidget(m_edtOtherSymbol, 2, 2);
    h->addWidget(m_grpFieldDelimiter);

    auto* right = new QVBoxLayout;
    m_lblRecordSeparator = named(new QLabel(QStringLiteral("Record separator:"), page), "lblRecordSeparator");
    m_cmbRecordSeparator = named(new QComboBox(page), "cmbRecordSeparator");
    // Both combos are editable, so the user may type a separator or qualifier that is not in the
    // list.
    m_cmbRecordSeparator->setEditable(true);
    m_cmbRecordSeparator->addItems({QStringLiteral("CRLF"), QStringLiteral("CR"), QStringLiteral("LF")});
    m_lblTextQualifier = named(new QLabel(QStringLiteral("Text qualifier:"), page), "lblTextQualifier");
    m_cmbTextQualifier = named(new QComboBox(page), "cmbTextQualifier");
    m_cmbTextQualifier->setEditable(true);
    m_cmbTextQualifier->addItems({QStringLiteral("none"), QStringLiteral("\""), QStringLiteral("'")});
    m_lblRecordSeparator->setBuddy(m_cmbRecordSeparator);
    m_lblTextQualifier->setBuddy(m_cmbTextQualifier);
    right->addWidget(m_lblRecordSeparator);
    right->addWidget(m_cmbRecordSeparator);
    right->addWidget(m_lblTextQualifier);
    right->addWidget(m_cmbTextQualifier);
    right->addStretch();
    h->addLayout(right);
    v->addLayout(h);
    v->addStretch();

    // Only the Fixed Width button is connected. The two buttons are exclusive, so any switch
    // between them toggles this one too, and one signal covers both directions.
    connect(m_rbFixedWidth, &QRadioButton::toggled, this, &ImportWizardDialog::markSourceChanged);
    connect(m_delimiterGroup, &QButtonGroup::idToggled, this, &ImportWizardDialog::markSourceChanged);
    connect(m_edtOtherSymbol, &QLineEdit::textChanged, this, &ImportWizardDialog::markSourceChanged);
    // textEdited fires only on user typing, not on setText. Typing a symbol selects Other, but
    // filling the box from saved settings leaves the chosen delimiter alone.
    connect(m_edtOtherSymbol, &QLineEdit::textEdited, this, [this] { m_rbOther->setChecked(true); });
    connect(m_cmbRecordSeparator, &QComboBox::currentTextChanged, this, &ImportWizardDialog::markSourceChanged);
    connect(m_cmbTextQualifier, &QComboBox::currentTextChanged, this, &ImportWizardDialog::markSourceChanged);
    return page;
}

QWidget* ImportWizardDialog::pageOptions() {
    auto* page = named(new QWidget, "tsOptions");
    auto* v = new QVBoxLayout(page);
    v->addWidget(infoLabel(QStringLiteral("You can define some additional options for source."),
                           "lblOptionsInfo", page));
    // First and last row share a grid whose third column stretches, which keeps the two narrow
    // edits left-aligned.
    auto* rows = new QGridLayout;
    m_lblFirstRow = named(new QLabel(QStringLiteral("First row:"), page), "lblFirstRow");
    m_edtFirstRow = named(new QLineEdit(page), "edtFirstRow");
    m_lblLastRow = named(new QLabel(QStringLiteral("Last row:"), page), "lblLastRow");
    m_edtLastRow = named(new QLineEdit(page), "edtLastRow");
    m_edtFirstRow->setMaximumWidth(100);
    m_edtLastRow->setMaximumWidth(100);
    m_lblFirstRow->setBuddy(m_edtFirstRow);
    m_lblLastRow->setBuddy(m_edtLastRow);
    rows->addWidget(m_lblFirstRow, 0, 0);
    rows->addWidget(m_edtFirstRow, 0, 1);
    rows->addWidget(m_lblLastRow, 1, 0);
    rows->addWidget(m_edtLastRow, 1, 1);
    rows->setColumnStretch(2, 1);
    v->addLayout(rows);

    auto* group = named(new QGroupBox(QStringLiteral(" Dates, Times and Numbers  "), page), "grpDataFormats");
    auto* g = new QGridLayout(group);
    // Puts a caption at (row, col) with its field at (row, col + 1) and makes the field the
    // label's buddy, so the caption's & shortcut focuses the field.
    auto addRow = [&](const char* caption, const char* labelName, QWidget* field, int row, int col) {
        auto* label = named(new QLabel(QString::fromLatin1(caption), group), labelName);
        label->setBuddy(field);
        g->addWidget(label, row, col);
        g->addWidget(field, row, col + 1);
    };
    m_cmbDateOrder = named(new QComboBox(group), "cmbDateOrder");
    m_cmbDateOrder->addItems({QStringLiteral("MDY"), QStringLiteral("DMY"), QStringLiteral("YMD"),
                            QStringLiteral("YDM"), QStringLiteral("DYM"), QStringLiteral("MYD")});
    m_edtDateSeparator = named(new QLineEdit(group), "edtDateSeparator");
    m_edtTimeSeparator = named(new QLineEdit(group), "edtTimeSeparator");
    m_edtDecimalSeparator = named(new QLineEdit(group), "edtDecimalSeparator");
    for (QLineEdit* e : {m_edtDateSeparator, m_edtTimeSeparator, m_edtDecimalSeparator}) {
        // Date, time and decimal separators are single characters.
        e->setMaxLength(1);
        e->setFixedWidth(30);
    }
    m_chkFourDigitYear = named(new QCheckBox(QStringLiteral("Four Digit &Years"), group), "chkFourDigitYear");
    m_chkLeadingZeros =
        named(new QCheckBox(QStringLiteral("Leading &Zeros in Dates"), group), "chkLeadingZeros");
    addRow("Date &Order:", "lblDateOrder", m_cmbDateOrder, 0, 0);
    addRow("Date De&limiter:", "lblDateSeparator", m_edtDateSeparator, 1, 0);
    addRow("Time Deli&miter:", "lblTimeSeparator", m_edtTimeSeparator, 2, 0);
    // The two check boxes span two grid columns starting at column 2, above the decimal symbol row
    // that uses those same columns.
    g->addWidget(m_chkFourDigitYear, 0, 2, 1, 2);
    g->addWidget(m_chkLeadingZeros, 1, 2, 1, 2);
    addRow("Decimal Sym&bol:", "lblDecimalSeparator", m_edtDecimalSeparator, 2, 2);
    v->addWidget(group);
    v->addStretch();
    // Only the row range marks the source changed, because it alters which lines are read. The
    // date, time and number formats do not, so editing them never forces a reread.
    connect(m_edtFirstRow, &QLineEdit::textChanged, this, &ImportWizardDialog::markSourceChanged);
    connect(m_edtLastRow, &QLineEdit::textChanged, this, &ImportWizardDialog::markSourceChanged);
    return page;
}

QWidget* ImportWizardDialog::pageBreaks() {
    auto* page = named(new QWidget, "tsBreaks");
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        infoLabel(QStringLiteral("The wizard has made some guesses about where your field breaks occur. Are "
                                 "they correct? If not, you can make adjustments now."),
                  "lblBreaksInfo", page));
    // Read-only grid that shows the sample rows split into fields for a delimited layout.
    m_grdDelimitedPreview = named(new QTableWidget(page), "grdDelimitedPreview");
    m_grdDelimitedPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdDelimitedPreview->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grdDelimitedPreview->verticalHeader()->setFixedWidth(30);
    v->addWidget(m_grdDelimitedPreview, 1);

    // Panel for the fixed-width layout. It holds the hints and the break editor, which the user
    // adjusts on this same page.
    m_pnlBreaks = named(new QWidget(page), "pnlBreaks");
    auto* pv = new QVBoxLayout(m_pnlBreaks);
    pv->setContentsMargins(0, 0, 0, 0);
    const char* hints[] = {
        "Lines with arrows signify field breaks.", "To CREATE a break line, click at the desired position",
        "To DELETE a break line, double click on the line", "To MOVE a break line, click and drag it"};
    // The four hints get the names lblBreakHint1 to lblBreakHint4. The temporary QByteArray lasts
    // until named() has copied the name, because it lives until the end of the full expression.
    for (int i = 0; i < 4; ++i)
        pv->addWidget(named(new QLabel(QString::fromLatin1(hints[i]), m_pnlBreaks),
                            QStringLiteral("lblBreakHint%1").arg(i + 1).toLatin1().constData()));
    auto* grid = new QGridLayout;
    m_pbBreaks = named(new ColumnBreakEditor(m_pnlBreaks), "pbBreaks");
    m_sbBreaksVert = named(new QScrollBar(Qt::Vertical, m_pnlBreaks), "sbBreaksVert");
    m_sbBreaksHorz = named(new QScrollBar(Qt::Horizontal, m_pnlBreaks), "sbBreaksHorz");
    // Horizontal scrolling moves one character column per step across the editor's full width. Its
    // page step is set once the rows are known.
    m_sbBreaksHorz->setRange(0, ColumnBreakEditor::kColumns);
    m_sbBreaksHorz->setSingleStep(1);
    // A vertical page step skips one screenful of rows. The range is set when the preview is read.
    m_sbBreaksVert->setPageStep(ColumnBreakEditor::kVisibleRows);
    grid->addWidget(m_pbBreaks, 0, 0);
    grid->addWidget(m_sbBreaksVert, 0, 1);
    grid->addWidget(m_sbBreaksHorz, 1, 0);
    pv->addLayout(grid, 1);
    v->addWidget(m_pnlBreaks, 1);
    // The scroll bars drive the editor directly. The editor's breaksChanged signal tells the
    // dialog the user moved a break.
    connect(m_sbBreaksHorz, &QScrollBar::valueChanged, m_pbBreaks, &ColumnBreakEditor::setHorizontalOffset);
    connect(m_sbBreaksVert, &QScrollBar::valueChanged, m_pbBreaks, &ColumnBreakEditor::setTopRow);
    connect(m_pbBreaks, &ColumnBreakEditor::breaksChanged, this, &ImportWizardDialog::breaksChanged);
    return page;
}

QWidget* ImportWizardDialog::pageMappings() {
    auto* page = named(new QWidget, "tsMappings");
    auto* v = new QVBoxLayout(page);
    v->addWidget(infoLabel(
        QStringLiteral("If you want, you can define the field mappings. Set Mappings to specify the "
                       "correspondence between fields in the Source and fields in the Destination."),
        "lblMappingsInfo", page));
    // Four columns: a hidden column 0, then destination field, source column and key mark. The
    // step code reads column 2 for the source and column 3 for the key check state.
    m_grdMappings = named(new QTableWidget(0, 4, page), "grdMappings");
    auto header = [](const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(Qt::AlignCenter);
        return item;
    };
    m_grdMappings->setHorizontalHeaderItem(0, header(QString()));
    m_grdMappings->setHorizontalHeaderItem(1, header(QStringLiteral("Destination")));
    m_grdMappings->setHorizontalHeaderItem(2, header(QStringLiteral("Source")));
    auto* keyHeader = header(QString());
    keyHeader->setIcon(QIcon(WizardPictures::key()));
    keyHeader->setToolTip(QStringLiteral("Key"));
    m_grdMappings->setHorizontalHeaderItem(3, keyHeader);
    QFont bold = m_grdMappings->horizontalHeader()->font();
    bold.setBold(true);
    m_grdMappings->horizontalHeader()->setFont(bold);
    m_grdMappings->setColumnHidden(0, true);
    m_grdMappings->setColumnWidth(1, 140);
    m_grdMappings->setColumnWidth(2, 150);
    m_grdMappings->setColumnWidth(3, 30);
    m_grdMappings->verticalHeader()->hide();
    m_grdMappings->setSelectionMode(QAbstractItemView::SingleSelection);
    // An editor opens as soon as a cell becomes current, as well as on click, double click or edit
    // key, so stepping through the grid is enough to start choosing sources.
    m_grdMappings->setEditTriggers(QAbstractItemView::CurrentChanged | QAbstractItemView::SelectedClicked |
                                 QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    // Only the Source column gets the delegate. It offers the source names given to it later by
    // setSources.
    m_sourceDelegate = new MappingDelegate(m_grdMappings);
    m_grdMappings->setItemDelegateForColumn(2, m_sourceDelegate);
    v->addWidget(m_grdMappings, 1);
    return page;
}

QWidget* ImportWizardDialog::pagePreview() {
    auto* page = named(new QWidget, "tsPreview");
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        infoLabel(QStringLiteral("Please check your data before importing."), "lblPreviewInfo", page));
    // Read-only grid showing each mapped field's values for the sample rows.
    m_grdPreview = named(new QTableWidget(page), "grdPreview");
    m_grdPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdPreview->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grdPreview->verticalHeader()->setFixedWidth(30);
    v->addWidget(m_grdPreview, 1);
    return page;
}

QWidget* ImportWizardDialog::pageMode() {
    auto* page = named(new QWidget, "tsMode");
    auto* v = new QVBoxLayout(page);
    v->addWidget(
        infoLabel(QStringLiteral("We've gathered all the information the wizard needed to import your data. "
                                 "Please select a desired import mode."),
                  "lblModeInfo", page));
    auto* group = named(new QGroupBox(QStringLiteral(" Import mode "), page), "grpImportMode");
    auto* g = new QVBoxLayout(group);
    // Each mode's button id is its mode value, so updateModeChoices can look a button up by mode.
    m_modeGroup = new QButtonGroup(group);
    for (int i = imAppend; i <= imCopy; ++i) {
        auto* rb = named(new QRadioButton(QString::fromLatin1(kModeCaptions[i]), group), kModeNames[i]);
        m_modeGroup->addButton(rb, i);
        g->addWidget(rb);
    }
    v->addWidget(group);
    v->addStretch();
    return page;
}

} // namespace ks
