/*
 * Wraps a dataset to present its own copy of the field definitions, while navigation and values
 * pass through to the wrapped one.
 */
#pragma once

#include "store/engine/Dataset.h"

#include <QList>

namespace kstest {

// Shows a dataset with display labels and hidden fields, as the program's table components do.
class LabelledDataset : public ks::Dataset {
public:
    explicit LabelledDataset(ks::Dataset& inner);
    void setLabel(const QString& field, const QString& label);
    void setVisible(const QString& field, bool on);

    bool isActive() const override { return m_inner.isActive(); }
    // The count comes from the copy taken at construction, so fields the inner dataset gains later
    // are not shown.
    int fieldCount() const override { return int(m_defs.size()); }
    const ks::FieldDef& fieldDef(int index) const override { return m_defs.at(index); }
    void first() override { m_inner.first(); }
    void next() override { m_inner.next(); }
    bool eof() const override { return m_inner.eof(); }
    int recNo() const override { return m_inner.recNo(); }
    int recordCount() const override { return m_inner.recordCount(); }
    // Values are forwarded unchanged by index; a hidden field still returns its value, and only
    // its definition marks it not visible.
    QVariant value(int field) const override { return m_inner.value(field); }

private:
    // Held by reference, so the inner dataset must outlive this wrapper.
    ks::Dataset& m_inner;
    QList<ks::FieldDef> m_defs;
};

} // namespace kstest
