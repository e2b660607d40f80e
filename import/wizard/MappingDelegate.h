#pragma once

#include <QHash>
#include <QStringList>
#include <QStyledItemDelegate>

namespace ks {

// Edits a mapping's source with an editable drop-down of the source list; typed text that names no
// source column is kept as it is (it then imports as that text).
class MappingDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void setSources(const QStringList& sources) { m_sources = sources; }
    const QStringList& sources() const { return m_sources; }
    // Titles shown beside sources in the drop-down ("Field3 — E-mail Address"); the cell keeps
    // the source.
    void setTitles(const QHash<QString, QString>& titles) { m_titles = titles; }

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem& option,
                          const QModelIndex& index) const override;
    void setEditorData(QWidget* editor, const QModelIndex& index) const override;
    void setModelData(QWidget* editor, QAbstractItemModel* model, const QModelIndex& index) const override;

private:
    QStringList m_sources;
    QHash<QString, QString> m_titles;
};

} // namespace ks
