#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace ks {

// The field names of a source table, found without regard to case; a name given twice finds its
// first field. Every row asks for the same few names, so each spelling is folded only once.
class FieldNameIndex {
public:
    void clear() {
        m_names.clear();
        m_folded.clear();
        m_spellings.clear();
    }
    void add(const QString& name) {
        const QString key = name.toCaseFolded();
        if (!m_folded.contains(key))
            m_folded.insert(key, int(m_names.size()));
        m_names << name;
    }
    const QStringList& names() const { return m_names; }
    // The position of the named field, -1 when the table has none.
    int find(const QString& name) const {
        const auto it = m_spellings.constFind(name);
        if (it != m_spellings.constEnd())
            return *it;
        const int at = m_folded.value(name.toCaseFolded(), -1);
        m_spellings.insert(name, at);
        return at;
    }

private:
    QStringList m_names;
    QHash<QString, int> m_folded;
    mutable QHash<QString, int> m_spellings;
};

} // namespace ks
