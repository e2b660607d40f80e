#include "import/commands/ImportCommand.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "import/engine/ImportError.h"
#include "import/engine/ImportSpecification.h"
#include "import/wizard/ImportWizardController.h"
#include "store/ContactSchema.h"
#include "store/ContactStore.h"
#include "store/UndoSnapshot.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QFileInfo>
#include <QLocale>

namespace ks {

ImportCommand::ImportCommand(ContactStore& data, ImportWizardController& wizard, Host host)
    : m_data(data), m_wizard(wizard), m_host(std::move(host)),
      m_reporter(*data.contacts(), *data.scanCursor()) {}

QString ImportCommand::autoConfigFileName() {
    return programFile(QStringLiteral("KESTRUMImportAutoConfig.cfg"));
}

// The titles contact files from other programs give the contact fields, and the grid's own
// captions, so that a title row maps itself.
QHash<QString, QStringList> ImportCommand::contactFieldCaptions() {
    auto list = [](const char* titles) { return QString::fromUtf8(titles).split(QLatin1Char('|')); };
    return {
        {Contact::LastName, list("Last Name/Business|Last Name|Surname|Family Name|Business|Business Name")},
        {Contact::FirstName, list("First Name/Contact 1|Given Name|Contact 1")},
        {Contact::HomePhone, list("Phone|Home Phone|Telephone|Phone Number|Primary Phone")},
        {Contact::BusinessPhone, list("Work/Data Phone|Work Phone|Business Phone|Work|Data Phone")},
        {Contact::AlternatePhone,
         list("Other Phone|Mobile Phone|Mobile Number|Mobile|Cell Phone|Alternate Phone")},
        {Contact::Fax, list("Fax|Fax Number|Business Fax|Home Fax")},
        {Contact::ContactField, list("Company/Contact 2|Company|Organization|Organisation|Contact 2")},
        {Contact::AddressOne,
         list("Address One|Address|Street|Street Address|Home Address|Address 1|Home Street")},
        {Contact::AddressTwo, list("Address Two|Address 2|Home Address 2|Home Street 2")},
        {Contact::City, list("City|Home City|Town")},
        {Contact::State, list("State|Home State|Province|Region")},
        {Contact::Zip, list("Zip|ZIP Code|Postal Code|Postcode|Home ZipCode|Home Postal Code")},
        {Contact::Country, list("Country|Home Country|Country/Region|Home Country/Region")},
        {Contact::EMail, list("E-Mail|Email|E-mail Address|Email Address|Primary Email|E-mail 1 - Value")},
        {Contact::User1, list("Web Site|Website|Web Page|Web Page 1|Home Page|URL")},
        {Contact::User2, list("Birthday|Birthdate|Date of Birth")},
        {Contact::User3, list("Next Meeting")},
        {Contact::Category, list("Category|Categories|Group")},
        {Contact::Notes, list("Notes|Note|Comments")},
    };
}

void ImportCommand::configureWizard() {
    ImportWizardController& w = m_wizard;
    w.setFieldCaptions(contactFieldCaptions());
    w.setDataSet(m_data.contacts());
    // dBase tables too: their reader is our own, so nothing outside the program is needed for them.
    w.setFormats({SourceFormat::Paradox, SourceFormat::DBase, SourceFormat::Text, SourceFormat::Html,
                  SourceFormat::Xml, SourceFormat::VCard});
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
    w.onConfirmImport = [this](ImportWizardController&) { return confirmImport(); };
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

    const ImportWizardController::Outcome outcome = m_wizard.execute();
    if (outcome != ImportWizardController::Outcome::Abandoned && m_host.report)
        m_host.report(summary(m_wizard.job().counters(), m_wizard.job().result()));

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

QString ImportCommand::summary(const ImportCounters& c, ImportResult result) {
    const QLocale locale;
    auto count = [&locale](int n, const char* one, const char* many) {
        return locale.toString(n) + QLatin1Char(' ') + QLatin1String(n == 1 ? one : many);
    };
    QStringList parts{count(c.added, "added", "added")};
    if (c.updated > 0)
        parts << count(c.updated, "updated", "updated");
    if (c.deleted > 0)
        parts << count(c.deleted, "removed", "removed");
    parts << count(c.errors, "error", "errors");
    const QString contacts = count(c.processed, "contact", "contacts");
    QString head;
    switch (result) {
    case ImportResult::Cancelled:
        head = QStringLiteral("Import cancelled after %1").arg(contacts);
        break;
    case ImportResult::Failed:
        head = QStringLiteral("Import failed after %1").arg(contacts);
        break;
    default:
        head = QStringLiteral("Imported %1").arg(contacts);
        break;
    }
    return head + QStringLiteral(": ") + parts.join(QStringLiteral(", "));
}

QString ImportCommand::destructiveModeQuestion(ImportMode mode, qint64 contacts) {
    if (mode == ImportMode::Copy)
        return QStringLiteral("Copy mode removes all %1 contacts before importing. Continue?")
            .arg(QLocale().toString(contacts));
    if (mode == ImportMode::Delete)
        return QStringLiteral("Delete mode removes every contact the file names. Continue?");
    return QString();
}

// The modes that remove contacts ask first; every import keeps the table for Undo before it runs.
bool ImportCommand::confirmImport() {
    const ImportSettings& s = m_wizard.settings();
    auto table = m_data.connection().table(Contact::TableFile);
    const QString question = destructiveModeQuestion(s.mode, table->rowCount());
    if (!question.isEmpty() && Prompt::current().message(question, Prompt::Buttons::YesNo,
                                                         Prompt::Icon::Warning) != Prompt::Answer::Yes)
        return false;
    try {
        // A damaged table is refused before its copy could replace the last good one for Undo.
        m_data.contacts()->checkStorage();
        UndoSnapshot(m_data.connection())
            .keep(QStringLiteral("Import of %1").arg(QFileInfo(s.sourceFileName).fileName()));
    } catch (const EngineError& e) {
        Prompt::current().error(e.message());
        return false;
    }
    return true;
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
