#include "export/engine/ClipboardText.h"

#include "export/engine/ExportError.h"

#include <QDir>

#include <unistd.h>

namespace ks {

ClipboardText::ClipboardText(qsizetype pieceBytes) : m_pieceBytes(pieceBytes) {}

ClipboardText::~ClipboardText() {
    if (m_map)
        m_file->unmap(m_map);
}

QByteArray& ClipboardText::piece() {
    if (m_pieces.isEmpty() || m_pieces.last().size() >= m_pieceBytes) {
        if (!m_pieces.isEmpty())
            spill(0);
        QByteArray next;
        next.reserve(m_pieceBytes + m_pieceBytes / 8); // a whole record fits after the mark
        m_pieces << next;
    }
    return m_pieces.last();
}

// Writes the pieces but the last `keepLast` to the file and drops them.
void ClipboardText::spill(qsizetype keepLast) {
    if (!m_file) {
        m_file =
            std::make_unique<QTemporaryFile>(QDir::temp().filePath(QStringLiteral("kestrum-clip-XXXXXX")));
        if (!m_file->open())
            throw ExportError(QStringLiteral("Can't keep the clipboard text in a temporary file: %1")
                                  .arg(m_file->errorString()));
        ::unlink(QFile::encodeName(m_file->fileName()).constData()); // gone with the last mapping
    }
    while (m_pieces.size() > keepLast) {
        const QByteArray& p = m_pieces.first();
        if (m_file->write(p) != p.size())
            throw ExportError(QStringLiteral("Can't keep the clipboard text in a temporary file: %1")
                                  .arg(m_file->errorString()));
        m_pieces.removeFirst();
    }
}

QByteArray ClipboardText::finish() {
    if (!m_file) {
        qsizetype total = 0;
        for (const QByteArray& p : std::as_const(m_pieces))
            total += p.size();
        if (m_pieces.size() == 1)
            m_joined = m_pieces.takeFirst();
        m_joined.reserve(total);
        for (QByteArray& p : m_pieces) {
            m_joined += p;
            p = QByteArray(); // each piece goes once copied
        }
        m_pieces.clear();
        return m_joined;
    }
    spill(0);
    if (!m_file->flush())
        throw ExportError(QStringLiteral("Can't keep the clipboard text in a temporary file: %1")
                              .arg(m_file->errorString()));
    const qint64 size = m_file->size();
    m_map = m_file->map(0, size);
    if (!m_map)
        throw ExportError(QStringLiteral("Can't keep the clipboard text in a temporary file: %1")
                              .arg(m_file->errorString()));
    return QByteArray::fromRawData(reinterpret_cast<const char*>(m_map), qsizetype(size));
}

} // namespace ks
