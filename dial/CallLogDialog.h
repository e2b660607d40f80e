#pragma once

#include <QDialog>
#include <optional>

class QLabel;
class QPlainTextEdit;

namespace ks {

// "Call Log": the contact's notes to type into while talking.
class CallLogDialog : public QDialog {
    Q_OBJECT
public:
    explicit CallLogDialog(QWidget* parent = nullptr);

    // Shows the notes of the person called until "End Call". Returns the notes as they are then,
    // or nothing when the user left them alone (their line ends stay as stored).
    std::optional<QString> run(const QString& displayName, const QString& notes);

private:
    QLabel* m_calling = nullptr;
    QPlainTextEdit* m_notes = nullptr;
};

} // namespace ks
