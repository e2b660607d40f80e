/*
 * Offers a searchable list of catalogue label products and writes the chosen one as a layout file
 * in the label styles folder. addStyle() finds and reads the catalogue, runs the dialog, then
 * passes the chosen product to writeStyle(). List rows follow m_products one to one. Searching
 * only hides rows and never removes them, so a row number is always an index into m_products.
 */
#include "print/ui/LabelCatalogueDialog.h"

#include "common/Prompt.h"
#include "print/engine/LayoutFile.h"
#include "print/listings/LabelStyles.h"

#include <QDialogButtonBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace ks {

LabelCatalogueDialog::LabelCatalogueDialog(QVector<LabelProduct> products, QWidget* parent)
    : QDialog(parent), m_products(std::move(products)) {
    setObjectName(QStringLiteral("frmLabelCatalogue"));
    setWindowTitle(QStringLiteral("Label Catalogue"));
    auto* label = new QLabel(QStringLiteral("&Search for a brand, product code or size:"), this);
    m_search = new QLineEdit(this);
    m_search->setObjectName(QStringLiteral("edtSearch"));
    m_search->setClearButtonEnabled(true);
    label->setBuddy(m_search);
    m_list = new QListWidget(this);
    m_list->setObjectName(QStringLiteral("lstProducts"));
    // Rows are added in product order, which chosen() relies on to map a row to a product.
    for (const LabelProduct& p : m_products)
        m_list->addItem(p.displayName());
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("&Add Style"));
    buttons->button(QDialogButtonBox::Ok)->setObjectName(QStringLiteral("btnAddStyle"));
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_search);
    layout->addWidget(m_list, 1);
    layout->addWidget(buttons);
    connect(m_search, &QLineEdit::textChanged, this, &LabelCatalogueDialog::filter);
    // A double-click accepts without the check the OK button makes. addStyle() checks chosen()
    // again after the dialog closes.
    connect(m_list, &QListWidget::itemDoubleClicked, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        if (chosen())
            accept();
    });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(640, 480);
}

void LabelCatalogueDialog::setSearchText(const QString& text) {
    m_search->setText(text);
}

void LabelCatalogueDialog::filter(const QString& text) {
    // Every word must appear somewhere in the product's line.
    const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
    int firstShown = -1;
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* item = m_list->item(i);
        const bool shown = std::all_of(words.begin(), words.end(), [item](const QString& w) {
            return item->text().contains(w, Qt::CaseInsensitive);
        });
        item->setHidden(!shown);
        if (shown && firstShown < 0)
            firstShown = i;
    }
    // The first matching row becomes current; -1 clears the selection when nothing matches.
    m_list->setCurrentRow(firstShown);
}

const LabelProduct* LabelCatalogueDialog::chosen() const {
    const int row = m_list->currentRow();
    // A current row that is hidden counts as no choice.
    if (row < 0 || m_list->item(row)->isHidden())
        return nullptr;
    return &m_products.at(row);
}

bool LabelCatalogueDialog::writeStyle(const LabelProduct& product, QString* styleName) {
    const QString name = LabelCatalogue::styleName(product);
    const QString file = QDir(LabelStyles::folder()).filePath(name + QStringLiteral(".rtm"));
    QString error;
    // The folder's creation is not checked; a failure shows up as the save's error.
    QDir().mkpath(LabelStyles::folder());
    if (!LayoutFile::save(file, LabelCatalogue::styleLayout(product), &error)) {
        Prompt::current().error(error);
        return false;
    }
    *styleName = name;
    return true;
}

QString LabelCatalogueDialog::addStyle(QWidget* parent) {
    const QString folder = LabelCatalogue::folder();
    // An empty folder means the catalogue was not found.
    if (folder.isEmpty()) {
        Prompt::current().info(
            QStringLiteral("The label catalogue is not installed. It comes with the package glabels-data: "
                           "install it with \"sudo apt install glabels-data\", then try again."));
        return QString();
    }
    QVector<LabelProduct> products;
    QString error;
    if (!LabelCatalogue::read(folder, products, &error)) {
        Prompt::current().error(error);
        return QString();
    }
    LabelCatalogueDialog dialog(std::move(products), parent);
    // chosen() points into the dialog's own list, so it is used before the dialog goes out of
    // scope.
    if (dialog.exec() != QDialog::Accepted || !dialog.chosen())
        return QString();
    QString name;
    return writeStyle(*dialog.chosen(), &name) ? name : QString();
}

} // namespace ks
