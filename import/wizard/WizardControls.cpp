#include "import/wizard/WizardControls.h"

#include <QLabel>
#include <QLineEdit>
#include <QTableWidget>

namespace ks {

QLabel* WizardControls::infoLabel(const QString& text, const char* name, QWidget* parent) {
    auto* label = named(new QLabel(text, parent), name);
    label->setWordWrap(true);
    return label;
}

void WizardControls::restrict(ControlAccess access, QWidget* leader, const QList<QWidget*>& followers,
                              const QList<QWidget*>& lockedFollowers) {
    const bool changeable = access == ControlAccess::ReadWrite;
    auto lock = [changeable](QWidget* w) {
        if (auto* edit = qobject_cast<QLineEdit*>(w))
            edit->setReadOnly(!changeable);
        else if (auto* table = qobject_cast<QTableWidget*>(w))
            table->setEditTriggers(changeable ? table->editTriggers() : QAbstractItemView::NoEditTriggers);
        else
            w->setEnabled(changeable);
    };
    const QList<QWidget*> all = QList<QWidget*>{leader} + followers + lockedFollowers;
    for (QWidget* w : all)
        w->setProperty("kestrumHidden", access == ControlAccess::Hidden);
    lock(leader);
    for (QWidget* w : lockedFollowers)
        lock(w);
    for (QWidget* w : all)
        w->setVisible(access != ControlAccess::Hidden);
}

bool WizardControls::hiddenByAccess(const QWidget* widget) {
    return widget->property("kestrumHidden").toBool();
}

QTableWidgetItem* WizardControls::previewCell(const QString& text) {
    auto* item = new QTableWidgetItem(
        text.size() > kCellTextLimit ? text.left(kCellTextLimit) + QStringLiteral("...") : text);
    item->setToolTip(text.size() > kCellTextLimit ? QString() : text);
    return item;
}

void WizardControls::numberRows(QTableWidget* grid, int rows) {
    for (int r = 0; r < rows; ++r) {
        auto* header = new QTableWidgetItem(QString::number(r + 1));
        header->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid->setVerticalHeaderItem(r, header);
    }
}

} // namespace ks
