/*
 * Copies the inner dataset's field definitions once, so labels and visibility change here without
 * touching the inner dataset.
 */
#include "LabelledDataset.h"

namespace kstest {

LabelledDataset::LabelledDataset(ks::Dataset& inner) : m_inner(inner) {
    for (int i = 0; i < inner.fieldCount(); ++i)
        m_defs << inner.fieldDef(i);
}

void LabelledDataset::setLabel(const QString& field, const QString& label) {
    m_defs[fieldIndex(field)].displayLabel = label;
}

void LabelledDataset::setVisible(const QString& field, bool on) {
    m_defs[fieldIndex(field)].visible = on;
}

} // namespace kstest
