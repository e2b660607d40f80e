#include "import/engine/SourceFile.h"

#include <QDir>
#include <QFileInfo>

namespace ks {

SourceFile::~SourceFile() {
    close();
}

bool SourceFile::open(const QString& fileName) {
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
            close();
            return false;
        }
        m_bytes = m_data;
    }
    m_open = true;
    return true;
}

void SourceFile::close() {
    if (m_map)
        m_file.unmap(m_map);
    m_map = nullptr;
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
    if (QFileInfo(exact).isFile())
        return exact;
    // Tables copied from other systems mix cases (CUSTOMER.DB beside customer.mb).
    for (const QString& entry : dir.entryList(QDir::Files))
        if (entry.compare(base + QLatin1Char('.') + suffix, Qt::CaseInsensitive) == 0)
            return dir.filePath(entry);
    return QString();
}

} // namespace ks
