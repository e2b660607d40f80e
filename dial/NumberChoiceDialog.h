#pragma once

#include <QDialog>
#include <QStringList>
#include <functional>

class QLabel;
class QPushButton;
class QRadioButton;

namespace ks {

// "Phone Number Selection": which of the contact's three numbers to dial.
class NumberChoiceDialog : public QDialog {
    Q_OBJECT
public:
    explicit NumberChoiceDialog(QWidget* parent = nullptr);

    // Captions for a business or a person entry and the three stored numbers (home or business,
    // work or data, other); the first choice is selected.
    void showEntry(bool business, const QStringList& numbers);
    int choice() const;
    QPushButton* okButton() const { return m_ok; }
    // What "OK" does; the dialog itself only offers the choice.
    void setOkHandler(std::function<void()> handler) { m_onOk = std::move(handler); }

private:
    QRadioButton* m_choices[3] = {};
    QLabel* m_numbers[3] = {};
    QPushButton* m_ok = nullptr;
    std::function<void()> m_onOk;
};

} // namespace ks
