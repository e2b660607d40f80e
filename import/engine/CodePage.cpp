#include "import/engine/CodePage.h"

#include "import/engine/CodePageTables.h"

namespace ks {

namespace {

const CodePageTable* findTable(int number) {
    for (int i = 0; i < kCodePageTableCount; ++i)
        if (kCodePageTables[i].number == number)
            return &kCodePageTables[i];
    return nullptr;
}

} // namespace

CodePage::CodePage(int number) {
    const CodePageTable* table = findTable(number);
    if (!table) {
        number = 1252;
        table = findTable(number);
    }
    m_number = number;
    m_high = table->high;
}

bool CodePage::isKnown(int number) {
    return findTable(number) != nullptr;
}

int CodePage::ofDBaseLanguageDriver(unsigned char driver) {
    // The language-driver ids dBase, FoxPro and their successors write at byte 29.
    struct Driver {
        unsigned char id;
        int codePage;
    };
    static const Driver drivers[] = {
        {0x01, 437},  {0x02, 850},   {0x03, 1252},  {0x04, 10000}, {0x08, 865},  {0x09, 437},  {0x0A, 850},
        {0x0B, 437},  {0x0D, 437},   {0x0E, 850},   {0x0F, 437},   {0x10, 850},  {0x11, 437},  {0x12, 850},
        {0x13, 932},  {0x14, 850},   {0x15, 437},   {0x16, 850},   {0x17, 865},  {0x18, 437},  {0x19, 437},
        {0x1A, 850},  {0x1B, 437},   {0x1C, 863},   {0x1D, 850},   {0x1F, 852},  {0x22, 852},  {0x23, 852},
        {0x24, 860},  {0x25, 850},   {0x26, 866},   {0x37, 850},   {0x40, 852},  {0x4D, 936},  {0x4E, 949},
        {0x4F, 950},  {0x50, 874},   {0x57, 1252},  {0x58, 1252},  {0x59, 1252}, {0x64, 852},  {0x65, 866},
        {0x66, 865},  {0x67, 861},   {0x6A, 737},   {0x6B, 857},   {0x6C, 863},  {0x78, 950},  {0x79, 949},
        {0x7A, 936},  {0x7B, 932},   {0x7C, 874},   {0x7D, 1255},  {0x7E, 1256}, {0x86, 737},  {0x87, 852},
        {0x88, 857},  {0x96, 10007}, {0x97, 10029}, {0x98, 10006}, {0xC8, 1250}, {0xC9, 1251}, {0xCA, 1254},
        {0xCB, 1253}, {0xCC, 1257},
    };
    for (const Driver& d : drivers)
        if (d.id == driver)
            return d.codePage;
    return 0;
}

QString CodePage::decode(QByteArrayView bytes) const {
    QString out(bytes.size(), Qt::Uninitialized);
    char16_t* p = reinterpret_cast<char16_t*>(out.data());
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        p[i] = b < 0x80 ? char16_t(b) : m_high[b - 0x80];
    }
    return out;
}

} // namespace ks
