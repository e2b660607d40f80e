#pragma once

#include "import/engine/ImportJob.h"
#include "import/engine/ImportSettings.h"
#include "import/engine/ImportSpecification.h"
#include "import/wizard/WizardAccess.h"

#include <QHash>
#include <QPixmap>
#include <functional>

namespace ks {

// The import wizard as the program uses it: the settings its pages edit, the format, what the
// window offers and the import that runs the result. execute() shows the eight-step wizard and,
// when the user finishes it, runs a reader of the chosen format with the settings. runImport()
// does the same without a window.
class ImportWizardController {
public:
    enum class Outcome { Imported = 1, Abandoned = 2, Failed = 3 };

    ImportWizardController();
    ~ImportWizardController();
    ImportWizardController(const ImportWizardController&) = delete;
    ImportWizardController& operator=(const ImportWizardController&) = delete;

    ImportSettings& settings() { return m_settings; }
    const ImportSettings& settings() const { return m_settings; }
    // The import that runs the settings: its table, how it shows itself and its per-record
    // events. Each run gives it a new reader of format().
    ImportJob& job() { return m_job; }
    const ImportJob& job() const { return m_job; }
    EditableDataset* dataSet() const { return m_job.dataSet(); }
    void setDataSet(EditableDataset* dataSet) { m_job.setDataSet(dataSet); }

    const SourceFormats& formats() const { return m_formats; } // those the wizard offers
    void setFormats(const SourceFormats& formats) { m_formats = formats; }
    SourceFormat format() const { return m_format; }
    void setFormat(SourceFormat format) { m_format = format; }
    QString title() const { return m_title; }
    void setTitle(const QString& title) { m_title = title; }
    bool useDisplayNames() const { return m_useDisplayNames; }
    void setUseDisplayNames(bool on) { m_useDisplayNames = on; }
    QPixmap picture() const { return m_picture; }
    void setPicture(const QPixmap& picture) { m_picture = picture; }
    // Other titles the destination's fields go by in files from elsewhere, by field name; the
    // wizard matches a title row against them.
    const QHash<QString, QStringList>& fieldCaptions() const { return m_fieldCaptions; }
    void setFieldCaptions(const QHash<QString, QStringList>& captions) { m_fieldCaptions = captions; }
    WizardAccess& userAccess() { return m_userAccess; }
    const WizardAccess& userAccess() const { return m_userAccess; }

    // Bracket the whole wizard, window and import.
    std::function<void(ImportWizardController& sender)> onBeforeExecute;
    std::function<void(ImportWizardController& sender)> onAfterExecute;
    // Runs when the user has finished the wizard, before the import starts; false abandons it.
    std::function<bool(ImportWizardController& sender)> onConfirmImport;
    // Supplies the saved specifications; when empty, the *.plx files of the program directory.
    std::function<void(ImportWizardController& sender, QList<ImportSpecification::Entry>& list)>
        onGetSpecifications;
    QList<ImportSpecification::Entry> specifications();

    // Shows the wizard and runs the import when the user finishes it.
    Outcome execute();
    // Runs the settings through a new reader of format(). Throws ImportError for what stops it
    // from starting; a failed run shows in the result.
    ImportResult runImport();

private:
    ImportSettings m_settings;
    ImportJob m_job;
    SourceFormats m_formats = allSourceFormats();
    SourceFormat m_format = SourceFormat::Text;
    QString m_title;
    bool m_useDisplayNames = false;
    QPixmap m_picture;
    WizardAccess m_userAccess;
    QHash<QString, QStringList> m_fieldCaptions;
};

} // namespace ks
