/*
 * Sets up one isolated program home per test: a temporary directory is made the program directory,
 * and the process-wide prompt, shell and clock are replaced by test doubles whose pointers the
 * test keeps. The destructor removes all four again. Helpers read and write files in that
 * directory by name.
 */
#pragma once

#include "app/AppInfo.h"
#include "common/Clock.h"
#include "common/Paths.h"
#include "common/ScriptedPrompt.h"
#include "common/Shell.h"
#include "support/ContactFixtures.h"
#include "support/TestFiles.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtTest>

namespace kstest {

// A fresh program directory with a scripted prompt, a recording shell and a clock that only moves
// when the program sleeps.
class AppHome {
public:
    AppHome() {
        ks::setProgramDirectory(dir.path());
        prompt = ks::ScriptedPrompt::installNew();
        auto s = std::make_unique<ks::RecordingShell>();
        shell = s.get();
        ks::Shell::install(std::move(s));
        setClock(QDateTime(QDate(2024, 3, 1), QTime(9, 30, 10)));
    }
    ~AppHome() {
        ks::setProgramDirectory(QString());
        ks::Prompt::install(nullptr);
        ks::Shell::install(nullptr);
        ks::Clock::install(nullptr);
    }
    AppHome(const AppHome&) = delete;
    AppHome& operator=(const AppHome&) = delete;

    // Each call installs a fresh ManualClock, and clock then points at that one.
    void setClock(const QDateTime& t) {
        auto c = std::make_unique<ks::ManualClock>(t);
        clock = c.get();
        ks::Clock::install(std::move(c));
    }

    QString path(const QString& name) const { return QDir(dir.path()).filePath(name); }
    QByteArray read(const QString& name) const { return readFile(path(name)); }
    void write(const QString& name, const QByteArray& bytes) const { writeFile(path(name), bytes); }
    QByteArray ini() const { return read(ks::AppInfo::SettingsFile); }
    void writeIni(const QByteArray& bytes) const { write(ks::AppInfo::SettingsFile, bytes); }

    // Creates the contact table holding these people.
    void addPeople(const QList<Person>& people) const { kstest::addPeople(dir.path(), people); }

    // As a member, dir exists before the constructor body uses its path, and is removed only after
    // the destructor body has reset the program directory.
    QTemporaryDir dir;
    ks::ScriptedPrompt* prompt = nullptr;
    ks::RecordingShell* shell = nullptr;
    ks::ManualClock* clock = nullptr;
};

} // namespace kstest
