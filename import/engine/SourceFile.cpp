/*
 * Gives a reader the bytes of one file: open() checks the path, maps the whole file read-only when
 * it has bytes and the map succeeds, else reads it into m_data, and m_bytes views either until
 * close(). releaseBefore() hands mapped pages a forward reader has passed back to the system,
 * m_released marking how far; companion() finds a same-named file with another extension beside
 * it.
 */
#include "import/engine/SourceFile.h"

#include <QDir>
#include <QFileInfo>

#include <sys/mman.h>
#include <unistd.h>

namespace ks {

SourceFile::~SourceFile() {
    close();
}

bool SourceFile::open(const QString& fileName) {
    // Reopening first drops the previous map or buffer, so one object can serve file after file.
    close();
    m_error.clear();
    const QFileInfo info(fileName);
    if (!info.exists()) {
        m_error = QStringLiteral("The file %1 doesn't exist.").arg(fileName);
        return false;
    }
    if (!info.isFile()) {
        m_error = QStringLiteral("%1 is not a file.").arg(fileName);
        return false;
    }
    m_file.setFileName(fileName);
    if (!m_file.open(QIODevice::ReadOnly)) {
        m_error = QStringLiteral("Can't open the file %1: %2").arg(fileName, m_file.errorString());
        return false;
    }
    const qint64 size = m_file.size();
    if (size > 0)
        m_map = m_file.map(0, size);
    if (m_map) {
        m_bytes = QByteArrayView(m_map, size);
    } else {
        m_data = m_file.readAll();
        if (m_file.error() != QFileDevice::NoError) {
            m_error = QStringLiteral("Can't read the file %1: %2").arg(fileName, m_file.errorString());
            // close() leaves m_error alone, so the reason set above survives the cleanup.
            close();
            return false;
        }
        m_bytes = m_data;
    }
    m_open = true;
    return true;
}

void SourceFile::releaseBefore(const char* position, qint64 step) {
    if (!m_map)
        return;
    const quintptr at = reinterpret_cast<quintptr>(position);
    const quintptr base = reinterpret_cast<quintptr>(m_map);
    if (at < base || at - base > quintptr(m_bytes.size()))
        return; // not a place in the mapped file (a converted copy, say)
    const qint64 offset = qint64(at - base);
    if (offset < m_released)
        m_released = 0; // read again from the start
    // With the default step of 64 MiB and 4096-byte pages, a reader at offset 70 MiB with nothing
    // released drops the pages up to 70 MiB and sets m_released there; the next call waits until
    // the offset reaches 134 MiB.
    if (offset - m_released < step)
        return;
    const qint64 page = sysconf(_SC_PAGESIZE);
    const qint64 end = offset / page * page;
    // The mapping is read-only, so dropping its pages loses nothing; a failure only keeps them.
    if (end > m_released)
        madvise(m_map + m_released, size_t(end - m_released), MADV_DONTNEED);
    m_released = end;
}

void SourceFile::close() {
    if (m_map)
        m_file.unmap(m_map);
    m_map = nullptr;
    m_released = 0;
    m_file.close();
    m_data.clear();
    m_bytes = QByteArrayView();
    m_open = false;
}

QString SourceFile::companion(const QString& fileName, const QString& suffix) {
    const QFileInfo info(fileName);
    const QString base = info.completeBaseName();
    const QDir dir = info.absoluteDir();
    const QString exact = dir.filePath(base + QLatin1Char('.') + suffix);
    // The exact name is tried first, so the directory is listed only when it isn't there.
    if (QFileInfo(exact).isFile())
        return exact;
    // Tables copied from other systems mix cases (CUSTOMER.DB beside customer.mb).
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(base + QLatin1Char('.') + suffix, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

} // namespace ks
