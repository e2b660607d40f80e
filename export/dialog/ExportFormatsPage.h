#pragma once

#include "export/engine/ExportValueFormats.h"

#include <QList>
#include <QStringList>
#include <QWidget>
#include <functional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;

namespace ks {

class Dataset;

// The export window's "Formats" page: the six common value formats, and the user formats, one
// "field=format" line per number, date or time field, with suggestions for the chosen field's type.
class ExportFormatsPage : public QWidget {
    Q_OBJECT
public:
    explicit ExportFormatsPage(QWidget* parent = nullptr);

    // The fields a user format can name: the offered fields that are not text or yes/no.
    void setFields(const Dataset* dataset, const QList<int>& offeredFields);

    QString formatText(ExportValueFormats::ValueType type) const;
    void setFormatText(ExportValueFormats::ValueType type, const QString& text);
    void showFormats(const ExportValueFormats& formats); // all six into the edits
    // The edits' texts through the setters, so empty edits give the fallbacks.
    void applyFormats(ExportValueFormats& formats) const;
    QStringList userFormats() const;

    // The suggestions for the field chosen in the user box.
    void fillSuggestedFormats();

    // The "New format value" question. Returns false on cancel.
    std::function<bool(const QString& title, const QString& prompt, QString& value)> inputBox;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QGroupBox* buildCommonBox();
    QGroupBox* buildUserBox();
    void updateUserFormatButtons();
    void onUserAddClicked();
    void onUserEditClicked();
    void onUserDeleteClicked();
    void onUserClearClicked();

    // Widgets (object names as the members without the m_)
    QLineEdit* m_edtFormats[ExportValueFormats::ValueTypeCount] = {};
    QGroupBox* m_gbUser = nullptr;
    QComboBox* m_cmbFieldName = nullptr;
    QComboBox* m_cmbUserFormat = nullptr;
    QListWidget* m_lstUserFormats = nullptr;
    QPushButton* m_btnUserAdd = nullptr;
    QPushButton* m_btnUserEdit = nullptr;
    QPushButton* m_btnUserDelete = nullptr;
    QPushButton* m_btnUserClear = nullptr;

    const Dataset* m_dataset = nullptr;
};

} // namespace ks
