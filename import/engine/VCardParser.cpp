#include "import/engine/VCardParser.h"

#include "common/TextCodec.h"

#include <QStringDecoder>

namespace ks {

namespace {

bool isFoldSpace(char c) {
    return c == ' ' || c == '\t';
}

QByteArrayView trimmedView(QByteArrayView v) {
    while (!v.isEmpty() && (v.front() == ' ' || v.front() == '\t'))
        v = v.sliced(1);
    while (!v.isEmpty() && (v.back() == ' ' || v.back() == '\t'))
        v.chop(1);
    return v;
}

bool sameUpper(QByteArrayView line, const char* upper) {
    return trimmedView(line).compare(QByteArrayView(upper), Qt::CaseInsensitive) == 0;
}

// The first `what` outside double quotes, from `from`; -1 when none.
qsizetype findUnquoted(QByteArrayView text, char what, qsizetype from = 0) {
    bool quoted = false;
    for (qsizetype i = from; i < text.size(); ++i) {
        if (text[i] == '"')
            quoted = !quoted;
        else if (text[i] == what && !quoted)
            return i;
    }
    return -1;
}

int hexDigit(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

// Quoted-printable: "=XX" is a byte; a "=" that starts no such pair stays as it is.
QByteArray decodeQuotedPrintable(QByteArrayView raw, bool& damaged) {
    QByteArray out;
    out.reserve(raw.size());
    for (qsizetype i = 0; i < raw.size(); ++i) {
        const char c = raw[i];
        if (c != '=') {
            out.append(c);
            continue;
        }
        const int high = i + 1 < raw.size() ? hexDigit(raw[i + 1]) : -1;
        const int low = i + 2 < raw.size() ? hexDigit(raw[i + 2]) : -1;
        if (high >= 0 && low >= 0) {
            out.append(char(high * 16 + low));
            i += 2;
        } else if (i + 1 < raw.size()) {
            damaged = true;
            out.append(c);
        } // a "=" ending the value is a soft break with nothing after it
    }
    return out;
}

bool isBinaryProperty(QByteArrayView name) {
    return name == "PHOTO" || name == "LOGO" || name == "SOUND" || name == "KEY";
}

} // namespace

VCardParser::VCardParser(QByteArrayView text) : m_text(text) {
    if (m_text.startsWith("\xEF\xBB\xBF"))
        m_pos = 3;
}

bool VCardParser::readPhysical(QByteArrayView& line) {
    if (m_havePending) {
        m_havePending = false;
        line = m_pending;
        return true;
    }
    if (m_pos >= m_text.size())
        return false;
    qsizetype end = m_pos;
    while (end < m_text.size() && m_text[end] != '\r' && m_text[end] != '\n')
        ++end;
    line = m_text.sliced(m_pos, end - m_pos);
    if (end < m_text.size() && m_text[end] == '\r')
        ++end;
    if (end < m_text.size() && m_text[end] == '\n')
        ++end;
    m_pos = end;
    ++m_lineNumber;
    return true;
}

// One logical line: folded continuations (a line starting with a blank) and the soft breaks of
// quoted-printable values (a line ending with "=") joined. Version 2.1 keeps the folding blank,
// later versions drop it.
bool VCardParser::nextLine(QByteArray& line) {
    QByteArrayView first;
    if (!readPhysical(first))
        return false;
    m_logicalStart = m_lineNumber;
    line = first.toByteArray();
    const qsizetype colon = findUnquoted(first, ':');
    const bool quotedPrintable =
        colon > 0 && first.first(colon).toByteArray().toUpper().contains("QUOTED-PRINTABLE");
    QByteArrayView next;
    while (readPhysical(next)) {
        if (quotedPrintable && line.endsWith('=')) {
            line.chop(1);
            line.append(next);
        } else if (!next.isEmpty() && isFoldSpace(next.front())) {
            line.append(m_version21 ? next : next.sliced(1));
        } else {
            m_pending = next;
            m_havePending = true;
            break;
        }
    }
    return true;
}

bool VCardParser::next(VCard& card) {
    card = VCard();
    QByteArray line;
    if (!m_beginSeen) {
        do {
            if (!nextLine(line))
                return false;
        } while (!sameUpper(line, "BEGIN:VCARD"));
        m_beginLine = m_logicalStart;
    }
    m_beginSeen = false;
    m_version21 = false;
    card.firstLine = m_beginLine;
    for (;;) {
        if (!nextLine(line)) {
            card.error =
                QStringLiteral("The card that begins on line %1 has no END:VCARD.").arg(card.firstLine);
            return true;
        }
        if (sameUpper(line, "END:VCARD"))
            break;
        if (sameUpper(line, "BEGIN:VCARD")) {
            // The next card begins here; this one is cut off.
            m_beginSeen = true;
            m_beginLine = m_logicalStart;
            card.error =
                QStringLiteral("The card that begins on line %1 has no END:VCARD.").arg(card.firstLine);
            return true;
        }
        parseProperty(line, card);
    }
    if (!card.version.isEmpty() && card.version != QLatin1String("2.1") &&
        card.version != QLatin1String("3.0") && card.version != QLatin1String("4.0"))
        card.error =
            QStringLiteral("The card that begins on line %1 is of vCard version %2; versions 2.1, 3.0 "
                           "and 4.0 are read.")
                .arg(card.firstLine)
                .arg(card.version.left(20));
    return true;
}

void VCardParser::parseProperty(const QByteArray& line, VCard& card) {
    const qsizetype colon = findUnquoted(line, ':');
    if (colon <= 0) {
        if (!trimmedView(line).isEmpty())
            warn(QStringLiteral("Lines without a property (first on line %1) were passed over.")
                     .arg(m_logicalStart));
        return;
    }
    const QByteArrayView head(line.constData(), colon);
    qsizetype semicolon = findUnquoted(head, ';');
    QByteArray name =
        trimmedView(head.first(semicolon < 0 ? head.size() : semicolon)).toByteArray().toUpper();
    name = name.mid(name.lastIndexOf('.') + 1); // "item1.TEL": the group says nothing we keep
    VCardProperty p;
    QByteArray charset;
    bool quotedPrintable = false;
    bool binary = isBinaryProperty(name);
    while (semicolon >= 0) {
        const qsizetype end = findUnquoted(head, ';', semicolon + 1);
        const QByteArrayView param =
            head.sliced(semicolon + 1, (end < 0 ? head.size() : end) - semicolon - 1);
        semicolon = end;
        const qsizetype eq = param.indexOf('=');
        const QByteArray key = trimmedView(eq < 0 ? param : param.first(eq)).toByteArray().toUpper();
        QByteArray value = eq < 0 ? key : trimmedView(param.sliced(eq + 1)).toByteArray();
        value.replace('"', QByteArray());
        const QByteArray upper = value.toUpper();
        if (upper == "QUOTED-PRINTABLE")
            quotedPrintable = true;
        else if (upper == "BASE64" || upper == "B")
            binary = true;
        else if (key == "CHARSET")
            charset = value;
        else if (key == "TYPE" || eq < 0)
            for (const QByteArray& t : value.split(','))
                if (!t.trimmed().isEmpty())
                    p.types << QString::fromLatin1(t.trimmed().toLower());
    }
    if (binary)
        return; // photos and the like: nothing a contact keeps
    p.name = name;
    p.value = decodeValue(QByteArrayView(line).sliced(colon + 1), charset, quotedPrintable);
    if (name == "VERSION") {
        card.version = p.value.trimmed();
        m_version21 = card.version == QLatin1String("2.1");
    }
    card.properties << p;
}

QString VCardParser::decodeValue(QByteArrayView raw, const QByteArray& charset, bool quotedPrintable) {
    QByteArray bytes;
    if (quotedPrintable) {
        bool damaged = false;
        bytes = decodeQuotedPrintable(raw, damaged);
        if (damaged)
            warn(QStringLiteral(
                     "Values with invalid quoted-printable (first on line %1) were read as written.")
                     .arg(m_logicalStart));
    } else {
        bytes = raw.toByteArray();
    }
    if (charset.compare("WINDOWS-1252", Qt::CaseInsensitive) == 0 ||
        charset.compare("CP1252", Qt::CaseInsensitive) == 0)
        return decodeWindows1252(bytes);
    if (!charset.isEmpty() && charset.compare("UTF-8", Qt::CaseInsensitive) != 0) {
        QStringDecoder decoder(charset.constData());
        if (decoder.isValid()) {
            QString text = decoder.decode(bytes);
            if (!decoder.hasError())
                return text;
        }
        warn(QStringLiteral(
                 "Values in the unknown character set %1 (first on line %2) were read as Windows-1252.")
                 .arg(QString::fromLatin1(charset.left(40)))
                 .arg(m_logicalStart));
        return decodeWindows1252(bytes);
    }
    if (isValidUtf8(bytes))
        return QString::fromUtf8(bytes);
    warn(QStringLiteral("Values that are not UTF-8 (first on line %1) were read as Windows-1252.")
             .arg(m_logicalStart));
    return decodeWindows1252(bytes);
}

void VCardParser::warn(const QString& text) {
    // Each kind once: the text up to its line number.
    const QString kind = text.left(text.indexOf(QLatin1String("line")));
    for (const QString& w : std::as_const(m_warnings))
        if (w.startsWith(kind))
            return;
    m_warnings << text;
}

QString VCardParser::unescape(QStringView text, bool version21) {
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            // Line breaks a quoted-printable value carried, as the program stores them.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QLatin1String("\r\n");
            continue;
        }
        if (c != QLatin1Char('\\') || i + 1 >= text.size()) {
            out += c;
            continue;
        }
        const QChar e = text[i + 1];
        if (version21) {
            // 2.1 escapes only the separator; other backslashes are text (a path, say).
            if (e != QLatin1Char(';'))
                out += c;
            continue;
        }
        ++i;
        if (e == QLatin1Char('n') || e == QLatin1Char('N'))
            out += QLatin1String("\r\n");
        else if (e == QLatin1Char('\\') || e == QLatin1Char(',') || e == QLatin1Char(';') ||
                 e == QLatin1Char(':'))
            out += e;
        else {
            out += c; // not an escape: kept as written
            out += e;
        }
    }
    return out;
}

QStringList VCardParser::split(QStringView text, QChar separator, bool version21) {
    QStringList out;
    qsizetype start = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\'))
            ++i;
        else if (text[i] == separator) {
            out << unescape(text.sliced(start, i - start), version21);
            start = i + 1;
        }
    }
    out << unescape(text.sliced(qMin(start, text.size())), version21);
    return out;
}

} // namespace ks
