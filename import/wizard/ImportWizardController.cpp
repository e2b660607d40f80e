#include "import/wizard/ImportWizardController.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "import/engine/ImportRegistry.h"
#include "import/engine/SourceReader.h"
#include "import/wizard/ImportProgressDialog.h"
#include "import/wizard/ImportWizardDialog.h"

namespace ks {

ImportWizardController::ImportWizardController() = default;

ImportWizardController::~ImportWizardController() = default;

QList<ImportSpecification::Entry> ImportWizardController::specifications() {
    QList<ImportSpecification::Entry> list;
    if (onGetSpecifications)
        onGetSpecifications(*this, list);
    else
        list = ImportSpecification::list(programDirectory());
    return list;
}

ImportResult ImportWizardController::runImport() {
    m_job.setReader(ImportRegistry::instance().createReader(m_format));
    m_job.setSettings(m_settings);
    if (!m_job.progressFactory() && !ImportProgress::defaultFactory())
        m_job.setProgressFactory(ImportProgressDialog::factory());
    m_job.execute();
    return m_job.result();
}

ImportWizardController::Outcome ImportWizardController::execute() {
    auto window = std::make_unique<ImportWizardDialog>(*this, Prompt::parentWidget());
    if (onBeforeExecute)
        onBeforeExecute(*this);
    Outcome outcome = Outcome::Failed;
    try {
        window->fillFromController();
        window->exec();
        if (window->isComplete()) {
            window->takeSettings();
            if (onConfirmImport && !onConfirmImport(*this))
                outcome = Outcome::Abandoned;
            else
                outcome = runImport() == ImportResult::Failed ? Outcome::Failed : Outcome::Imported;
        } else {
            outcome = Outcome::Abandoned;
        }
    } catch (const std::exception& e) { // an ImportError's text is its message
        outcome = Outcome::Failed;
        if (m_job.options().testFlag(ImportOption::ShowMessage))
            Prompt::current().message(ImportJob::failureText() + QStringLiteral("\n\n") +
                                          QString::fromUtf8(e.what()),
                                      Prompt::Buttons::Ok, Prompt::Icon::Error);
    }
    if (onAfterExecute)
        onAfterExecute(*this);
    window.reset();
    return outcome;
}

} // namespace ks
