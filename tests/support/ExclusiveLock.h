#pragma once

#include <QString>

struct sqlite3;

namespace kstest {

// Another process's hold on a table file: a connection of its own in BEGIN EXCLUSIVE until the
// object goes. Writers of the program then meet a lock they can't wait out.
class ExclusiveLock {
public:
    explicit ExclusiveLock(const QString& file);
    ~ExclusiveLock();
    ExclusiveLock(const ExclusiveLock&) = delete;
    ExclusiveLock& operator=(const ExclusiveLock&) = delete;

    bool held() const { return m_held; }

private:
    sqlite3* m_db = nullptr;
    bool m_held = false;
};

} // namespace kstest
