#pragma once

#include <QDialog>
#include <QStringList>
#include <QVector>
#include <initializer_list>
#include <utility>

class QComboBox;
class QFrame;
class QGridLayout;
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
    bool lastSaveSucceeded() const { return m_lastSaveSucceeded; }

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
    void buildEntryTypeBox();
    void buildInputs();
    void buildButtonBar();
    QGridLayout* buildNamesColumn();
    QGridLayout* buildAddressColumn();
    void setTabOrders();
    QWidget* inputFor(const QString& field) const;
    // Line inputs named `first`, each bound to the field `second`, in tab order.
    void addLineEdits(std::initializer_list<std::pair<const char*, QString>> inputs);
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
    bool m_lastSaveSucceeded = false;
    bool m_loading = false;
    bool m_notesCrLf = false; // the note came with CR LF line ends; keep them when writing it back

    QGroupBox* m_entryTypeBox = nullptr;
    QRadioButton* m_personalButton = nullptr;
    QRadioButton* m_businessButton = nullptr;
    QComboBox* m_categoryBox = nullptr;
    QComboBox* m_stateBox = nullptr;
    QPlainTextEdit* m_notesEdit = nullptr;
    QLabel* m_lastNameLabel = nullptr;
    QLabel* m_firstNameLabel = nullptr;
    QLabel* m_contactLabel = nullptr;
    QLabel* m_homePhoneLabel = nullptr;
    QLabel* m_workPhoneLabel = nullptr;
    QFrame* m_buttonPanel = nullptr;
    QPushButton* m_saveButton = nullptr;
    QPushButton* m_newButton = nullptr;
    QPushButton* m_exitButton = nullptr;
};

} // namespace ks
