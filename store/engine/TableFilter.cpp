// The quick-filter text of a view: every word must occur in one of the table's text fields. With
// a text search index the words are looked up in it; without one every record is read.
#include "store/engine/EngineError.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"
#include "store/engine/TextSearchIndex.h"

#include <sqlite3.h>

namespace ks {

QList<int> Table::textFields() const {
    QList<int> out;
    for (int i = 0; i < m_fields.size(); ++i)
        if (m_fields.at(i).type == FieldType::String || m_fields.at(i).type == FieldType::Memo)
            out << i;
    return out;
}

void Table::loadTextIndex() {
    m_textIndex.reset();
    m_textStale = false;
    // A table only read can't bring the index up to date: it is read whole instead.
    if (!m_db || sqlite3_db_readonly(m_db, "main") != 0 || !TextSearchIndex::wholeIn(*this))
        return;
    auto index = std::make_unique<TextSearchIndex>(*this, textFields());
    if (!index->isCurrent())
        return; // built over other fields, or its triggers lost: only enableTextIndex mends it
    m_textIndex = std::move(index);
    m_textStale = true; // other tools may have written rows since
}

bool Table::enableTextIndex(const IndexBuildProgress& progress) {
    m_textIndexWanted = true;
    closeScans();
    m_textIndex.reset(); // not used while it is checked
    auto index = std::make_unique<TextSearchIndex>(*this, textFields());
    index->setBuildProgress(progress);
    const bool damaged = index->open();
    index->setBuildProgress({}); // later catch-ups build without a listener that may be gone
    m_textIndex = std::move(index);
    m_textStale = false;
    return damaged;
}

// Inside the transaction about to commit, or an open one.
void Table::catchUpTextIndex() {
    if (!m_textIndex || !m_textStale)
        return;
    m_textIndex->catchUp();
    m_textStale = false;
}

void Table::refreshTextIndex() {
    if (!m_textIndex || !m_textStale)
        return;
    if (m_txDepth == 0)
        inTransaction([] {}); // its commit catches up
    else
        catchUpTextIndex();
}

void Table::textConditions(const Filter& filter, int firstBind, QStringList& conds, QVariantList& binds) {
    if (!filter.hasText())
        return;
    if (m_textIndex) {
        refreshTextIndex();
        conds << m_textIndex->wordsConditions(filter.words(), firstBind, binds);
        return;
    }
    const QList<int> fields = textFields();
    if (fields.isEmpty()) {
        conds << QStringLiteral("0"); // no field can hold a word
        return;
    }
    const QString columns = columnList(fields);
    int bind = firstBind;
    for (const QString& word : filter.words()) {
        conds << QStringLiteral("ks_match(?%1, 0, %2) >= 0").arg(bind++).arg(columns);
        binds << word;
    }
}

} // namespace ks
