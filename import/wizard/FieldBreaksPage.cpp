/*
 * Shows a sample of a text source as a delimited grid or in a ColumnBreakEditor, and turns what is
 * shown into the source names the mapping step offers. readSample reads rows through
 * SourcePreview, then splits them with TextFieldSplitter into the grid, or gives them to the
 * editor with breaks guessed from the table's field widths via displayWidth. sourceNames reads
 * back the grid's column count or the editor's breaks. m_sampleChanged is set by every read and
 * every break edit, and takeSampleChanged reports and clears it.
 */
#include "import/wizard/FieldBreaksPage.h"

#include "common/Prompt.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/SourcePreview.h"
#include "import/engine/TextFieldSplitter.h"
#include "import/wizard/ColumnBreakEditor.h"
#include "import/wizard/WizardControls.h"
#include "store/engine/Dataset.h"

#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QScrollBar>
#include <QTableWidget>
#include <QVBoxLayout>
#include <utility>

namespace ks {

namespace {

// Upper limit, in pixels, for a column of the delimited grid.
constexpr int kMaxColumnWidth = 400;

// How many characters a field shows in a fixed-width layout.
int displayWidth(const FieldDef& f) {
    switch (f.type) {
    case FieldType::String:
        return qMax(1, f.size);
    case FieldType::Memo:
        return 10;
    case FieldType::Logical:
        return 5;
    case FieldType::Integer:
    case FieldType::AutoInc:
        return 11;
    case FieldType::Float:
    case FieldType::Currency:
        return 15;
    case FieldType::Date:
    case FieldType::Time:
        return 10;
    case FieldType::DateTime:
        return 18;
    }
    // Fallback for any type the switch does not list.
    return 10;
}

} // namespace

FieldBreaksPage::FieldBreaksPage(QWidget* parent)
    : ImportWizardPage(
          "tsBreaks",
          QStringLiteral("The wizard has made some guesses about where your field breaks occur. Are "
                         "they correct? If not, you can make adjustments now."),
          "lblBreaksInfo", parent) {
    m_grdDelimitedPreview = WizardControls::named(new QTableWidget(this), "grdDelimitedPreview");
    m_grdDelimitedPreview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_grdDelimitedPreview->verticalHeader()->setDefaultAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_grdDelimitedPreview->verticalHeader()->setFixedWidth(30);
    pageLayout()->addWidget(m_grdDelimitedPreview, 1);
    pageLayout()->addWidget(buildBreakEditor(), 1);
}

QWidget* FieldBreaksPage::buildBreakEditor() {
    using W = WizardControls;
    m_pnlBreaks = W::named(new QWidget(this), "pnlBreaks");
    auto* pv = new QVBoxLayout(m_pnlBreaks);
    pv->setContentsMargins(0, 0, 0, 0);
    const char* hints[] = {
        "Lines with arrows signify field breaks.", "To CREATE a break line, click at the desired position",
        "To DELETE a break line, double click on the line", "To MOVE a break line, click and drag it"};
    for (int i = 0; i < 4; ++i) {
        auto* hint = new QLabel(QString::fromLatin1(hints[i]), m_pnlBreaks);
        hint->setObjectName(QStringLiteral("lblBreakHint%1").arg(i + 1));
        pv->addWidget(hint);
    }
    auto* grid = new QGridLayout;
    m_pbBreaks = W::named(new ColumnBreakEditor(m_pnlBreaks), "pbBreaks");
    m_sbBreaksVert = W::named(new QScrollBar(Qt::Vertical, m_pnlBreaks), "sbBreaksVert");
    m_sbBreaksHorz = W::named(new QScrollBar(Qt::Horizontal, m_pnlBreaks), "sbBreaksHorz");
    // Matches the editor, which clamps its offset to 0..kColumns.
    m_sbBreaksHorz->setRange(0, ColumnBreakEditor::kColumns);
    m_sbBreaksHorz->setSingleStep(1);
    // One page of the vertical bar is the editor's five visible rows.
    m_sbBreaksVert->setPageStep(ColumnBreakEditor::kVisibleRows);
    grid->addWidget(m_pbBreaks, 0, 0);
    grid->addWidget(m_sbBreaksVert, 0, 1);
    grid->addWidget(m_sbBreaksHorz, 1, 0);
    pv->addLayout(grid, 1);
    connect(m_sbBreaksHorz, &QScrollBar::valueChanged, m_pbBreaks, &ColumnBreakEditor::setHorizontalOffset);
    connect(m_sbBreaksVert, &QScrollBar::valueChanged, m_pbBreaks, &ColumnBreakEditor::setTopRow);
    // Any break edit marks the sample as changed, so takeSampleChanged reports it.
    connect(m_pbBreaks, &ColumnBreakEditor::breaksChanged, this, [this] { m_sampleChanged = true; });
    return m_pnlBreaks;
}

void FieldBreaksPage::applyAccess(const WizardAccess& access) {
    const ControlAccess a = access.fieldBreaks;
    WizardControls::restrict(a, m_pbBreaks, {m_sbBreaksHorz, m_sbBreaksVert}, {m_grdDelimitedPreview});
    // Only ReadWrite lets the mouse edit breaks.
    m_pbBreaks->setReadOnly(a != ControlAccess::ReadWrite);
    m_pbBreaks->setEnabled(true); // read-only still scrolls and shows
    // The grid is enabled unless the access hides it.
    m_grdDelimitedPreview->setEnabled(a != ControlAccess::Hidden);
}

void FieldBreaksPage::readSample(const ImportSettings& settings, const EditableDataset* table) {
    // Cleared first, so a failed read leaves an empty sample rather than the previous file's rows.
    m_rows.clear();
    m_firstRow.clear();
    try {
        const SourcePreview::TextRows rows = SourcePreview::textRows(settings);
        m_rows = rows.rows;
        m_firstRow = rows.firstRow;
    } catch (const ImportError& e) {
        Prompt::current().error(e.message());
    }
    m_sampleChanged = true;
    showLayout(settings.fixedWidth);
    if (!settings.fixedWidth) {
        fillDelimited(settings.fieldDelimiter, settings.textQualifier);
        return;
    }
    m_pbBreaks->setRows(m_rows);
    m_pbBreaks->setBreaks(guessBreaks(settings, table));
    // The range lets the last page end on the last row: 12 rows give 0..7, and top row 7 shows
    // rows 7 to 11.
    m_sbBreaksVert->setRange(0, qMax(0, int(m_rows.size()) - ColumnBreakEditor::kVisibleRows));
    // Depends on the editor's width at the time of the read.
    m_sbBreaksHorz->setPageStep(m_pbBreaks->visibleColumns());
}

void FieldBreaksPage::showLayout(bool fixedWidth) {
    // The grid shows only for delimited text and only when access does not hide it.
    m_grdDelimitedPreview->setVisible(!fixedWidth && !WizardControls::hiddenByAccess(m_grdDelimitedPreview));
    m_pnlBreaks->setVisible(fixedWidth);
    for (QWidget* w : {static_cast<QWidget*>(m_pbBreaks), static_cast<QWidget*>(m_sbBreaksHorz),
                       static_cast<QWidget*>(m_sbBreaksVert)})
        w->setVisible(!WizardControls::hiddenByAccess(w));
}

void FieldBreaksPage::fillDelimited(QChar delimiter, QChar qualifier) {
    QList<QStringList> rows;
    int columns = 0;
    for (const QString& row : std::as_const(m_rows)) {
        rows << TextFieldSplitter::splitToText(row, delimiter, qualifier);
        // The column count is that of the longest split row.
        columns = qMax(columns, int(rows.last().size()));
    }
    QTableWidget* grid = m_grdDelimitedPreview;
    grid->clear();
    grid->setRowCount(int(rows.size()));
    grid->setColumnCount(columns);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("Field%1").arg(c + 1);
    grid->setHorizontalHeaderLabels(headers);
    WizardControls::numberRows(grid, int(rows.size()));
    const QFontMetrics fm = grid->fontMetrics();
    QVector<int> widths(columns, 40);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QString& text = rows.at(r).at(c);
            grid->setItem(r, c, WizardControls::previewCell(text));
            // Each column as wide as its text in the last row that reaches it.
            widths[c] =
                qMin(kMaxColumnWidth, fm.horizontalAdvance(text.left(WizardControls::kCellTextLimit)) + 40);
        }
    for (int c = 0; c < columns; ++c)
        grid->setColumnWidth(c, widths.at(c));
}

