#include "store/ContactStore.h"

#include "common/Paths.h"
#include "common/Prompt.h"
#include "common/TextCodec.h"
#include "store/SearchIndexCatchUp.h"
#include "store/engine/Cursor.h"
#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QFile>
#include <QPointer>

namespace ks {

namespace {
QPointer<ContactStore>& instanceSlot() {
    static QPointer<ContactStore> p;
    return p;
}

// The shipped tips: paragraphs of data/tips.txt.
QStringList shippedTips() {
    QFile f(sharedDataDirectory() + QStringLiteral("/data/tips.txt"));
    if (!f.open(QIODevice::ReadOnly))
        return {};
    QString text = decodeText(f.readAll());
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    QStringList out;
    for (const QString& para : text.split(QStringLiteral("\n\n"), Qt::SkipEmptyParts)) {
        const QString t = para.simplified();
        if (!t.isEmpty())
            out << t;
    }
    return out;
}
} // namespace

ContactStore::ContactStore(const QString& directory, QObject* parent)
    : QObject(parent), m_connection(directory),
      m_contacts(std::make_unique<Cursor>(m_connection, Contact::TableFile)),
      m_scanCursor(std::make_unique<Cursor>(m_connection, Contact::TableFile)) {
    m_scanCursor->setFieldNames(Contact::scanFieldNames());
    instanceSlot() = this;
    ensureTables();
    connect(m_contacts.get(), &Cursor::currentChanged, this, [this] {
        if (m_contacts->isOpen() && m_scanCursor->isOpen())
            emit dataChanged();
    });
}

ContactStore::~ContactStore() = default;

ContactStore* ContactStore::instance() {
    return instanceSlot().data();
}

void ContactStore::ensureTables() {
    if (!m_connection.tableExists(Contact::TableFile))
        m_connection.createTable(Contact::TableFile, Contact::fields(), Contact::indexes());
    if (!m_connection.tableExists(Contact::TipsFile)) {
        m_connection.createTable(
            Contact::TipsFile, Contact::tipFields(),
            {IndexDef{QStringLiteral("TIPNUMBER"), {QStringLiteral("TipNumber")}, {}, true, false}});
        Cursor tips(m_connection, Contact::TipsFile);
        tips.open();
        tips.disableControls();
        for (const QString& tip : shippedTips()) {
            tips.append();
            tips.setValue(QStringLiteral("Tip"), tip);
            tips.post();
        }
        tips.enableControls();
    }
}

void ContactStore::openTables() {
    m_contacts->open();
    restoreStoredIndexes();
    if (!m_contacts->hasField(Contact::RealPrint))
        upgradeTable();
    // Before the grid shows: the quick filter and the Search dialog look words up in it, and
    // what other programs wrote while this one was closed is caught up here.
    const bool rebuilt = m_contacts->table()->enableTextIndex(
        [this](qint64 done, qint64 total) { emit searchIndexBuilding(done, total); });
    m_searchIndexMessage =
        rebuilt ? QStringLiteral("The search index was damaged and has been rebuilt.") : QString();
    m_contacts->close();
    m_contacts->open();
    m_scanCursor->close();
    m_scanCursor->open();
    // Held for the program's life, so that closing both cursors (Re-Index) keeps the sort index
    // the grid uses; it goes when the program ends.
    m_table = m_contacts->table();
    m_searchIndexCatchUp = std::make_unique<SearchIndexCatchUp>(m_table);
}

void ContactStore::restoreStoredIndexes() {
    // A run that ended without closing the table leaves its sort index (which other SQLite tools
    // can't maintain) in place of the stored one.
    const auto table = m_contacts->table();
    table->dropLeftoverSortKeyIndexes();
    for (const IndexDef& def : Contact::indexes())
        if (!table->hasIndex(def.name))
            table->createIndex(def);
}

void ContactStore::upgradeTable() {
    if (m_contacts->hasField(Contact::RealPrint))
        return;
    m_contacts->close();
    m_scanCursor->close();
    {
        auto table = m_connection.table(Contact::TableFile);
        table->addField(FieldDef{Contact::RealPrint, FieldType::Logical, 0, QString(), true});
    }
    m_scanCursor->open();
    m_contacts->open();
    m_contacts->refresh();
    Prompt::current().info(QStringLiteral("Data has been brought up to latest version."));
}

void ContactStore::buildCategoryList() {
    if (!m_scanCursor->isOpen())
        m_scanCursor->open();
    QStringList list{Contact::AllCategories};
    list << m_scanCursor->table()->distinctValues(Contact::Category);
    m_categories = list;
    m_scanCursor->setIndexFieldNames(Contact::RowKeyFields);
    emit categoryListChanged();
}

RowKey ContactStore::rowKeyOf(const Cursor& c) const {
    return RowKey{c.text(Contact::LastName), c.text(Contact::FirstName), c.text(Contact::HomePhone)};
}

RowKey ContactStore::currentRowKey() const {
    return rowKeyOf(*m_contacts);
}

} // namespace ks
