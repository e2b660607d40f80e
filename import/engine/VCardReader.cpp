#include "import/engine/VCardReader.h"

#include "import/engine/ImportSettings.h"
#include "store/ContactSchema.h"

#include <QFile>
#include <QStringDecoder>
#include <optional>

namespace ks {

namespace {

const char* const kAddressParts[] = {"pobox", "extended", "street", "locality", "region", "code", "country"};
const char* const kPhoneKinds[] = {"home", "work", "cell", "fax", "other"};
const char* const kAddressKinds[] = {"home", "work", "other"};

// The names read straight from the card's properties, then those that fit the contact table.
QStringList sourceNames() {
    QStringList names{QStringLiteral("N.family"), QStringLiteral("N.given"),  QStringLiteral("N.additional"),
                      QStringLiteral("N.prefix"), QStringLiteral("N.suffix"), QStringLiteral("FN"),
                      QStringLiteral("ORG"),      QStringLiteral("ORG.unit"), QStringLiteral("TITLE")};
    for (const char* kind : kPhoneKinds)
        names << QStringLiteral("TEL.") + QLatin1String(kind);
    for (const char* kind : kAddressKinds)
        for (const char* part : kAddressParts)
            names << QStringLiteral("ADR.%1.%2").arg(QLatin1String(kind), QLatin1String(part));
    names << QStringLiteral("EMAIL") << QStringLiteral("EMAIL.2") << QStringLiteral("URL")
          << QStringLiteral("NOTE") << QStringLiteral("CATEGORIES") << QStringLiteral("BDAY")
          << QStringLiteral("NAME.last") << QStringLiteral("NAME.first") << QStringLiteral("NAME.company")
          << QStringLiteral("NAME.business") << QStringLiteral("TEL.alternate");
    for (const char* part : kAddressParts)
        if (qstrcmp(part, "pobox") != 0)
            names << QStringLiteral("ADR.") + QLatin1String(part);
    names << QStringLiteral("USER.2") << QStringLiteral("USER.3");
    return names;
}

const QStringList& knownNames() {
    static const QStringList names = sourceNames();
    return names;
}

const QHash<QString, QString>& lowerToName() {
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const QString& n : knownNames())
            m.insert(n.toLower(), n);
        return m;
    }();
    return map;
}

QString phoneKind(const QStringList& types) {
    if (types.contains(QLatin1String("fax")))
        return QStringLiteral("fax");
    if (types.contains(QLatin1String("cell")) || types.contains(QLatin1String("mobile")) ||
        types.contains(QLatin1String("iphone")))
        return QStringLiteral("cell");
    if (types.contains(QLatin1String("work")))
        return QStringLiteral("work");
    if (types.contains(QLatin1String("home")))
        return QStringLiteral("home");
    return QStringLiteral("other");
}

QString addressKind(const QStringList& types) {
    if (types.contains(QLatin1String("home")))
        return QStringLiteral("home");
    if (types.contains(QLatin1String("work")))
        return QStringLiteral("work");
    return QStringLiteral("other");
}

// The card's values by lower-case source name, first property of a kind wins.
class CardValues {
public:
    explicit CardValues(QHash<QString, QString>& values) : m(values) {}
    bool has(const QString& key) const { return m.contains(key); }
    QString get(const QString& key) const { return m.value(key); }
    void setOnce(const QString& key, const QString& value) {
        if (!m.contains(key))
            m.insert(key, value);
    }
    void set(const QString& key, const QString& value) { m.insert(key, value); }

private:
    QHash<QString, QString>& m;
};

void addPhone(CardValues& v, const VCardProperty& p, bool v21) {
    QString number = VCardParser::unescape(p.value, v21).trimmed();
    if (number.startsWith(QLatin1String("tel:"), Qt::CaseInsensitive))
        number = number.mid(4);
    const QString key = QStringLiteral("tel.") + phoneKind(p.types);
    // A second number of a kind goes where no number stands yet, rather than nowhere.
    v.setOnce(v.has(key) ? QStringLiteral("tel.other") : key, number);
}

void addAddress(CardValues& v, const VCardProperty& p, bool v21) {
    const QString kind = addressKind(p.types);
    const QString prefix = QStringLiteral("adr.") + kind + QLatin1Char('.');
    if (v.has(prefix + QLatin1String("street")))
        return;
    const QStringList parts = VCardParser::split(p.value, QLatin1Char(';'), v21);
    for (int i = 0; i < 7; ++i)
        v.set(prefix + QLatin1String(kAddressParts[i]), parts.value(i));
}

void addName(CardValues& v, const VCardProperty& p, bool v21) {
    if (v.has(QStringLiteral("n.family")))
        return;
    const QStringList parts = VCardParser::split(p.value, QLatin1Char(';'), v21);
    const char* const names[] = {"n.family", "n.given", "n.additional", "n.prefix", "n.suffix"};
    for (int i = 0; i < 5; ++i)
        v.set(QLatin1String(names[i]), parts.value(i));
}

