#include "common/AtomicFile.h"

#include <QFileInfo>
#include <QRandomGenerator>
#include <QSaveFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace ks {

bool writeFileAtomically(const QString& path, const QByteArray& bytes) {
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    if (file.write(bytes) != bytes.size()) {
        file.cancelWriting();
        return false;
    }
    return file.commit();
}

AtomicFile::AtomicFile(const QString& path) : m_path(QFileInfo(path).absoluteFilePath()) {
    // A link is followed: the file it points to is replaced, the link stays.
    const QFileInfo info(m_path);
    if (info.isSymLink() && !info.symLinkTarget().isEmpty())
        m_path = info.symLinkTarget();
}

AtomicFile::~AtomicFile() {
    discard();
}

bool AtomicFile::open() {
    const QFileInfo target(m_path);
    if (target.exists() && !target.isFile()) {
        // A device or a pipe is written in place: there is nothing beside it to rename over it.
        m_direct = true;
        m_temp.setFileName(m_path);
        if (m_temp.open(QIODevice::ReadWrite | QIODevice::Truncate | QIODevice::Unbuffered))
            return true;
        m_error = m_temp.errorString();
        m_temp.setFileName(QString());
        return false;
    }
    // A fresh name each try: a leftover of a killed run is never reused or truncated.
    for (int attempt = 0; attempt < 16; ++attempt) {
        const QString suffix = QString::number(QRandomGenerator::global()->generate() & 0xffffff, 36);
        m_temp.setFileName(m_path + QStringLiteral(".") + suffix + QStringLiteral(".part"));
        // Unbuffered: a full disk must show at the write that hits it.
        if (m_temp.open(QIODevice::ReadWrite | QIODevice::NewOnly | QIODevice::Unbuffered)) {
            if (QFileInfo::exists(m_path))
                m_temp.setPermissions(QFile::permissions(m_path));
            return true;
        }
        if (m_temp.error() != QFileDevice::OpenError || !QFileInfo::exists(m_temp.fileName()))
            break;
    }
    m_error = m_temp.errorString();
    m_temp.setFileName(QString()); // never remove a file this object did not create
    return false;
}

bool AtomicFile::commit() {
    if (!m_temp.isOpen()) {
        m_error = QStringLiteral("the file is not open");
        return false;
    }
    if (m_direct) {
        const bool flushed = m_temp.flush();
        m_error = m_temp.errorString();
        m_temp.close();
        m_temp.setFileName(QString());
        return flushed;
    }
    if (!m_temp.flush() || ::fsync(m_temp.handle()) != 0) {
        m_error = m_temp.errorString().isEmpty() ? QString::fromLocal8Bit(std::strerror(errno))
                                                 : m_temp.errorString();
        discard();
        return false;
    }
    m_temp.close();
    if (std::rename(QFile::encodeName(m_temp.fileName()).constData(),
                    QFile::encodeName(m_path).constData()) != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(errno));
        discard();
        return false;
    }
    m_temp.setFileName(QString());
    return true;
}

void AtomicFile::discard() {
    if (m_temp.fileName().isEmpty())
        return;
    m_temp.close();
    if (!m_direct)
        QFile::remove(m_temp.fileName());
    m_temp.setFileName(QString());
}

} // namespace ks
