#include "export/engine/VCardWriter.h"

#include "common/IniFile.h"
#include "export/engine/ExportOutput.h"
#include "store/ContactSchema.h"
#include "store/engine/Dataset.h"

namespace ks {

namespace {

const QString kSection = QStringLiteral("vCard");
const QString kVersionKey = QStringLiteral("Version");
constexpr qsizetype kMaxOctets = 75;

bool isContinuationByte(char c) {
    return (uchar(c) & 0xC0) == 0x80;
}

} // namespace

// The contact fields a card is made of, as indexes into the dataset (-1: not exported).
struct VCardWriter::Fields {
    int last, first, homePhone, category, contact, workPhone, altPhone, fax, addressOne, addressTwo, city,
        state, zip, country, notes, email, user1, user2, user3, flag;
};

const ExportWriterDescriptor& VCardWriter::descriptor() const {
    static const ExportWriterDescriptor d{
        .kindNumber = ExportKindNumber::VCard,
        .name = QStringLiteral("vcard"),
        .filter = QStringLiteral("vCard files (*.vcf)|*.vcf"),
        .extension = QStringLiteral("vcf"),
        .takesCaptions = false,
        .takesHeaderFooter = false,
        .optionsPage = ExportOptionsPage::VCard,
    };
    return d;
}

void VCardWriter::saveOptions(IniFile& ini) const {
    ini.writeString(kSection, kVersionKey,
                    m_version == Version::V40 ? QStringLiteral("4.0") : QStringLiteral("3.0"));
}

void VCardWriter::loadOptions(const IniFile& ini) {
    const QString v = ini.readString(kSection, kVersionKey).trimmed();
    if (v == QLatin1String("4.0"))
        m_version = Version::V40;
    else if (v == QLatin1String("3.0"))
        m_version = Version::V30;
}

QString VCardWriter::escaped(const QString& text) {
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\\') || c == QLatin1Char(',') || c == QLatin1Char(';')) {
            out += QLatin1Char('\\');
            out += c;
        } else if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i; // CR LF is one line break
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

QByteArray VCardWriter::folded(const QString& line) {
    const QByteArray bytes = line.toUtf8();
    QByteArray out;
    out.reserve(bytes.size() + bytes.size() / 36 + 4);
    qsizetype pos = 0;
    bool first = true;
    do {
        // Continuation lines spend one octet on their leading blank.
        const qsizetype room = first ? kMaxOctets : kMaxOctets - 1;
        qsizetype end = qMin(bytes.size(), pos + room);
        while (end < bytes.size() && end > pos && isContinuationByte(bytes.at(end)))
            --end;
        if (!first)
            out += ' ';
        out += bytes.mid(pos, end - pos);
        out += "\r\n";
        pos = end;
        first = false;
    } while (pos < bytes.size());
    return out;
}

QByteArray VCardWriter::card(const Fields& f) {
    const bool v4 = m_version == Version::V40;
    auto text = [this](int field) { return field < 0 ? QString() : exportText(field); };
    auto type = [v4](const char* name) {
        return v4 ? QStringLiteral(";VALUE=text;TYPE=") + QLatin1String(name)
                  : QStringLiteral(";TYPE=") + QLatin1String(name).toString().toUpper();
    };
    const QString last = text(f.last), first = text(f.first), contact = text(f.contact);
    const bool business = text(f.flag).trimmed().compare(QLatin1String("Y"), Qt::CaseInsensitive) == 0;
    QByteArray out = "BEGIN:VCARD\r\n";
    out += v4 ? "VERSION:4.0\r\n" : "VERSION:3.0\r\n";
    auto line = [&out](const QString& name, const QString& value) {
        if (!value.isEmpty())
            out += folded(name + QLatin1Char(':') + value);
    };
    if (business) {
        out += folded(QStringLiteral("N:;") + escaped(first) + QStringLiteral(";;;"));
        out += folded(QStringLiteral("FN:") + escaped(last));
        line(QStringLiteral("ORG"), escaped(last));
        out += v4 ? "KIND:org\r\n" : "X-ABShowAs:COMPANY\r\n";
        line(QStringLiteral("X-KESTRUM-CONTACT2"), escaped(contact));
    } else {
        out += folded(QStringLiteral("N:") + escaped(last) + QLatin1Char(';') + escaped(first) +
                      QStringLiteral(";;;"));
        out += folded(QStringLiteral("FN:") +
                      escaped(QStringList{first, last}.join(QLatin1Char(' ')).trimmed()));
        line(QStringLiteral("ORG"), escaped(contact));
        // Without a name, a card with an ORG would read as a business: say it is a person.
        if (last.isEmpty() && first.isEmpty() && !contact.isEmpty())
            out += v4 ? "KIND:individual\r\n" : "X-ABShowAs:PERSON\r\n";
    }
    line(QStringLiteral("TEL") + type("home"), escaped(text(f.homePhone)));
    line(QStringLiteral("TEL") + type("work"), escaped(text(f.workPhone)));
    line(QStringLiteral("TEL") + type("cell"), escaped(text(f.altPhone)));
    line(QStringLiteral("TEL") + type("fax"), escaped(text(f.fax)));
    const QStringList address{QString(),     text(f.addressTwo), text(f.addressOne), text(f.city),
                              text(f.state), text(f.zip),        text(f.country)};
    if (!address.join(QString()).isEmpty()) {
        QStringList parts;
        for (const QString& p : address)
            parts << escaped(p);
        out += folded(QStringLiteral("ADR") +
                      type(business ? "work" : "home").remove(QStringLiteral(";VALUE=text")) +
                      QLatin1Char(':') + parts.join(QLatin1Char(';')));
    }
    line(v4 ? QStringLiteral("EMAIL") : QStringLiteral("EMAIL;TYPE=INTERNET"), escaped(text(f.email)));
    line(QStringLiteral("URL"), escaped(text(f.user1)));
    line(QStringLiteral("NOTE"), escaped(text(f.notes)));
    line(QStringLiteral("CATEGORIES"), escaped(text(f.category)));
    line(QStringLiteral("X-KESTRUM-USER2"), escaped(text(f.user2)));
    line(QStringLiteral("X-KESTRUM-USER3"), escaped(text(f.user3)));
    out += "END:VCARD\r\n";
    return out;
}

bool VCardWriter::writeData(ExportOutput& out) {
    Dataset& ds = *dataset();
    auto index = [&](const QString& name) {
        const int i = ds.fieldIndex(name);
        return i >= 0 && isFieldExported(i) ? i : -1;
    };
    using namespace Contact;
    const Fields f{index(LastName),     index(FirstName),     index(HomePhone),      index(Category),
                   index(ContactField), index(BusinessPhone), index(AlternatePhone), index(Fax),
                   index(AddressOne),   index(AddressTwo),    index(City),           index(State),
                   index(Zip),          index(Country),       index(Notes),          index(EMail),
                   index(User1),        index(User2),         index(User3),          index(BusinessFlag)};
    ds.first();
    return exportRecords(out, [&] { out.writeBytes(card(f)); });
}

} // namespace ks
