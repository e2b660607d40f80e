#include "duplicates/engine/DuplicateFinder.h"

#include "store/ContactSchema.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"
#include "store/engine/TextFold.h"

#include <QHash>
#include <algorithm>
#include <numeric>

namespace ks {

namespace {

constexpr int kMinPhoneDigits = 6; // fewer is an extension or a typing slip, not a number
// A value many contacts share names none of them: an office switchboard, "info@", a placeholder
// number. Beyond this many contacts a key ties nobody together.
constexpr qsizetype kMaxSharing = 12;
// A group is a handful of entries of one person, compared side by side; chains of shared values
// would otherwise tie thousands of contacts into one group that nobody could merge.
constexpr qsizetype kMaxGroup = 12;

enum Reason : unsigned { NameReason = 1, EMailReason = 2, PhoneReason = 4 };

// Contacts joined into groups: each points towards its group's first contact.
class Groups {
public:
    explicit Groups(qsizetype n) : m_parent(n), m_size(n, 1), m_reasons(n, 0) {
        std::iota(m_parent.begin(), m_parent.end(), 0);
    }
    qsizetype root(qsizetype i) {
        while (m_parent[i] != i) {
            m_parent[i] = m_parent[m_parent[i]];
            i = m_parent[i];
        }
        return i;
    }
    void join(qsizetype a, qsizetype b, unsigned reason) {
        a = root(a);
        b = root(b);
        if (a != b) {
            if (m_size[a] + m_size[b] > kMaxGroup)
                return;
            if (b < a)
                std::swap(a, b);
            m_parent[b] = a;
            m_size[a] += m_size[b];
            m_reasons[a] |= m_reasons[b];
        }
        m_reasons[a] |= reason;
    }
    unsigned reasons(qsizetype rootIndex) const { return m_reasons[rootIndex]; }

private:
    QVector<qsizetype> m_parent;
    QVector<qsizetype> m_size;
    QVector<unsigned> m_reasons;
};

// The contacts seen with each key: the first of them, and how many.
struct Seen {
    qsizetype first = 0;
    qsizetype count = 0;
};
using SeenKeys = QHash<QString, Seen>;

void tally(SeenKeys& seen, const QString& key, qsizetype contact) {
    if (key.isEmpty())
        return;
    Seen& s = seen[key];
    if (s.count++ == 0)
        s.first = contact;
}

// Joins the contact to the first one seen with the same key, unless too many share it.
void meet(const SeenKeys& seen, const QString& key, qsizetype contact, Groups& groups, unsigned reason) {
    if (key.isEmpty())
        return;
    const Seen s = seen.value(key);
    if (s.count > 1 && s.count <= kMaxSharing && s.first != contact)
        groups.join(s.first, contact, reason);
}

} // namespace

DuplicateFinder::DuplicateFinder(Table& contacts) : m_table(contacts) {}

QString DuplicateFinder::nameKey(QStringView lastName, QStringView firstName) {
    const QString last = foldedLettersAndDigits(lastName);
    const QString first = foldedLettersAndDigits(firstName);
    if (last.isEmpty() && first.isEmpty())
        return {};
    return last + QLatin1Char('\x1f') + first;
}

QString DuplicateFinder::emailKey(QStringView address) {
    const QString a = address.trimmed().toString().toCaseFolded();
    return a.contains(QLatin1Char('@')) ? a : QString();
}

QString DuplicateFinder::phoneKey(QStringView number) {
    QString digits;
    for (QChar c : number)
        if (c.isDigit())
            digits += QChar(char16_t(u'0' + c.digitValue()));
    return digits.size() >= kMinPhoneDigits ? digits : QString();
}

QVector<DuplicateGroup> DuplicateFinder::find() {
    const int last = m_table.fieldIndex(Contact::LastName);
    const int first = m_table.fieldIndex(Contact::FirstName);
    const int email = m_table.fieldIndex(Contact::EMail);
    const QList<int> phones{m_table.fieldIndex(Contact::HomePhone),
                            m_table.fieldIndex(Contact::BusinessPhone),
                            m_table.fieldIndex(Contact::AlternatePhone)};

    // Only the fields the keys come from, each as text: a fraction of the work of whole records.
    const QVector<RowId> ids = m_table.selectRowIds(Filter(), QString());
    const QVector<QStringList> texts = m_table.readTexts(ids, QList<int>{last, first, email} << phones);
    const qsizetype count = ids.size();
    // Each contact's keys: name, e-mail, then its phones. Counted first, so that a key many
    // contacts share can be left out.
    const qsizetype keysEach = 2 + phones.size();
    QVector<QString> keys(count * keysEach);
    SeenKeys byName;
    SeenKeys byEMail;
    SeenKeys byPhone;
    byName.reserve(count);
    byEMail.reserve(count);
    byPhone.reserve(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QStringList& t = texts.at(i);
        if (t.size() < 3 + phones.size())
            continue; // removed meanwhile
        QString* k = keys.data() + i * keysEach;
        k[0] = nameKey(t.at(0), t.at(1));
        k[1] = emailKey(t.at(2));
        for (qsizetype p = 0; p < phones.size(); ++p)
            k[2 + p] = phoneKey(t.at(3 + p));
        tally(byName, k[0], i);
        tally(byEMail, k[1], i);
        for (qsizetype p = 2; p < keysEach; ++p)
            tally(byPhone, k[p], i);
    }
    Groups groups(count);
    for (qsizetype i = 0; i < count; ++i) {
        const QString* k = keys.constData() + i * keysEach;
        meet(byName, k[0], i, groups, NameReason);
        meet(byEMail, k[1], i, groups, EMailReason);
        for (qsizetype p = 2; p < keysEach; ++p)
            meet(byPhone, k[p], i, groups, PhoneReason);
    }

    QHash<qsizetype, qsizetype> groupOfRoot;
    QVector<DuplicateGroup> out;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qsizetype r = groups.root(i);
        if (r == i && groups.reasons(r) == 0)
            continue; // alone
        auto it = groupOfRoot.find(r);
        if (it == groupOfRoot.end()) {
            const unsigned why = groups.reasons(r);
            it = groupOfRoot.insert(r, out.size());
            out << DuplicateGroup{
                {}, (why & NameReason) != 0, (why & EMailReason) != 0, (why & PhoneReason) != 0};
        }
        out[*it].rows << ids.at(i);
    }
    // The root is the group's first contact, so its name stands for the group.
    QVector<QString> groupNames(out.size());
    for (auto it = groupOfRoot.cbegin(); it != groupOfRoot.cend(); ++it)
        groupNames[it.value()] =
            texts.at(it.key()).value(0) + QLatin1Char('\x1f') + texts.at(it.key()).value(1);
    QVector<qsizetype> order(out.size());
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return QString::localeAwareCompare(groupNames.at(a), groupNames.at(b)) < 0;
    });
    QVector<DuplicateGroup> sorted;
    sorted.reserve(out.size());
    for (qsizetype i : order)
        sorted << out.at(i);
    return sorted;
}

} // namespace ks
