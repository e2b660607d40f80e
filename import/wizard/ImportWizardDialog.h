#pragma once

#include "import/engine/ImportRegistry.h"
#include "import/engine/ImportTypes.h"

#include <QDialog>
#include <QList>
#include <QStringList>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;
class QScrollBar;
class QStackedWidget;
class QTableWidget;

namespace ks {

class ColumnBreakEditor;
class ImportWizardController;
class MappingDelegate;

// The eight-step import wizard window. Its pages are a view over the wizard component's settings:
// fillFromComponent() shows them, takeSettings() writes the user's choices back. It never imports.
class ImportWizardDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSteps = 8;

    ImportWizardDialog(ImportWizardController& component, QWidget* parent = nullptr);
    ~ImportWizardDialog() override;

    void fillFromComponent();
    void takeSettings();
    void applyUserAccess();

    int step() const { return m_step; }
    void goToStep(int step); // straight there, as after loading a specification
    bool isComplete() const { return m_complete; }
    bool isAbandoned() const { return m_abandoned; }
    // The steps the selected format walks through.
    QList<int> stepsOfFormat() const;

    void onNextClicked();
    void onBackClicked();
    void onExecuteClicked();
    void onSpecificationsClicked();
    void onBrowseClicked();

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum DelimiterChoice { dcTab, dcSemicolon, dcComma, dcSpace, dcNone, dcOther };

    // Building the pages
    void buildPages();
    QWidget* pageFormat();
    QWidget* pageFile();
    QWidget* pageTextLayout();
    QWidget* pageOptions();
    QWidget* pageBreaks();
    QWidget* pageMappings();
    QWidget* pagePreview();
    QWidget* pageMode();

    // Steps
    void enterStep(int step, bool forward);
    void showStep();
    void readPreview();
    void updateBreaksPage();
    void fillDelimitedPreview();
    QList<int> guessBreaks() const;
    void prepareMappings();
    void presetMappings();
    void fillPreview();
    void updateModeChoices();
    bool hasKeyMark() const;

    // What the pages say
    const ImportFormat* selectedFormat() const;
    TTableType selectedType() const;
    bool isText() const;
    bool isFixed() const;
    TextLayout layoutFromPage() const; // the layout the import will use
    QString recordSeparatorFromPage() const;
    QChar qualifierFromPage() const;
    QChar delimiterFromPage() const;
    int firstRowFromPage() const;
    int lastRowFromPage() const;
    void fillMappingGrid();
    QString destinationCaption(int field) const;

    void onTableTypeChanged();
    void markSourceChanged() { m_sourceChanged = true; }
    void breaksChanged();

    ImportWizardController& m_component;

    // Window state
    int m_step = 1;
    QStringList m_previewRows;
    QString m_firstLine;
    QStringList m_sources;
    bool m_sourceChanged = true;
    bool m_breaksChanged = false;
    bool m_presetPending = false; // the text source or its breaks changed since the last preset
    bool m_noMappings = false;
    bool m_complete = false;
    bool m_abandoned = false;
    TTableType m_shownType = teText;

    // Controls
    QLabel* m_lblStep = nullptr;
    QLabel* m_imgLogo = nullptr;
    QStackedWidget* m_pgSteps = nullptr;
    QPushButton* m_btnSpecifications = nullptr;
    QPushButton* m_btnBack = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnExecute = nullptr;
    QGroupBox* m_grpTableType = nullptr;
    QListWidget* m_lstTableType = nullptr;
    QLabel* m_lblSourceFileName = nullptr;
    QLineEdit* m_edtSourceFileName = nullptr;
    QPushButton* m_btnBrowse = nullptr;
    QRadioButton* m_rbDelimited = nullptr;
    QRadioButton* m_rbFixedWidth = nullptr;
    QGroupBox* m_grpFieldDelimiter = nullptr;
    QButtonGroup* m_delimiterGroup = nullptr;
    QRadioButton* m_rbOther = nullptr;
    QLineEdit* m_edtOtherSymbol = nullptr;
    QLabel* m_lblRecordSeparator = nullptr;
    QComboBox* m_cmbRecordSeparator = nullptr;
    QLabel* m_lblTextQualifier = nullptr;
    QComboBox* m_cmbTextQualifier = nullptr;
    QLabel* m_lblFirstRow = nullptr;
    QLineEdit* m_edtFirstRow = nullptr;
    QLabel* m_lblLastRow = nullptr;
    QLineEdit* m_edtLastRow = nullptr;
    QComboBox* m_cmbDateOrder = nullptr;
    QLineEdit* m_edtDateSeparator = nullptr;
    QLineEdit* m_edtTimeSeparator = nullptr;
    QCheckBox* m_chkFourDigitYear = nullptr;
    QCheckBox* m_chkLeadingZeros = nullptr;
    QLineEdit* m_edtDecimalSeparator = nullptr;
    QTableWidget* m_grdDelimitedPreview = nullptr;
    QWidget* m_pnlBreaks = nullptr;
    ColumnBreakEditor* m_pbBreaks = nullptr;
    QScrollBar* m_sbBreaksHorz = nullptr;
    QScrollBar* m_sbBreaksVert = nullptr;
    QTableWidget* m_grdMappings = nullptr;
    MappingDelegate* m_sourceDelegate = nullptr;
    QTableWidget* m_grdPreview = nullptr;
    QButtonGroup* m_modeGroup = nullptr;
};

} // namespace ks
