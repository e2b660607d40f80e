#pragma once

namespace ks {

struct CodePageTable {
    int number;
    char16_t high[128];
};

extern const CodePageTable kCodePageTables[];
extern const int kCodePageTableCount;

} // namespace ks
