#include "import/wizard/ImportWizardController.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "import/wizard/ImportProgressDialog.h"
#include "import/wizard/SaveSpecificationDialog.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportRegistry.h"
#include "import/wizard/ImportWizardDialog.h"

namespace ks {

ImportWizardController::ImportWizardController() {
    SaveSpecificationDialog::install();
}

ImportWizardController::~ImportWizardController() = default;

QList<ImportSpecification::Entry> ImportWizardController::specifications() {
    QList<ImportSpecification::Entry> list;
    if (onGetSpecifications)
        onGetSpecifications(*this, list);
    else
        list = ImportSpecification::list(programDirectory());
    return list;
}

ImportResult ImportWizardController::runReader() {
    m_reader = ImportRegistry::instance().createReader(m_tableType);
    copySettingsTo(*m_reader);
    if (!m_reader->progressFactory() && !ImportProgress::defaultFactory())
        m_reader->setProgressFactory(ImportProgressDialog::factory());
    m_reader->execute();
    return m_reader->result();
}

int ImportWizardController::execute() {
    auto window = std::make_unique<ImportWizardDialog>(*this, Prompt::parentWidget());
    if (onBeforeExecute)
        onBeforeExecute(*this);
    int outcome = Failed;
    try {
        window->fillFromComponent();
        window->exec();
        if (window->isComplete()) {
            window->takeSettings();
            outcome = runReader() == ImportResult::Failed ? Failed : Imported;
        } else {
            outcome = Abandoned;
        }
    } catch (const std::exception& e) {
        outcome = Failed;
        if (options().testFlag(soShowMessage)) {
            const auto* ie = dynamic_cast<const ImportError*>(&e);
            const QString why = ie ? ie->message() : QString::fromUtf8(e.what());
            Prompt::current().message(failureText() + QStringLiteral("\n\n") + why, Prompt::Buttons::Ok,
                                      Prompt::Icon::Error);
        }
    }
    if (onAfterExecute)
        onAfterExecute(*this);
    window.reset();
    return outcome;
}

} // namespace ks
