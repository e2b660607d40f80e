// The steps of the import wizard that read the source: the text preview and its field breaks,
// the mapping step with its presets, the data preview and the mode step.

#include "common/Prompt.h"
#include "import/engine/ImportError.h"
#include "import/engine/TextFileReader.h"
#include "import/wizard/ColumnBreakEditor.h"
#include "import/wizard/ImportWizardController.h"
#include "import/wizard/MappingDelegate.h"
#include "import/wizard/ImportWizardDialog.h"
#include "store/engine/Dataset.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QHeaderView>
#include <QLineEdit>
#include <QScrollBar>
#include <QTableWidget>
#include <memory>

namespace ks {

namespace {

// Cells longer than this are cut and marked with "...". The same limit caps the text measured for
// column widths.
constexpr int kCellTextLimit = 500; // a preview cell shows this much of a long field
constexpr int kMaxColumnWidth = 400;

// How many characters a field shows in a fixed-width layout.
int displayWidth(const FieldDef& f) {
    // Strings show their declared size but at least one character. Every other type has a fixed
    // width, and any type not listed gets 10.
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
    return 10;
}

QTableWidgetItem* cell(const QString& text) {
    auto* item = new QTableWidgetItem(
        text.size() > kCellTextLimit ? text.left(kCellTextLimit) + QStringLiteral("...") : text);
    // A cut cell gets no tooltip. For example, a 600-character field shows its first 500
    // characters plus "..." and no tooltip, while a 20-character field shows in full with itself
    // as the tooltip.
    item->setToolTip(text.size() > kCellTextLimit ? QString() : text);
    return item;
}

void numberRows(QTableWidget* grid, int rows) {
    for (int r = 0; r < rows; ++r) {
        // Row headers are numbered from 1.
        auto* header = new QTableWidgetItem(QString::number(r + 1));
        header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setVerticalHeaderItem(r, header);
    }
}

} // namespace

// Both buffers are cleared before reading, so a failed read leaves an empty preview rather than
// rows from the previous file.
void ImportWizardDialog::readPreview() {
    m_previewRows.clear();
    m_firstLine.clear();
    try {
        const TextFileReader::Rows rows =
            TextFileReader::readRows(m_edtSourceFileName->text().trimmed(), layoutFromPage(), firstRowFromPage(),
                                  lastRowFromPage(), true);
        m_previewRows = rows.rows;
        m_firstLine = rows.firstRow;
    } catch (const ImportError& e) {
        Prompt::current().error(e.message());
    }
    // The source counts as read even when the read failed, so the next step does not try again
    // until an input changes. The pending flag lets prepareMappings preset the mappings for this
    // new read.
    m_sourceChanged = false;
    m_presetPending = true;
    updateBreaksPage();
    if (!isFixed()) {
        fillDelimitedPreview();
        return;
    }
    m_pbBreaks->setRows(m_previewRows);
    m_pbBreaks->setBreaks(guessBreaks());
    m_breaksChanged = false;
    // Scrolling stops once the last row is at the bottom. With fewer rows than the editor shows,
    // the range is 0 to 0.
    m_sbBreaksVert->setRange(0, qMax(0, int(m_previewRows.size()) - ColumnBreakEditor::kVisibleRows));
    m_sbBreaksHorz->setPageStep(m_pbBreaks->visibleColumns());
}

void ImportWizardDialog::fillDelimitedPreview() {
    // The grid gets as many columns as the widest row. Shorter rows leave their trailing cells
    // empty, and those columns keep the 40-pixel default if no row reaches them.
    const QChar delimiter = delimiterFromPage();
    const QChar qualifier = qualifierFromPage();
    QList<QStringList> rows;
    int columns = 0;
    for (const QString& row : std::as_const(m_previewRows)) {
        rows << TextFileReader::splitRow(row, delimiter, qualifier);
        columns = qMax(columns, int(rows.last().size()));
    }
    m_grdDelimitedPreview->clear();
    m_grdDelimitedPreview->setRowCount(int(rows.size()));
    m_grdDelimitedPreview->setColumnCount(columns);
    QStringList headers;
    for (int c = 0; c < columns; ++c)
        headers << QStringLiteral("Field%1").arg(c + 1);
    m_grdDelimitedPreview->setHorizontalHeaderLabels(headers);
    numberRows(m_grdDelimitedPreview, int(rows.size()));
    const QFontMetrics fm = m_grdDelimitedPreview->fontMetrics();
    QVector<int> widths(columns, 40);
    for (int r = 0; r < rows.size(); ++r)
        for (int c = 0; c < rows.at(r).size(); ++c) {
            const QString& text = rows.at(r).at(c);
            m_grdDelimitedPreview->setItem(r, c, cell(text));
            // Each column as wide as its text in the last row that reaches it.
            widths[c] = qMin(kMaxColumnWidth, fm.horizontalAdvance(text.left(kCellTextLimit)) + 40);
        }
    for (int c = 0; c < columns; ++c)
        m_grdDelimitedPreview->setColumnWidth(c, widths.at(c));
}

QList<int> ImportWizardDialog::guessBreaks() const {
    // The sample line skips as many rows as the first row box says, when there are enough.
    const int index = firstRowFromPage();
    // A first-row value past the last two rows leaves the sample empty, and then no breaks are
    // guessed.
    const QString sample =
        index >= 0 && index < m_previewRows.size() - 1 ? m_previewRows.at(index) : QString();
    const EditableDataset* ds = m_component.dataSet();
    QList<int> breaks;
    if (sample.isEmpty() || !ds)
        return breaks;
    const QChar delimiter = delimiterFromPage();
    const QChar qualifier = qualifierFromPage();
    const int len = int(sample.size());
    // Positions run from 1, and a break at position p ends the field after character p. For
    // example, with two 2-character string fields and then a third, "ab;cd;ef" gives breaks 2, 5
    // and 8.
    auto at = [&](int pos) { return sample.at(pos - 1); }; // 1-based
    int start = 1;
    for (int i = 0; i < ds->fieldCount(); ++i) {
        const int pos = start + displayWidth(ds->fieldDef(i));
        int brk = len;
        if (pos <= len) {
            brk = pos;
            // A break that would land on a delimiter or qualifier moves one back, so that
            // character starts the next field's span.
            if (at(pos) == delimiter || (!qualifier.isNull() && at(pos) == qualifier))
                --brk;
        }
        // Breaks are kept strictly increasing and at least 1. A field whose break would not move
        // past the previous one adds nothing.
        if (brk >= 1 && (breaks.isEmpty() || brk > breaks.last()))
            breaks << brk;
        start = brk + 1;
        if (start <= len && at(start) == delimiter)
            ++start;
        // The guess stops once the line is used up, even if fields remain.
        if (start >= len)
            break;
    }
    return breaks;
}

void ImportWizardDialog::prepareMappings() {
    // The first source is empty, standing for "no source". presetMappings therefore counts the
    // real columns as size - 1.
    QStringList sources{QString()};
    if (isText()) {
        if (!isFixed()) {
            for (int c = 0; c < m_grdDelimitedPreview->columnCount(); ++c)
                sources << QStringLiteral("Field%1").arg(c + 1);
        } else if (m_pbBreaks->breaks().isEmpty()) {
            // With no breaks the whole line is a single source entry.
            sources << QStringLiteral("Text1-2147483647");
        } else {
            int first = 1;
            // Each break closes a range that starts one past the previous break. For example,
            // breaks 2, 5 and 8 give Text1-2, Text3-5 and Text6-8.
            for (int b : m_pbBreaks->breaks()) {
                sources << QStringLiteral("Text%1-%2").arg(first).arg(b);
                first = b + 1;
            }
        }
    } else {
        try {
            std::unique_ptr<ImportJob> reader = ImportRegistry::instance().createReader(selectedType());
            reader->setDataSet(m_component.dataSet());
            reader->setSourceFileName(m_edtSourceFileName->text().trimmed());
            reader->setRowFirst(firstRowFromPage());
            reader->setRowLast(lastRowFromPage());
            sources << reader->sourceColumnNames();
        } catch (const std::exception& e) {
            // Import errors show their own message, and any other exception shows its what() text.
            // The source list then keeps just the empty entry.
            const auto* ie = dynamic_cast<const ImportError*>(&e);
            Prompt::current().error(ie ? ie->message() : QString::fromUtf8(e.what()));
        }
    }
    m_sources = sources;
    m_sourceDelegate->setSources(sources);
    // For text, a preset follows each fresh read of the preview. For other formats, it follows a
    // change of source since the last read. Either way, presets only happen while m_noMappings is
    // set.
    const bool changed = isText() ? m_presetPending : m_sourceChanged;
    if (m_noMappings && changed)
        presetMappings();
    m_presetPending = false;
}

// Grid row r is taken to be field r of the dataset. The matcher compares a trimmed name with the
// field's name or display name, ignoring case.
void ImportWizardDialog::presetMappings() {
    const EditableDataset* ds = m_component.dataSet();
    if (!ds)
        return;
    const int rows = m_grdMappings->rowCount();
    auto matches = [ds](const QString& text, int row) {
        const FieldDef& f = ds->fieldDef(row);
        const QString t = text.trimmed();
        return t.compare(f.name, Qt::CaseInsensitive) == 0 ||
               t.compare(f.displayName(), Qt::CaseInsensitive) == 0;
    };
    QStringList presets(rows);
    if (isText() && !isFixed()) {
        // A header line names the fields; without one, fields go in table order.
        const QStringList header =
            TextFileReader::splitRow(m_firstLine, delimiterFromPage(), qualifierFromPage());
        bool byName = firstRowFromPage() > 1;
        for (int r = 0; r < rows && !byName; ++r)
            for (const QString& h : header)
                byName = byName || matches(h, r);
        const int columns = int(m_sources.size()) - 1;
        for (int r = 0; r < rows; ++r) {
            if (byName) {
                for (int k = 0; k < header.size(); ++k)
                    if (matches(header.at(k), r)) {
                        presets[r] = QStringLiteral("Field%1").arg(k + 1);
                        break;
                    }
            } else if (r < columns) {
                presets[r] = QStringLiteral("Field%1").arg(r + 1);
            }
        }
    } else if (isText()) {
        // Without breaks the whole line goes to the first field; with them, one range per field.
        for (int r = 0; r < rows && r + 1 < m_sources.size(); ++r)
            presets[r] = m_sources.at(r + 1);
    } else {
        // Each field takes the first source column with the same name, ignoring case. The empty
        // "no source" entry is skipped.
        for (int r = 0; r < rows; ++r)
            for (const QString& s : std::as_const(m_sources))
                if (!s.isEmpty() && s.compare(ds->fieldDef(r).name, Qt::CaseInsensitive) == 0) {
                    presets[r] = s;
                    break;
                }
    }
    // Every row is overwritten, so fields with no match lose any source they had before.
    for (int r = 0; r < rows; ++r)
        m_grdMappings->item(r, 2)->setText(presets.at(r));
}

void ImportWizardDialog::fillPreview() {
    QStringList captions;
    QStringList sources;
    // Rows with no source are left out, so the preview has one column per mapped field, in grid
    // order.
    for (int r = 0; r < m_grdMappings->rowCount(); ++r) {
        const QString source = m_grdMappings->item(r, 2)->text().trimmed();
        if (source.isEmpty())
            continue;
        captions << m_grdMappings->item(r, 1)->text();
        sources << source;
    }
    QList<QStringList> values;
    if (isText()) {
        const TextLayout layout = layoutFromPage();
        for (const QString& row : std::as_const(m_previewRows)) {
            QStringList v;
            for (const QString& s : std::as_const(sources))
                v << TextFileReader::valueOf(s, row, layout, isFixed());
            values << v;
        }
    } else {
        try {
            std::unique_ptr<ImportJob> reader = ImportRegistry::instance().createReader(selectedType());
            reader->setDataSet(m_component.dataSet());
            reader->setSourceFileName(m_edtSourceFileName->text().trimmed());
            reader->setRowFirst(firstRowFromPage());
            reader->setRowLast(lastRowFromPage());
            values = reader->previewValues(sources);
        } catch (const std::exception& e) {
            const auto* ie = dynamic_cast<const ImportError*>(&e);
            Prompt::current().error(ie ? ie->message() : QString::fromUtf8(e.what()));
        }
    }
    m_grdPreview->clear();
    m_grdPreview->setColumnCount(int(captions.size()));
    m_grdPreview->setRowCount(int(values.size()));
    m_grdPreview->setHorizontalHeaderLabels(captions);
    numberRows(m_grdPreview, int(values.size()));
    for (int r = 0; r < values.size(); ++r)
        for (int c = 0; c < values.at(r).size() && c < captions.size(); ++c)
            m_grdPreview->setItem(r, c, cell(values.at(r).at(c)));
    // Delimited columns keep the width they had in the field preview.
    if (isText() && !isFixed())
        for (int c = 0; c < sources.size(); ++c) {
            int k = -1;
            // Only references that resolve to a FieldN column of the delimited grid copy its
            // width. Other sources keep the default width.
            if (TextFileReader::parseFieldReference(sources.at(c), k) && k >= 1 &&
                k <= m_grdDelimitedPreview->columnCount())
                m_grdPreview->setColumnWidth(c, m_grdDelimitedPreview->columnWidth(k - 1));
        }
}

// A row counts as a key when its column 3 item is checked.
bool ImportWizardDialog::hasKeyMark() const {
    for (int r = 0; r < m_grdMappings->rowCount(); ++r)
        if (m_grdMappings->item(r, 3)->checkState() == Qt::Checked)
            return true;
    return false;
}

void ImportWizardDialog::updateModeChoices() {
    // The keyed modes need a key to find existing rows by.
    const bool keyed = hasKeyMark();
    const bool changeable = m_component.userAccess().importMode == irReadWrite;
    // Append and Copy are left as they are. The other three modes are enabled only when a key is
    // marked and the user has read-write import access.
    for (int mode : {imUpdate, imAppendUpdate, imDelete})
        m_modeGroup->button(mode)->setEnabled(keyed && changeable);
}

} // namespace ks