QList<int> FieldBreaksPage::guessBreaks(const ImportSettings& settings, const EditableDataset* table) const {
    // The sample line skips as many rows as the first row box says, when there are enough.
    const int index = settings.rowFirst;
    // There must be a row after the chosen one: with rowFirst 1, three rows give row 1 as the
    // sample, while two rows give no sample and so no breaks.
    const QString sample = index >= 0 && index < m_rows.size() - 1 ? m_rows.at(index) : QString();
    QList<int> breaks;
    // With no breaks, sourceNames offers one range for the whole line.
    if (sample.isEmpty() || !table)
        return breaks;
    const QChar delimiter = settings.fieldDelimiter;
    const QChar qualifier = settings.textQualifier;
    const int len = int(sample.size());
    auto at = [&](int pos) { return sample.at(pos - 1); }; // 1-based
    int start = 1;
    for (int i = 0; i < table->fieldCount(); ++i) {
        // Each field ends displayWidth characters after its start, one earlier when that character
        // is a delimiter or qualifier. For "ABC,12345" with String(3) then Integer: pos 4 is ',',
        // so the break is 3; start skips the comma to 5; pos 16 is past 9, so the break is 9.
        const int pos = start + displayWidth(table->fieldDef(i));
        int brk = len;
        if (pos <= len) {
            brk = pos;
            if (at(pos) == delimiter || (!qualifier.isNull() && at(pos) == qualifier))
                --brk;
        }
        // Only breaks of at least 1 and strictly increasing are kept.
        if (brk >= 1 && (breaks.isEmpty() || brk > breaks.last()))
            breaks << brk;
        start = brk + 1;
        if (start <= len && at(start) == delimiter)
            ++start;
        // Stops once the next field would start at or past the line's end; remaining fields get no
        // break.
        if (start >= len)
            break;
    }
    return breaks;
}

QStringList FieldBreaksPage::sourceNames(bool fixedWidth) const {
    QStringList names;
    if (!fixedWidth) {
        for (int c = 0; c < m_grdDelimitedPreview->columnCount(); ++c)
            names << QStringLiteral("Field%1").arg(c + 1);
    } else if (m_pbBreaks->breaks().isEmpty()) {
        names << QStringLiteral("Text1-2147483647");
    } else {
        int first = 1;
        for (int b : m_pbBreaks->breaks()) {
            // Breaks {3, 9} give Text1-3 and Text4-9; characters after the last break get no name.
            names << QStringLiteral("Text%1-%2").arg(first).arg(b);
            first = b + 1;
        }
    }
    return names;
}

int FieldBreaksPage::fieldColumnWidth(int field) const {
    // field counts from 1, grid columns from 0.
    if (field < 1 || field > m_grdDelimitedPreview->columnCount())
        return -1;
    return m_grdDelimitedPreview->columnWidth(field - 1);
}

bool FieldBreaksPage::takeSampleChanged() {
    // Returns the flag and clears it, so each change is reported once.
    return std::exchange(m_sampleChanged, false);
}

} // namespace ks
