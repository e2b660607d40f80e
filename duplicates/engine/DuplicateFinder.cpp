#include "duplicates/engine/DuplicateFinder.h"

#include "store/ContactSchema.h"
#include "store/engine/Filter.h"
#include "store/engine/Table.h"
#include "store/engine/TextFold.h"

#include <QHash>
#include <QVarLengthArray>
#include <algorithm>
#include <numeric>
#include <tuple>

namespace ks {

namespace {

constexpr int kMinPhoneDigits = 6; // fewer is an extension or a typing slip, not a number
// A value many contacts share names none of them: an office switchboard, "info@", a placeholder
// number. Beyond this many contacts a key ties nobody together.
constexpr qsizetype kMaxSharing = 12;
// A group is a handful of entries of one person, compared side by side; chains of shared values
// would otherwise tie thousands of contacts into one group that nobody could merge.
constexpr qsizetype kMaxGroup = 12;
// Rows read at a time: the texts of a slice are dropped before the next one is read.
constexpr qsizetype kSlice = 20000;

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

// The texts each contact's keys come from: last name, first name, e-mail, then the phones.
constexpr int kPhoneSlots = 3;
constexpr int kSlots = 2 + kPhoneSlots; // name, e-mail, phones

// One key of one contact, as its hash: the first pass keeps only these.
struct Occurrence {
    quint64 hash;
    quint32 contact; // index in the table order
    quint8 slot;     // 0 name, 1 e-mail, 2.. the phones
    quint8 kind;     // the phones of all three fields meet each other
};

bool keyOrder(const Occurrence& a, const Occurrence& b) {
    return std::tie(a.kind, a.hash, a.contact, a.slot) < std::tie(b.kind, b.hash, b.contact, b.slot);
}

bool sameHash(const Occurrence& a, const Occurrence& b) {
    return a.kind == b.kind && a.hash == b.hash;
}

quint8 kindOf(int slot) {
    return quint8(qMin(slot, 2));
}

unsigned reasonOf(quint8 kind) {
    return kind == 0 ? NameReason : kind == 1 ? EMailReason : PhoneReason;
}

QString keyOf(const QStringList& t, int slot) {
    if (slot == 0)
        return DuplicateFinder::nameKey(t.at(0), t.at(1));
    if (slot == 1)
        return DuplicateFinder::emailKey(t.at(2));
    return DuplicateFinder::phoneKey(t.at(1 + slot));
}

quint64 stringHash(QStringView key, quint64 seed) {
    return qHash(key, size_t(seed));
}

// Reads the key texts of `ids` a slice at a time and gives each row still there to `use`, with
// its index in `ids`.
template <typename Use>
void readKeyTexts(Table& table, const QList<int>& fields, const QVector<RowId>& ids, Use use) {
    for (qsizetype at = 0; at < ids.size(); at += kSlice) {
        const QVector<QStringList> texts = table.readTexts(ids.mid(at, kSlice), fields);
        for (qsizetype i = 0; i < texts.size(); ++i)
            if (texts.at(i).size() == fields.size()) // else removed meanwhile
                use(at + i, texts.at(i));
    }
}

// A join of `contact` to the first contact that holds the same key, in the order the contacts
// and their keys come: the size limit of a group makes the order matter.
struct Meeting {
    quint32 contact;
    quint8 slot;
    quint32 first;
    unsigned reason;
};

} // namespace

DuplicateFinder::DuplicateFinder(Table& contacts) : m_table(contacts), m_hash(&stringHash) {}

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

namespace {

constexpr quint64 kSeed = 0x9e3779b97f4a7c15ULL;

// First pass: the hash of every key, in key order.
QVector<Occurrence> hashKeys(Table& table, const QList<int>& fields, const QVector<RowId>& ids,
                             DuplicateFinder::KeyHash hash) {
    QVector<Occurrence> keys;
    keys.reserve(ids.size() * 2);
    readKeyTexts(table, fields, ids, [&](qsizetype i, const QStringList& t) {
        for (int slot = 0; slot < kSlots; ++slot) {
            const QString key = keyOf(t, slot);
            if (!key.isEmpty())
                keys << Occurrence{hash(key, kSeed), quint32(i), quint8(slot), kindOf(slot)};
        }
    });
    std::sort(keys.begin(), keys.end(), keyOrder);
    return keys;
}

qsizetype runEnd(const QVector<Occurrence>& keys, qsizetype begin) {
    qsizetype end = begin + 1;
    while (end < keys.size() && sameHash(keys.at(begin), keys.at(end)))
        ++end;
    return end;
}

// Keeps the keys whose hash two to kMaxSharing keys share: the others tie nobody or too many.
void keepShared(QVector<Occurrence>& keys) {
    qsizetype kept = 0;
    for (qsizetype begin = 0; begin < keys.size();) {
        const qsizetype end = runEnd(keys, begin);
        if (end - begin >= 2 && end - begin <= kMaxSharing)
            for (qsizetype i = begin; i < end; ++i)
                keys[kept++] = keys.at(i);
        begin = end;
    }
    keys.resize(kept);
    keys.squeeze();
}

// Second pass: the keys themselves of the kept hashes, read again from their contacts.
QVector<QString> keyTexts(Table& table, const QList<int>& fields, const QVector<RowId>& ids,
                          const QVector<Occurrence>& keys) {
    QVector<qsizetype> byContact(keys.size());
    std::iota(byContact.begin(), byContact.end(), 0);
    std::sort(byContact.begin(), byContact.end(), [&keys](qsizetype a, qsizetype b) {
        return std::tie(keys.at(a).contact, keys.at(a).slot) < std::tie(keys.at(b).contact, keys.at(b).slot);
    });
    QVector<quint32> contacts;
    QVector<RowId> again;
    for (qsizetype k : std::as_const(byContact))
        if (contacts.isEmpty() || contacts.last() != keys.at(k).contact) {
            contacts << keys.at(k).contact;
            again << ids.at(keys.at(k).contact);
        }
    QVector<QString> texts(keys.size());
    qsizetype next = 0;
    readKeyTexts(table, fields, again, [&](qsizetype i, const QStringList& t) {
        while (keys.at(byContact.at(next)).contact < contacts.at(i))
            ++next; // a contact removed meanwhile keeps empty keys
        for (; next < byContact.size() && keys.at(byContact.at(next)).contact == contacts.at(i); ++next)
            texts[byContact.at(next)] = keyOf(t, keys.at(byContact.at(next)).slot);
    });
    return texts;
}

// Within each hash, only equal keys meet: different keys may share a hash.
QVector<Meeting> meetings(const QVector<Occurrence>& keys, const QVector<QString>& texts) {
    QVector<Meeting> out;
    for (qsizetype begin = 0; begin < keys.size();) {
        const qsizetype end = runEnd(keys, begin);
        QVarLengthArray<bool, kMaxSharing> counted(end - begin, false);
        for (qsizetype i = begin; i < end; ++i) {
            if (counted[i - begin] || texts.at(i).isEmpty())
                continue;
            QVarLengthArray<qsizetype, kMaxSharing> same;
            for (qsizetype j = i; j < end; ++j)
                if (texts.at(j) == texts.at(i)) {
                    counted[j - begin] = true;
                    same << j;
                }
            const quint32 first = keys.at(i).contact;
            if (same.size() > 1)
                for (qsizetype j : same)
                    if (keys.at(j).contact != first)
                        out << Meeting{keys.at(j).contact, keys.at(j).slot, first, reasonOf(keys.at(j).kind)};
        }
        begin = end;
    }
    std::sort(out.begin(), out.end(), [](const Meeting& a, const Meeting& b) {
        return std::tie(a.contact, a.slot) < std::tie(b.contact, b.slot);
    });
    return out;
}

} // namespace

QVector<DuplicateGroup> DuplicateFinder::find() {
    const int last = m_table.fieldIndex(Contact::LastName);
    const int first = m_table.fieldIndex(Contact::FirstName);
    const QList<int> fields{last,
                            first,
                            m_table.fieldIndex(Contact::EMail),
                            m_table.fieldIndex(Contact::HomePhone),
                            m_table.fieldIndex(Contact::BusinessPhone),
                            m_table.fieldIndex(Contact::AlternatePhone)};
    static_assert(kSlots == 5, "the key slots follow the fields");

    const QVector<RowId> ids = m_table.selectRowIds(Filter(), QString());
    QVector<Occurrence> keys = hashKeys(m_table, fields, ids, m_hash);
    keepShared(keys);
    const QVector<QString> texts = keyTexts(m_table, fields, ids, keys);
    Groups groups(ids.size());
    for (const Meeting& m : meetings(keys, texts))
        groups.join(m.first, m.contact, m.reason);

    QHash<qsizetype, qsizetype> groupOfRoot;
    QVector<DuplicateGroup> out;
    QVector<RowId> roots;
    for (qsizetype i = 0; i < ids.size(); ++i) {
        const qsizetype r = groups.root(i);
        if (r == i && groups.reasons(r) == 0)
            continue; // alone
        auto it = groupOfRoot.find(r);
        if (it == groupOfRoot.end()) {
            const unsigned why = groups.reasons(r);
            it = groupOfRoot.insert(r, out.size());
            roots << ids.at(r);
            out << DuplicateGroup{
                {}, (why & NameReason) != 0, (why & EMailReason) != 0, (why & PhoneReason) != 0};
        }
        out[*it].rows << ids.at(i);
    }
    // The root is the group's first contact, so its name stands for the group.
    const QVector<QStringList> rootNames = m_table.readTexts(roots, {last, first});
    QVector<QString> groupNames(out.size());
    for (qsizetype g = 0; g < out.size(); ++g)
        groupNames[g] = rootNames.at(g).value(0) + QLatin1Char('\x1f') + rootNames.at(g).value(1);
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
