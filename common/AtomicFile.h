#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

namespace ks {

// Writes the whole file to a temporary file beside it and renames that over the old one, so a
// crash never leaves half a file. False when the file could not be written; the old one stays.
bool writeFileAtomically(const QString& path, const QByteArray& bytes);

// A file written in steps that replaces its target only when it is complete: the data goes to a
// new file beside the target (open for reading too, so a writer can go back and patch it), and
// commit() renames that over the target. Until then, and whenever a write, the commit, a kill or
// a full disk fails the run, the old file stays as it was and no partial file has its name.
// Devices and pipes (/dev/stdout) are written in place.
class AtomicFile {
public:
    explicit AtomicFile(const QString& path);
    ~AtomicFile(); // discards the temporary file unless committed
    AtomicFile(const AtomicFile&) = delete;
    AtomicFile& operator=(const AtomicFile&) = delete;

    bool open(); // false with the reason in errorString()
    QFile& device() { return m_temp; }
    QString path() const { return m_path; }
    QString errorString() const { return m_error; }
    // Writes what is buffered, syncs it and renames it over the target; false with the reason.
    bool commit();
    void discard();

private:
    QString m_path;
    QFile m_temp;
    QString m_error;
    bool m_direct = false; // a device or pipe, written in place
};

} // namespace ks
