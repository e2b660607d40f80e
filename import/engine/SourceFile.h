#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QFile>
#include <QString>

namespace ks {

// The bytes of a source file, mapped into memory when the system allows it (a table or an export
// of many contacts is read without copying it), else read whole.
class SourceFile {
public:
    SourceFile() = default;
    ~SourceFile();
    SourceFile(const SourceFile&) = delete;
    SourceFile& operator=(const SourceFile&) = delete;

    // False with the reason in errorText() when the file can't be read.
    bool open(const QString& fileName);
    void close();
    bool isOpen() const { return m_open; }
    QByteArrayView bytes() const { return m_bytes; }
    QString fileName() const { return m_file.fileName(); }
    QString errorText() const { return m_error; }
    // A reader walking forward says where it is: the mapped pages before `position` (a place in
    // bytes()) go back to the system, so a large file read once never stays resident whole. A
    // page read again later is simply read again from the file.
    // Pages are given back `step` bytes at a time, one system call each.
    void releaseBefore(const char* position, qint64 step = qint64(64) << 20);

    // The file beside `fileName` with the same base name and the extension `suffix` ("dbt"),
    // found whatever the case of either; empty when there is none.
    static QString companion(const QString& fileName, const QString& suffix);

private:
    QFile m_file;
    QByteArray m_data;
    QByteArrayView m_bytes;
    uchar* m_map = nullptr;
    qint64 m_released = 0; // bytes from the start already given back
    bool m_open = false;
    QString m_error;
};

} // namespace ks
