/*
 * Adapts a dataset to the report source interface. Moves go to the dataset and end of data is read
 * from eof. Field texts come by index, with names resolved once per name and cached.
 */
#include "print/engine/ReportSource.h"

#include "store/engine/Dataset.h"

namespace ks {

bool DatasetReportSource::first() {
    m_dataset.first();
    return !m_dataset.eof();
}

bool DatasetReportSource::next() {
    m_dataset.next();
    return !m_dataset.eof();
}

int DatasetReportSource::fieldIndex(const QString& name) const {
    return m_dataset.fieldIndex(name);
}

QString DatasetReportSource::text(int field) const {
    // A value that can't be shown as text prints as empty.
    return field < 0 ? QString() : m_dataset.asString(field);
}

QString DatasetReportSource::textOf(const QString& name) const {
    auto it = m_indexes.find(name);
    // Any index is cached, a negative one included; text() then prints a negative index as empty.
    if (it == m_indexes.end())
        it = m_indexes.insert(name, m_dataset.fieldIndex(name));
    return text(*it);
}

} // namespace ks
