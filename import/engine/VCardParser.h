#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace ks {

// One content line of a card: its name without the group ("item1.TEL" is TEL), its types (TYPE=
// lists and the bare parameters of version 2.1, lower case) and its value as text: quoted-printable
// and the character set resolved, backslash escapes still in it (structured values split on them).
struct VCardProperty {
    QByteArray name; // upper case
    QStringList types;
    QString value;
};

// One card as read: its version, properties and, when it can't be imported, why.
struct VCard {
    QString version;
    QList<VCardProperty> properties;
    qint64 firstLine = 0; // where BEGIN:VCARD stands, from 1
    QString error;
};

// Walks the cards of a vCard file (versions 2.1, 3.0 and 4.0) one at a time: lines ended by CR LF,
// LF or CR, folded lines joined, quoted-printable soft breaks joined. Binary properties (photos,
// sounds, keys) are passed over without being decoded. Damaged cards come back with an error so the
// import counts them; nothing in the text makes it fail.
class VCardParser {
public:
    // `text` must outlive the parser; a leading UTF-8 byte-order mark is skipped.
    explicit VCardParser(QByteArrayView text);

    // The next card; false at the end of the text.
    bool next(VCard& card);
    // Things worth telling about the cards read so far (each said once).
    const QStringList& warnings() const { return m_warnings; }

    // Backslash escapes of a single value resolved; line breaks become CR LF.
    static QString unescape(QStringView text, bool version21);
    // A structured value (N, ADR) or a list (CATEGORIES) cut at the unescaped separators, each
    // piece unescaped.
    static QStringList split(QStringView text, QChar separator, bool version21);

private:
    bool nextLine(QByteArray& line);
    bool readPhysical(QByteArrayView& line);
    void parseProperty(const QByteArray& line, VCard& card);
    QString decodeValue(QByteArrayView raw, const QByteArray& charset, bool quotedPrintable);
    void warn(const QString& text);

    QByteArrayView m_text;
    qsizetype m_pos = 0;
    qint64 m_lineNumber = 0;
    qint64 m_logicalStart = 0;
    bool m_havePending = false;
    QByteArrayView m_pending; // a physical line read ahead
    bool m_version21 = false;
    bool m_beginSeen = false; // a BEGIN:VCARD that cut off the card before it was read
    qint64 m_beginLine = 0;
    QStringList m_warnings;
};

} // namespace ks
