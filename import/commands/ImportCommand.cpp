#include "import/commands/ImportCommand.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportSpecification.h"
#include "import/wizard/ImportWizardController.h"
#include "store/ContactStore.h"
#include "store/engine/Cursor.h"

#include <QFileInfo>

namespace ks {

ImportCommand::ImportCommand(ContactStore& data, ImportWizardController& wizard, Host host)
    : m_data(data), m_wizard(wizard), m_host(std::move(host)),
      m_reporter(*data.contacts(), *data.scanCursor()) {}

QString ImportCommand::autoConfigFileName() {
    return programFile(QStringLiteral("KESTRUMImportAutoConfig.cfg"));
}

void ImportCommand::configureWizard() {
    ImportWizardController& w = m_wizard;
    w.setDataSet(m_data.contacts());
    // dBase tables too: their reader is our own, so nothing outside the program is needed for them.
    w.setFormats({SourceFormat::Paradox, SourceFormat::DBase, SourceFormat::Text, SourceFormat::Html,
                  SourceFormat::Xml});
    w.setTitle(QStringLiteral("Kestrum Data Import"));
    w.setUseDisplayNames(true);
    w.userAccess() = WizardAccess();
    ImportSettings& s = w.settings();
    s.rowLast = 10000;
    s.setFieldDelimiter(FieldDelimiter::Semicolon);
    s.recordSeparator = QStringLiteral("\r\n");
    s.fixedWidth = false;
    s.valueFormats = ImportValueFormats::program();
    ImportJob& job = w.job();
    job.setAnimatedStatus(true);
    job.setTitleStatus(QStringLiteral("Importing..."));

    w.onBeforeExecute = [this](ImportWizardController&) { beforeExecute(); };
    w.onAfterExecute = [this](ImportWizardController&) { afterExecute(); };
    m_reporter.attach(job);
}

void ImportCommand::run() {
    Cursor& table = *m_data.contacts();
    table.setFilter(Filter());
    table.setFiltered(false);
    if (m_host.clearCategoryFilter)
        m_host.clearCategoryFilter();

    m_wizard.settings().rowLast = 10000;
    m_wizard.settings().sourceFileName.clear();
    const bool autoSettings = m_host.autoImport && m_host.autoImport();
    const QString config = autoConfigFileName();
    if (autoSettings && QFileInfo::exists(config)) {
        // A damaged file must not lock the user out: say so and open with the settings at hand;
        // the save below replaces it with a good one.
        try {
            ImportSpecification::load(m_wizard.settings(), config);
        } catch (const ImportError& e) {
            Prompt::current().message(e.message(), Prompt::Buttons::Ok, Prompt::Icon::Warning);
        }
    }

    m_wizard.execute();

    // The table may have changed whatever happens to the settings file: refresh in any case.
    if (autoSettings) {
        try {
            ImportSpecification::save(m_wizard.settings(), autoConfigName(), config);
        } catch (const ImportError& e) {
            Prompt::current().message(e.message(), Prompt::Buttons::Ok, Prompt::Icon::Error);
        }
    }

    m_data.buildCategoryList();
    if (m_host.refresh)
        m_host.refresh();
}

void ImportCommand::beforeExecute() {
    m_reporter.begin(m_host.saveErrorsToFile && m_host.saveErrorsToFile());
}

void ImportCommand::afterExecute() {
    try {
        m_reporter.writeErrorFile(ImportErrorReporter::errorFileName());
    } catch (const ImportError& e) {
        Prompt::current().message(e.message(), Prompt::Buttons::Ok, Prompt::Icon::Error);
    }
}

} // namespace ks
