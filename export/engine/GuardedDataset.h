#pragma once

#include <QMetaObject>

namespace ks {

class Dataset;

// A dataset pointer that turns null when its dataset goes: a cursor is a QObject, and a writer or
// the export window may outlive it. A stale pointer is never used.
class GuardedDataset {
public:
    GuardedDataset() = default;
    ~GuardedDataset();
    GuardedDataset(const GuardedDataset&) = delete;
    GuardedDataset& operator=(const GuardedDataset&) = delete;

    Dataset* get() const { return m_dataset; }
    void reset(Dataset* dataset);

private:
    Dataset* m_dataset = nullptr;
    QMetaObject::Connection m_guard;
};

} // namespace ks
