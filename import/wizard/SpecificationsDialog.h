#pragma once

#include "import/engine/ImportSpecification.h"

#include <QDialog>
#include <functional>

class QLabel;
class QListWidget;
class QPushButton;

namespace ks {

struct ImportSettings;

// The list of saved specifications with Load, Save, Delete and Close. It loads into and saves
// from the import settings; the wizard hands it what must happen around a load or a save.
class SpecificationsDialog : public QDialog {
    Q_OBJECT
public:
    using Provider = std::function<QList<ImportSpecification::Entry>()>;
    SpecificationsDialog(ImportSettings& settings, Provider provider, QWidget* parent = nullptr);

    std::function<void()> beforeSave; // take the window's choices into the settings
    std::function<void()> afterLoad;  // refill the window from the settings

    QList<ImportSpecification::Entry> entries() const { return m_entries; }

private:
    void rebuild(const QString& selectFile = QString());
    void updateButtons();
    void onLoadClicked();
    void onSaveClicked();
    void onDeleteClicked();
    const ImportSpecification::Entry* selected() const;

    ImportSettings& m_settings;
    Provider m_provider;
    QList<ImportSpecification::Entry> m_entries;
    QListWidget* m_list;
    QPushButton* m_load;
    QPushButton* m_delete;
};

} // namespace ks
