#include "import/wizard/MappingDelegate.h"

#include <QComboBox>

namespace ks {

QWidget* MappingDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                       const QModelIndex&) const {
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("cmbSource"));
    combo->setEditable(true);
    combo->setInsertPolicy(QComboBox::NoInsert);
    for (const QString& source : m_sources) {
        const QString title = m_titles.value(source);
        combo->addItem(title.isEmpty() ? source : source + QStringLiteral(" \u2014 ") + title, source);
    }
    // Leaving the drop-down writes its value back.
    connect(combo, &QComboBox::activated, this,
            [this, combo] { emit const_cast<MappingDelegate*>(this)->commitData(combo); });
    return combo;
}

void MappingDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    auto* combo = static_cast<QComboBox*>(editor);
    combo->setEditText(index.data(Qt::EditRole).toString());
}

void MappingDelegate::setModelData(QWidget* editor, QAbstractItemModel* model,
                                   const QModelIndex& index) const {
    const auto* combo = static_cast<QComboBox*>(editor);
    // A chosen entry gives its source; typed text stays as typed.
    const int chosen = combo->findText(combo->currentText());
    const QString value = chosen >= 0 ? combo->itemData(chosen).toString() : combo->currentText().trimmed();
    model->setData(index, value, Qt::EditRole);
}

} // namespace ks
