#include "export/engine/GuardedDataset.h"

#include "store/engine/Dataset.h"

#include <QObject>

namespace ks {

GuardedDataset::~GuardedDataset() {
    QObject::disconnect(m_guard);
}

void GuardedDataset::reset(Dataset* dataset) {
    QObject::disconnect(m_guard);
    m_dataset = dataset;
    if (auto* object = dynamic_cast<QObject*>(dataset))
        m_guard = QObject::connect(object, &QObject::destroyed, [this] { m_dataset = nullptr; });
}

} // namespace ks
