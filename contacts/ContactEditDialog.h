#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>

class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace ks {

class Cursor;
class ContactStore;

// "Add/Edit Entry": every input is bound to a field of the main cursor's current record, which the
// caller has put into editing or inserting state before showing the dialog. The dialog stores or
// discards that record; it never moves the cursor to another one except for "&New".
class ContactEditDialog : public QDialog {
    Q_OBJECT
public:
    enum class Confirm { Saved, Discarded, Cancelled };

    explicit ContactEditDialog(ContactStore& data, QWidget* parent = nullptr);
    ~ContactEditDialog() override;

    // The state box list: United States codes, an empty separator, Canadian provinces.
    static const QStringList& stateCodes();

    bool entryChanged() const { return m_entryChanged; }
    bool lastSaveSucceeded() const { return m_lastSaveOk; }

    void takeFieldSnapshot();
    void fillCategoryChoices();
    void showPersonalLabels();
    void showBusinessLabels();
    Confirm confirmUnsavedChanges();

    void onSaveClicked();
    void onNewClicked();
    void onExitClicked();

    static QString duplicateKeyMessage();
    static QString unsavedQuestion();

protected:
    void showEvent(QShowEvent* event) override;
    void reject() override; // the title bar's close button: discard without asking
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct Binding {
        QWidget* input;
        QString field;
    };

    Cursor& cursor() const;
    QLineEdit* addLineEdit(const char* name, const QString& field);
    QString inputText(int binding) const;
    void setInputText(int binding, const QString& text);
    void loadFromRecord();
    void inputChanged(int binding);
    void writeField(int binding);
    void setFlagFromSelection(bool asClick);
    void showEntryType();
    void focusButtonBar();
    void discardRecord();

    ContactStore& m_data;
    QVector<Binding> m_bindings;
    QStringList m_snapshot;
    bool m_entryChanged = false;
    bool m_closingByExit = false;
    bool m_lastSaveOk = false;
    bool m_loading = false;
    bool m_notesCrLf = false; // the note came with CR LF line ends; keep them when writing it back

    QGroupBox* m_grpEntryType = nullptr;
    QRadioButton* m_rbPersonal = nullptr;
    QRadioButton* m_rbBusiness = nullptr;
    QComboBox* m_cmbCategory = nullptr;
    QComboBox* m_cmbState = nullptr;
    QPlainTextEdit* m_memNotes = nullptr;
    QLabel* m_lblLastName = nullptr;
    QLabel* m_lblFirstName = nullptr;
    QLabel* m_lblContact = nullptr;
    QLabel* m_lblHomePhone = nullptr;
    QLabel* m_lblWorkPhone = nullptr;
    QFrame* m_pnlButtons = nullptr;
    QPushButton* m_btnSave = nullptr;
    QPushButton* m_btnNew = nullptr;
    QPushButton* m_btnExit = nullptr;
};

} // namespace ks
