#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <sqlite3.h>

namespace ks {

// A statement prepared for one use: finalized when the guard goes.
class FinalizingStatement {
public:
    explicit FinalizingStatement(sqlite3_stmt* statement) : handle(statement) {}
    ~FinalizingStatement() { sqlite3_finalize(handle); }
    FinalizingStatement(const FinalizingStatement&) = delete;
    FinalizingStatement& operator=(const FinalizingStatement&) = delete;

    sqlite3_stmt* const handle;
};

// A statement kept prepared by the table: reset and unbound when the guard goes.
class ResettingStatement {
public:
    explicit ResettingStatement(sqlite3_stmt* statement) : handle(statement) {}
    ~ResettingStatement() {
        sqlite3_reset(handle);
        sqlite3_clear_bindings(handle);
    }
    ResettingStatement(const ResettingStatement&) = delete;
    ResettingStatement& operator=(const ResettingStatement&) = delete;

    sqlite3_stmt* const handle;
};

// Binds a value to parameter `pos`: null, integer, real, or text as UTF-8.
void bindValue(sqlite3_stmt* st, int pos, const QVariant& v, QByteArray* keep = nullptr);
// A column of the current row as SQLite holds it: null, integer, real or text.
QVariant columnValue(sqlite3_stmt* st, int col);
// A column of the current row as text (empty for null).
inline QString columnText(sqlite3_stmt* st, int col) {
    const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(st, col)); // before the byte count
    return QString::fromUtf8(text, sqlite3_column_bytes(st, col));
}

} // namespace ks
