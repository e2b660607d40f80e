#pragma once

#include <QByteArrayView>
#include <QString>

namespace ks {

// The 8-bit character sets of old table files: the DOS code pages, the Windows ones and the
// Macintosh one, by their number (437, 850, 1252, 10000, ...). Tables name theirs in the header.
class CodePage {
public:
    // Unknown numbers read as Windows-1252, the set such files were most often written in.
    explicit CodePage(int number = 1252);

    static bool isKnown(int number);
    // The code page a dBase language-driver byte stands for; 0 when the byte names none.
    static int ofDBaseLanguageDriver(unsigned char driver);

    int number() const { return m_number; }
    QString decode(QByteArrayView bytes) const;

private:
    int m_number;
    const char16_t* m_high = nullptr; // the characters of bytes 0x80 to 0xFF
};

} // namespace ks