void addOrganisation(CardValues& v, const VCardProperty& p, bool v21) {
    if (v.has(QStringLiteral("org")))
        return;
    QStringList parts = VCardParser::split(p.value, QLatin1Char(';'), v21);
    v.set(QStringLiteral("org"), parts.takeFirst());
    parts.removeAll(QString());
    v.set(QStringLiteral("org.unit"), parts.join(QStringLiteral(", ")));
}

void addProperty(CardValues& v, const VCardProperty& p, bool v21, std::optional<bool>& businessKind) {
    const QByteArray& n = p.name;
    if (n == "N")
        addName(v, p, v21);
    else if (n == "ORG")
        addOrganisation(v, p, v21);
    else if (n == "TEL")
        addPhone(v, p, v21);
    else if (n == "ADR")
        addAddress(v, p, v21);
    else if (n == "EMAIL")
        v.setOnce(v.has(QStringLiteral("email")) ? QStringLiteral("email.2") : QStringLiteral("email"),
                  VCardParser::unescape(p.value, v21).trimmed());
    else if (n == "CATEGORIES") {
        for (const QString& c : VCardParser::split(p.value, QLatin1Char(','), v21))
            if (!c.trimmed().isEmpty()) {
                v.setOnce(QStringLiteral("categories"), c.trimmed());
                break;
            }
    } else if (n == "KIND" || n == "X-ABSHOWAS") {
        const QString kind = p.value.trimmed();
        businessKind = kind.compare(QLatin1String("org"), Qt::CaseInsensitive) == 0 ||
                       kind.compare(QLatin1String("company"), Qt::CaseInsensitive) == 0;
    } else if (n == "FN" || n == "TITLE" || n == "NOTE" || n == "URL" || n == "BDAY" ||
               n == "X-KESTRUM-USER2" || n == "X-KESTRUM-USER3" || n == "X-KESTRUM-CONTACT2")
        v.setOnce(QString::fromLatin1(n.toLower()), VCardParser::unescape(p.value, v21));
}

// The preferred address (home first, or work first for a business) in the plain ADR names; a
// street of several lines gives its first to the street and the rest to the extended part.
void addPreferredAddress(CardValues& v, bool business) {
    const QStringList order = business ? QStringList{QStringLiteral("work"), QStringLiteral("home")}
                                       : QStringList{QStringLiteral("home"), QStringLiteral("work")};
    for (const QString& kind : order + QStringList{QStringLiteral("other")}) {
        const QString prefix = QStringLiteral("adr.") + kind + QLatin1Char('.');
        if (!v.has(prefix + QLatin1String("street")))
            continue;
        for (const char* part : kAddressParts)
            v.set(QStringLiteral("adr.") + QLatin1String(part), v.get(prefix + QLatin1String(part)));
        QString street = v.get(QStringLiteral("adr.street"));
        if (street.isEmpty())
            street = v.get(QStringLiteral("adr.pobox"));
        const qsizetype br = street.indexOf(QLatin1String("\r\n"));
        if (br >= 0 && v.get(QStringLiteral("adr.extended")).isEmpty()) {
            v.set(QStringLiteral("adr.extended"),
                  street.mid(br + 2).split(QStringLiteral("\r\n")).join(QStringLiteral(", ")));
            street.truncate(br);
        }
        v.set(QStringLiteral("adr.street"), street);
        return;
    }
}

// What the contact table keeps of the card: a business entry is a card that says it is an
// organisation, or says nothing and has an ORG and no personal name.
void addContactNames(CardValues& v, std::optional<bool> businessKind) {
    const QString org = v.get(QStringLiteral("org"));
    const QString family = v.get(QStringLiteral("n.family"));
    QString given = v.get(QStringLiteral("n.given"));
    QString last = family;
    const QString fn = v.get(QStringLiteral("fn")).trimmed();
    const bool nameInN = !family.isEmpty() || !given.isEmpty();
    const bool nameInFn = !nameInN && !fn.isEmpty() && fn != org;
    // A card that says what it is is taken at its word.
    const bool business = businessKind.value_or(!org.isEmpty() && !nameInN && !nameInFn);
    if (!business && nameInFn) {
        // A card with only a formatted name: its last word is taken for the family name.
        const qsizetype space = fn.lastIndexOf(QLatin1Char(' '));
        last = fn.mid(space + 1);
        given = space < 0 ? QString() : fn.left(space).trimmed();
    }
    v.set(QStringLiteral("name.last"), business ? (org.isEmpty() ? fn : org) : last);
    v.set(QStringLiteral("name.first"), given);
    v.set(QStringLiteral("name.company"), business ? v.get(QStringLiteral("x-kestrum-contact2")) : org);
    v.set(QStringLiteral("name.business"), business ? QStringLiteral("Y") : QStringLiteral("N"));
    v.set(QStringLiteral("tel.alternate"), v.has(QStringLiteral("tel.cell"))
                                               ? v.get(QStringLiteral("tel.cell"))
                                               : v.get(QStringLiteral("tel.other")));
    v.set(QStringLiteral("user.2"), v.has(QStringLiteral("x-kestrum-user2"))
                                        ? v.get(QStringLiteral("x-kestrum-user2"))
                                        : v.get(QStringLiteral("bday")));
    v.set(QStringLiteral("user.3"), v.get(QStringLiteral("x-kestrum-user3")));
    addPreferredAddress(v, business);
}

