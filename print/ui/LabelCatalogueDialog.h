#pragma once

#include "print/listings/LabelCatalogue.h"

#include <QDialog>

class QLineEdit;
class QListWidget;

namespace ks {

// "New Style from Catalogue...": a searchable list of label products; the chosen one becomes a new
// label style in Templates/Labels.
class LabelCatalogueDialog : public QDialog {
    Q_OBJECT
public:
    LabelCatalogueDialog(QVector<LabelProduct> products, QWidget* parent = nullptr);
    const LabelProduct* chosen() const;
    void setSearchText(const QString& text);

    // Shows the catalogue and writes the chosen product's style; its name, or empty when nothing
    // was added. Without the catalogue installed, says how to get it.
    static QString addStyle(QWidget* parent);
    // Writes the style file for a product; false after showing why it failed.
    static bool writeStyle(const LabelProduct& product, QString* styleName);

private:
    void filter(const QString& text);

    QVector<LabelProduct> m_products;
    QLineEdit* m_search = nullptr;
    QListWidget* m_list = nullptr;
};

} // namespace ks
