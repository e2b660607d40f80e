#include "store/SearchIndexCatchUp.h"

#include "store/engine/EngineError.h"
#include "store/engine/Table.h"

#include <QDebug>

namespace ks {

SearchIndexCatchUp::SearchIndexCatchUp(const std::shared_ptr<Table>& table, QObject* parent)
    : QObject(parent), m_table(table) {
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &SearchIndexCatchUp::step);
    m_listener = table->addChangeListener([this] {
        if (!m_timer.isActive())
            m_timer.start(IdleMs);
    });
    m_timer.start(IdleMs); // rows may wait from before (another program's, or an import that ended the run)
}

SearchIndexCatchUp::~SearchIndexCatchUp() {
    if (const auto table = m_table.lock())
        table->removeChangeListener(m_listener);
}

void SearchIndexCatchUp::step() {
    const auto table = m_table.lock();
    if (!table)
        return;
    if (table->inTransaction()) { // a batch of writes is under way: after it
        m_timer.start(IdleMs);
        return;
    }
    try {
        if (table->foldWaitingIntoTextIndex(StepRows))
            m_timer.start(10); // leaves the event loop room between steps
    } catch (const EngineError& e) {
        // Nothing is lost: the rows are searched by reading them until a later step takes them in.
        qWarning("Bringing the search index up to date: %s", qPrintable(e.message()));
        m_timer.start(RetryMs);
    }
}

} // namespace ks
