#pragma once

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace ks {

// Asks for a specification's name and file before it is saved.
class SaveSpecificationDialog : public QDialog {
    Q_OBJECT
public:
    SaveSpecificationDialog(const QString& name, const QString& fileName, QWidget* parent = nullptr);

    QString specificationName() const;
    QString fileName() const;

    // Shows the dialog; true (with the edited values) on OK.
    static bool ask(QString& name, QString& fileName);

private:
    void onBrowseClicked();

    QLineEdit* m_name;
    QLineEdit* m_file;
};

} // namespace ks
