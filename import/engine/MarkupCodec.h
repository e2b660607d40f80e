#pragma once

#include "import/engine/CodePage.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace ks {

// How the bytes of an HTML or XML file become text: UTF-8 unless the file declares another
// encoding, and Windows-1252 when the bytes are not valid UTF-8, as text files are read. Markup is
// cut into rows and cells on the bytes (its structure is ASCII in every encoding read here), and
// only the pieces a value needs are decoded.
class MarkupCodec {
public:
    // `declarationKey` is the word before the encoding's name: "charset" in HTML, "encoding" in
    // XML. UTF-16 files are converted to UTF-8 into `converted`, which then holds the bytes to cut.
    // The whole file is checked, a piece at a time; `walked` hears how far the check has come, so
    // that the pages of a large mapped file can go back to the system behind it.
    static MarkupCodec detect(QByteArrayView bytes, const char* declarationKey, QByteArray& converted,
                              const std::function<void(const char*)>& walked = {});

    QString decode(QByteArrayView bytes) const;
    bool isUtf8() const { return m_utf8; }

    // The name declared with `key` in the first bytes of the file, lower-cased; empty when none.
    static QByteArray declaredName(QByteArrayView bytes, const char* key);

private:
    bool m_utf8 = true;
    CodePage m_codePage;
};

} // namespace ks
