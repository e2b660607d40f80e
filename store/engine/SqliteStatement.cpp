#include "store/engine/SqliteStatement.h"

#include <QStringEncoder>

namespace ks {

// Text is bound as UTF-8. With `keep`, the bytes stay there and SQLite reads them in place: the
// buffer must outlive the statement's next step (callers reuse one buffer per parameter).
void bindValue(sqlite3_stmt* st, int pos, const QVariant& v, QByteArray* keep) {
    if (!v.isValid() || v.isNull()) {
        sqlite3_bind_null(st, pos);
        return;
    }
    switch (v.typeId()) {
    case QMetaType::Bool:
        sqlite3_bind_int(st, pos, v.toBool() ? 1 : 0);
        break;
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        sqlite3_bind_int64(st, pos, v.toLongLong());
        break;
    case QMetaType::Double:
        sqlite3_bind_double(st, pos, v.toDouble());
        break;
    case QMetaType::QString: {
        static thread_local QByteArray scratch;
        QByteArray& buffer = keep ? *keep : scratch;
        const QString& text = *static_cast<const QString*>(v.constData());
        // Plain ASCII, the usual case, byte for byte; anything else through the encoder.
        buffer.resize(text.size() * 3);
        char* out = buffer.data();
        const QChar* in = text.constData();
        qsizetype n = 0;
        while (n < text.size() && in[n].unicode() < 0x80) {
            out[n] = char(in[n].unicode());
            ++n;
        }
        if (n < text.size()) {
            QStringEncoder utf8(QStringEncoder::Utf8);
            n = utf8.appendToBuffer(out, text) - out;
        }
        sqlite3_bind_text(st, pos, out, static_cast<int>(n), keep ? SQLITE_STATIC : SQLITE_TRANSIENT);
        break;
    }
    default: {
        const QByteArray b = v.toString().toUtf8();
        sqlite3_bind_text(st, pos, b.constData(), static_cast<int>(b.size()), SQLITE_TRANSIENT);
    }
    }
}

QVariant columnValue(sqlite3_stmt* st, int col) {
    switch (sqlite3_column_type(st, col)) {
    case SQLITE_NULL:
        return QVariant();
    case SQLITE_INTEGER:
        return QVariant(static_cast<qint64>(sqlite3_column_int64(st, col)));
    case SQLITE_FLOAT:
        return QVariant(sqlite3_column_double(st, col));
    default:
        return QVariant(QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, col)),
                                          sqlite3_column_bytes(st, col)));
    }
}

} // namespace ks
