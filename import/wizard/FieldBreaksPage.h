#pragma once

#include "import/wizard/ImportWizardPage.h"

#include <QStringList>

class QScrollBar;
class QTableWidget;

namespace ks {

class ColumnBreakEditor;
class EditableDataset;

// Step 5, for text: the first rows of the file, cut into fields (delimited) or under the break
// editor with the breaks guessed from the table's field widths (fixed width). What it shows
// gives the source names the mapping step offers.
class FieldBreaksPage : public ImportWizardPage {
    Q_OBJECT
public:
    explicit FieldBreaksPage(QWidget* parent = nullptr);

    void applyAccess(const WizardAccess& access) override;

    // Reads the sample rows of the source the settings name; says why when it can't.
    void readSample(const ImportSettings& settings, const EditableDataset* table);
    // Row 1 of the file, where a header line names the fields.
    const QString& firstRow() const { return m_firstRow; }
    // Field1 to the last field shown (delimited); the ranges between the breaks (fixed width).
    QStringList sourceNames(bool fixedWidth) const;
    // The width the delimited preview gives field `field` (from 1); -1 when it has no such column.
    int fieldColumnWidth(int field) const;
    // Whether the sample or its breaks changed since the last call.
    bool takeSampleChanged();

private:
    QWidget* buildBreakEditor();
    void showLayout(bool fixedWidth);
    void fillDelimited(QChar delimiter, QChar qualifier);
    QList<int> guessBreaks(const ImportSettings& settings, const EditableDataset* table) const;

    QStringList m_rows;
    QString m_firstRow;
    bool m_sampleChanged = false;
    QTableWidget* m_grdDelimitedPreview;
    QWidget* m_pnlBreaks = nullptr;
    ColumnBreakEditor* m_pbBreaks = nullptr;
    QScrollBar* m_sbBreaksHorz = nullptr;
    QScrollBar* m_sbBreaksVert = nullptr;
};

} // namespace ks
