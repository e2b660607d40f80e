#pragma once

#include <QWidget>

class QVBoxLayout;

namespace ks {

struct ImportSettings;
struct WizardAccess;

// One step of the import wizard: a view over the import settings. showSettings() puts them in
// the page's controls, takeSettings() writes the user's choices back; the wizard decides when.
class ImportWizardPage : public QWidget {
    Q_OBJECT
public:
    // `name` is the page's object name; `info` the text at its top, `infoName` that label's name.
    ImportWizardPage(const char* name, const QString& info, const char* infoName, QWidget* parent = nullptr);

    virtual void showSettings(const ImportSettings& settings);
    virtual void takeSettings(ImportSettings& settings) const;
    virtual void applyAccess(const WizardAccess& access);

signals:
    // The user changed what is read from the source (its file, layout or rows).
    void sourceChanged();

protected:
    QVBoxLayout* pageLayout() const { return m_layout; }

private:
    QVBoxLayout* m_layout;
};

} // namespace ks
