#pragma once

#include <QDialog>
#include <QList>
#include <QStringList>

class QLabel;
class QPushButton;
class QStackedWidget;

namespace ks {

class DataPreviewPage;
class FieldBreaksPage;
class FormatPage;
class ImportModePage;
class ImportWizardController;
class ImportWizardPage;
class MappingsPage;
class RowOptionsPage;
class SourceFilePage;
class TextLayoutPage;
struct ImportFormat;
struct ImportSettings;

// The eight-step import wizard window. It walks through the pages (one per step, each a view over
// the import settings) and hands each step what the earlier ones found in the source.
// fillFromController() shows the controller's settings, takeSettings() writes the user's choices
// back. It never imports.
class ImportWizardDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int kSteps = 8;

    explicit ImportWizardDialog(ImportWizardController& controller, QWidget* parent = nullptr);
    ~ImportWizardDialog() override;

    void fillFromController();
    void takeSettings();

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

public slots:
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    enum Step {
        FormatStep = 1,
        FileStep,
        LayoutStep,
        OptionsStep,
        BreaksStep,
        MappingsStep,
        PreviewStep,
        ModeStep
    };

    void buildFrame();
    void addPages();
    QList<ImportWizardPage*> pages() const;
    void applyUserAccess();
    // The controller's settings as the pages now show them.
    ImportSettings currentSettings() const;
    const ImportFormat* selectedFormat() const;
    bool isText() const;

    bool canLeaveStep() const;
    void enterStep(int step, bool forward);
    void showStep();
    void prepareMappings();
    void detectLayout(const QString& fileName);
    QStringList sourceColumns(const ImportSettings& settings) const;
    void fillPreview();
    void onFormatChanged();

    ImportWizardController& m_controller;
    int m_step = FormatStep;
    bool m_sourceChanged = true; // since the source was last read
    bool m_complete = false;
    bool m_abandoned = false;
    QString m_layoutFile;         // the file whose layout the pages show
    bool m_mappingsShown = false; // the user has seen (and may have changed) the mappings

    QLabel* m_lblStep = nullptr;
    QLabel* m_imgLogo = nullptr;
    QStackedWidget* m_pgSteps = nullptr;
    QPushButton* m_btnSpecifications = nullptr;
    QPushButton* m_btnBack = nullptr;
    QPushButton* m_btnNext = nullptr;
    QPushButton* m_btnExecute = nullptr;
    FormatPage* m_formatPage = nullptr;
    SourceFilePage* m_filePage = nullptr;
    TextLayoutPage* m_layoutPage = nullptr;
    RowOptionsPage* m_optionsPage = nullptr;
    FieldBreaksPage* m_breaksPage = nullptr;
    MappingsPage* m_mappingsPage = nullptr;
    DataPreviewPage* m_previewPage = nullptr;
    ImportModePage* m_modePage = nullptr;
};

} // namespace ks
