#pragma once

#include <QObject>
#include <QTimer>
#include <memory>

namespace ks {

class Table;

// Folds the rows that wait outside the search index (those of a large import) into it while the
// program is idle, a few thousand at a time, so that no step holds up typing for long. Searches
// read the waiting rows meanwhile, so nothing depends on when this runs.
class SearchIndexCatchUp : public QObject {
    Q_OBJECT
public:
    static constexpr int StepRows = 4096; // about 50 ms each
    static constexpr int IdleMs = 300;    // after the last write, before the first step
    static constexpr int RetryMs = 30000; // after a step failed (the file locked, the disk full)

    explicit SearchIndexCatchUp(const std::shared_ptr<Table>& table, QObject* parent = nullptr);
    ~SearchIndexCatchUp() override;

private:
    void step();

    std::weak_ptr<Table> m_table;
    int m_listener = 0;
    QTimer m_timer;
};

} // namespace ks
