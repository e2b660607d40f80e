/*
 * Shows the prompt service's requests as modal Qt dialogs parented to Prompt::parentWidget().
 * message maps the icon and button sets onto a QMessageBox, then maps the clicked standard button
 * back to an Answer. The file dialogs convert the pipe-style filter with toQtFilter and return an
 * empty string on cancel.
 */
#include "common/ui/DialogPrompt.h"

#include <QApplication>
#include <QFileDialog>
#include <QMessageBox>

namespace ks {

Prompt::Answer DialogPrompt::message(const QString& text, Buttons buttons, Icon icon, const QString& title) {
    QMessageBox box(Prompt::parentWidget());
    // An empty title falls back to the application name.
    box.setWindowTitle(title.isEmpty() ? QApplication::applicationName() : title);
    // Some messages break their lines with a carriage return; the box breaks only on line feeds.
    QString shown = text;
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    box.setText(shown);
    switch (icon) {
    case Icon::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case Icon::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case Icon::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case Icon::Question:
        box.setIcon(QMessageBox::Question);
        break;
    }
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        break;
    case Buttons::YesNoCancel:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        break;
    }
    // Yes, No and Ok map directly; Cancel and any other result become Answer::Cancel.
    switch (box.exec()) {
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    case QMessageBox::Ok:
        return Answer::Ok;
    default:
        return Answer::Cancel;
    }
}
QString DialogPrompt::openFileName(const QString& title, const QString& dir, const QString& filter) {
    return QFileDialog::getOpenFileName(Prompt::parentWidget(), title, dir, toQtFilter(filter));
}
QString DialogPrompt::saveFileName(const QString& title, const QString& dir, const QString& filter,
                                   const QString& defaultSuffix) {
    // A dialog object is used rather than the static helper so that the default suffix can be set;
    // Qt adds it when the chosen name has no suffix.
    QFileDialog dlg(Prompt::parentWidget(), title, dir, toQtFilter(filter));
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setDefaultSuffix(defaultSuffix);
    // Rejecting, or accepting with no file selected, both give an empty string.
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return QString();
    return dlg.selectedFiles().constFirst();
}

} // namespace ks
