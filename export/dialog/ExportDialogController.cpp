#include "export/dialog/ExportDialogController.h"

#include "common/Prompt.h"
#include "export/dialog/ExportDialog.h"
#include "export/engine/ExportError.h"
#include "export/engine/ExportWriter.h"

#include <QWidget>

namespace ks {

ExportDialogController::ExportDialogController(QObject* parent) : QObject(parent) {}

ExportDialogController::~ExportDialogController() = default;

void ExportDialogController::execute() {
    if (!dataset())
        return;
    QWidget* parentWidget = qobject_cast<QWidget*>(parent());
    if (!parentWidget)
        parentWidget = Prompt::parentWidget();
    auto window = std::make_unique<ExportDialog>(parentWidget);
    m_window = window.get();
    window->setDataset(dataset(), m_settings.onlyVisibleFields);
    window->configure(*this);
    window->setDefaultFormats(m_defaultFormats);
    // Later showings start from the system's formats unless saved options bring others back.
    m_defaultFormats.reset();
    if (m_settings.autoLoadOptions && !m_settings.saveFileName.isEmpty())
        window->loadOptions(m_settings.saveFileName);
    window->setWriterFormats(m_defaultFormats);
    fillHeadersAndFooters(*window);

    window->exec();

    if (m_settings.autoSaveOptions && !m_settings.saveFileName.isEmpty()) {
        try {
            window->saveOptions(m_settings.saveFileName);
        } catch (const ExportError& e) {
            Prompt::current().error(e.message());
        }
    }
}

void ExportDialogController::fillHeadersAndFooters(ExportDialog& window) const {
    for (ExportWriter* writer : window.writers()) {
        if (onGetExportHeader) {
            QStringList lines = writer->header();
            onGetExportHeader(*writer, lines);
            writer->setHeader(lines);
        }
        if (onGetExportFooter) {
            QStringList lines = writer->footer();
            onGetExportFooter(*writer, lines);
            writer->setFooter(lines);
        }
    }
}

} // namespace ks
