#include "import/engine/MarkupCodec.h"

#include "common/TextCodec.h"

#include <QStringDecoder>

namespace ks {

namespace {

// Where a declaration may stand: the XML declaration or the HTML head.
constexpr qsizetype kHeadBytes = 4096;

bool isNameByte(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
           c == '_' || c == '.' || c == ':';
}

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The code page an encoding name stands for; 0 for UTF-8 or a name not known here.
int codePageOfName(const QByteArray& name) {
    if (name == "iso-8859-1" || name == "latin1" || name == "iso8859-1" || name == "us-ascii" ||
        name == "ascii")
        return 1252; // browsers read these as Windows-1252, and so do we
    if (name == "macintosh" || name == "x-mac-roman" || name == "mac")
        return 10000;
    for (const char* prefix : {"windows-", "cp", "x-cp", "ibm", "cp-"}) {
        if (!name.startsWith(prefix))
            continue;
        bool ok = false;
        const int number = name.mid(qsizetype(qstrlen(prefix))).toInt(&ok);
        if (ok && CodePage::isKnown(number))
            return number;
    }
    return 0;
}

// Whether `bytes` are valid UTF-8, checked in pieces cut before a byte that starts a character (a
// character never spans two pieces), telling `walked` where each piece ends.
bool isValidUtf8InPieces(QByteArrayView bytes, const std::function<void(const char*)>& walked) {
    constexpr qsizetype kPiece = qsizetype(16) << 20;
    qsizetype at = 0;
    while (at < bytes.size()) {
        qsizetype end = qMin(bytes.size(), at + kPiece);
        while (end < bytes.size() && (static_cast<unsigned char>(bytes.at(end)) & 0xC0) == 0x80)
            ++end;
        if (!isValidUtf8(bytes.sliced(at, end - at)))
            return false;
        at = end;
        if (walked)
            walked(bytes.data() + at);
    }
    return true;
}

} // namespace

QByteArray MarkupCodec::declaredName(QByteArrayView bytes, const char* key) {
    const QByteArray head = bytes.first(qMin(bytes.size(), kHeadBytes)).toByteArray().toLower();
    const qsizetype keyLength = qsizetype(qstrlen(key));
    for (qsizetype at = head.indexOf(key); at >= 0; at = head.indexOf(key, at + 1)) {
        qsizetype i = at + keyLength;
        while (i < head.size() && isBlank(head.at(i)))
            ++i;
        if (i >= head.size() || head.at(i) != '=')
            continue;
        ++i;
        while (i < head.size() && isBlank(head.at(i)))
            ++i;
        if (i < head.size() && (head.at(i) == '"' || head.at(i) == '\''))
            ++i;
        const qsizetype start = i;
        while (i < head.size() && isNameByte(head.at(i)))
            ++i;
        if (i > start)
            return head.mid(start, i - start);
    }
    return QByteArray();
}

MarkupCodec MarkupCodec::detect(QByteArrayView bytes, const char* declarationKey, QByteArray& converted,
                                const std::function<void(const char*)>& walked) {
    MarkupCodec codec;
    const bool utf16le = bytes.startsWith("\xFF\xFE");
    if (utf16le || bytes.startsWith("\xFE\xFF")) {
        QStringDecoder decoder(utf16le ? QStringConverter::Utf16LE : QStringConverter::Utf16BE);
        converted = QString(decoder(bytes.sliced(2))).toUtf8();
        return codec;
    }
    const QByteArray declared = declaredName(bytes, declarationKey);
    const int codePage = codePageOfName(declared);
    if (codePage) {
        codec.m_utf8 = false;
        codec.m_codePage = CodePage(codePage);
        return codec;
    }
    // UTF-8, declared or not, unless the bytes say otherwise.
    const QByteArrayView body = bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
    codec.m_utf8 = isValidUtf8InPieces(body, walked);
    return codec;
}

QString MarkupCodec::decode(QByteArrayView bytes) const {
    return m_utf8 ? QString::fromUtf8(bytes) : m_codePage.decode(bytes);
}

} // namespace ks