QByteArray utf8FromUtf16(QByteArrayView bytes) {
    QStringDecoder decoder(QStringDecoder::Utf16); // the byte-order mark says which order
    return QString(decoder.decode(bytes)).toUtf8();
}

bool isUtf16(QByteArrayView bytes) {
    return bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF");
}

} // namespace

VCardReader::VCardReader() = default;

VCardReader::~VCardReader() = default;

bool VCardReader::canRead(const QString& fileName) {
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray head = file.read(1 << 16);
    if (isUtf16(head))
        head = utf8FromUtf16(head);
    return head.toUpper().contains("BEGIN:VCARD");
}

QStringList VCardReader::presetMappings() {
    const QList<QPair<QString, const char*>> lines{
        {Contact::LastName, "NAME.last"},
        {Contact::FirstName, "NAME.first"},
        {Contact::HomePhone, "TEL.home"},
        {Contact::Category, "CATEGORIES"},
        {Contact::ContactField, "NAME.company"},
        {Contact::BusinessPhone, "TEL.work"},
        {Contact::AlternatePhone, "TEL.alternate"},
        {Contact::Fax, "TEL.fax"},
        {Contact::AddressOne, "ADR.street"},
        {Contact::AddressTwo, "ADR.extended"},
        {Contact::City, "ADR.locality"},
        {Contact::State, "ADR.region"},
        {Contact::Zip, "ADR.code"},
        {Contact::Country, "ADR.country"},
        {Contact::Notes, "NOTE"},
        {Contact::EMail, "EMAIL"},
        {Contact::User1, "URL"},
        {Contact::User2, "USER.2"},
        {Contact::User3, "USER.3"},
        {Contact::BusinessFlag, "NAME.business"},
    };
    QStringList out;
    for (const auto& [field, source] : lines)
        out << field + QStringLiteral(" = ") + QLatin1String(source);
    return out;
}

bool VCardReader::open(const ImportSettings& settings) {
    close();
    m_error.clear();
    if (!m_file.open(settings.sourceFileName)) {
        m_error = m_file.errorText();
        return false;
    }
    if (isUtf16(m_file.bytes()))
        m_converted = utf8FromUtf16(m_file.bytes());
    m_text = m_converted.isEmpty() ? m_file.bytes() : QByteArrayView(m_converted);
    m_firstRow = settings.rowFirst;
    m_lastRow = settings.rowLast;
    VCard card;
    if (!VCardParser(m_text).next(card)) {
        m_error =
            QStringLiteral("The file %1 holds no vCard (no BEGIN:VCARD line).").arg(settings.sourceFileName);
        close();
        return false;
    }
    return true;
}

void VCardReader::close() {
    m_parser.reset();
    m_file.close();
    m_converted.clear();
    m_text = QByteArrayView();
    m_haveRow = false;
    m_card = VCard();
    m_values.clear();
}

QStringList VCardReader::columnNames() const {
    return knownNames();
}

void VCardReader::readKeptRow() {
    m_haveRow = false;
    m_values.clear();
    if (!m_parser)
        return;
    while (m_row < m_lastRow && m_parser->next(m_card)) {
        ++m_row;
        if (m_row >= m_firstRow) {
            m_haveRow = true;
            collectValues();
            break;
        }
    }
    m_parserWarnings = m_parser->warnings();
}

void VCardReader::firstRow() {
    m_parser = m_text.isNull() ? nullptr : std::make_unique<VCardParser>(m_text);
    m_row = 0;
    readKeptRow();
}

void VCardReader::nextRow() {
    readKeptRow();
}

void VCardReader::collectValues() {
    CardValues v(m_values);
    const bool v21 = m_card.version == QLatin1String("2.1");
    std::optional<bool> businessKind;
    for (const VCardProperty& p : std::as_const(m_card.properties))
        addProperty(v, p, v21, businessKind);
    addContactNames(v, businessKind);
}

QVariant VCardReader::value(const QString& sourceName) const {
    const QString key = sourceName.trimmed().toLower();
    if (!lowerToName().contains(key))
        return sourceName; // not a name of the source: a constant
    return m_values.value(key);
}

QStringList VCardReader::warnings() const {
    return m_parserWarnings;
}

} // namespace ks
