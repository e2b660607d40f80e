/*
 * Takes bytes until its room is used up, then refuses every further write with a disk-full error.
 */
#include "FailingDevice.h"

namespace kstest {

qint64 FailingDevice::writeData(const char* data, qint64 len) {
    // For example, with room 10 and 8 taken, a 5-byte write takes 2 and returns 2, and the next
    // write returns -1.
    const qint64 n = qMin(len, m_room - m_written.size());
    if (n <= 0) {
        setErrorString(QStringLiteral("No space left on device"));
        return -1;
    }
    m_written.append(data, n);
    return n;
}

} // namespace kstest
