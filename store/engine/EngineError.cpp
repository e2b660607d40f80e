#include "store/engine/EngineError.h"

namespace ks {

EngineError::EngineError(int code, const QString& message)
    : m_code(code),
      m_message(message.startsWith(QString::number(code)) ? message
                                                          : QStringLiteral("%1: %2").arg(code).arg(message)),
      m_utf8(m_message.toUtf8()) {}

bool EngineError::storeFailure() const noexcept {
    switch (m_code) {
    case EngineCode::DiskFull:
    case EngineCode::TableLocked:
    case EngineCode::ReadOnly:
    case EngineCode::IoError:
    case EngineCode::NotATable:
    case EngineCode::FileNotFound:
    case EngineCode::CursorClosed:
        return true;
    default:
        return false;
    }
}

} // namespace ks
