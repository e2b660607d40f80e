#pragma once

#include <QByteArray>
#include <QList>
#include <QTemporaryFile>

#include <memory>

namespace ks {

// The UTF-8 text of a clipboard export as it grows, in pieces. A text of more than one piece goes
// to an unlinked temporary file, mapped when it is done: a million contacts make hundreds of
// megabytes that the clipboard must keep until the next copy, and file pages are memory the
// system can drop and read again, where the heap on a machine without swap is not.
class ClipboardText {
public:
    explicit ClipboardText(qsizetype pieceBytes = qsizetype(40) << 20);
    ~ClipboardText();
    ClipboardText(const ClipboardText&) = delete;
    ClipboardText& operator=(const ClipboardText&) = delete;

    // The piece to append to: a new one once the last has `pieceBytes`, so call it again before
    // each record (a record never straddles two pieces). Throws ExportError when the temporary
    // file can't be written.
    QByteArray& piece();
    // The whole text, valid as long as this object lives; nothing may be appended afterwards.
    QByteArray finish();
    bool inFile() const { return m_file != nullptr; }

private:
    void spill(qsizetype keepLast);

    qsizetype m_pieceBytes;
    QList<QByteArray> m_pieces;
    std::unique_ptr<QTemporaryFile> m_file;
    uchar* m_map = nullptr;
    QByteArray m_joined;
};

} // namespace ks
