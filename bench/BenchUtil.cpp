#include "bench/BenchUtil.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace ks::bench {

double medianSeconds(int runs, const std::function<void()>& work, const std::function<void()>& prepare) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

namespace {

double processCpuSeconds() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    auto seconds = [](const timeval& t) { return static_cast<double>(t.tv_sec) + t.tv_usec / 1e6; };
    return seconds(u.ru_utime) + seconds(u.ru_stime);
}

double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values.at(values.size() / 2);
}

// The shell's run times of `sql` summed: real, and user plus sys.
Timing sqliteTimings(const QString& db, const QString& sql, const QString& setup) {
    QProcess p;
    p.start(QStringLiteral("sqlite3"), {db});
    if (!p.waitForStarted())
        return {-1, -1};
    const QString script = setup + QStringLiteral("\n.timer on\n") + sql + QStringLiteral("\n.timer off\n");
    p.write(script.toUtf8());
    p.closeWriteChannel();
    p.waitForFinished(-1);
    const QString out = QString::fromUtf8(p.readAllStandardOutput());
    static const QRegularExpression re(
        QStringLiteral("Run Time: real ([0-9.]+) user ([0-9.]+) sys ([0-9.]+)"));
    Timing total;
    auto it = re.globalMatch(out);
    while (it.hasNext()) {
        const auto m = it.next();
        total.wall += m.captured(1).toDouble();
        total.cpu += m.captured(2).toDouble() + m.captured(3).toDouble();
    }
    return total;
}

} // namespace

Timing medianTimings(int runs, const std::function<void()>& work, const std::function<void()>& prepare) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        if (prepare)
            prepare();
        QElapsedTimer t;
        t.start();
        const double cpu = processCpuSeconds();
        work();
        cpus.push_back(processCpuSeconds() - cpu);
        walls.push_back(static_cast<double>(t.nsecsElapsed()) / 1e9);
    }
    return {median(walls), median(cpus)};
}

Timing sqliteMedianTimings(int runs, const QString& db, const QString& sql, const QString& setup) {
    std::vector<double> walls, cpus;
    for (int i = 0; i < runs; ++i) {
        const Timing t = sqliteTimings(db, sql, setup);
        walls.push_back(t.wall);
        cpus.push_back(t.cpu);
    }
    return {median(walls), median(cpus)};
}

double sqliteSeconds(const QString& db, const QString& sql, const QString& setup) {
    return sqliteTimings(db, sql, setup).wall;
}

double sqliteMedian(int runs, const QString& db, const QString& sql, const QString& setup) {
    std::vector<double> times;
    for (int i = 0; i < runs; ++i)
        times.push_back(sqliteSeconds(db, sql, setup));
    std::sort(times.begin(), times.end());
    return times.at(times.size() / 2);
}

double peakMemoryMb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return static_cast<double>(u.ru_maxrss) / 1024.0;
}

void report(const QString& name, double value, const QString& unit) {
    std::printf("%s: %.3f %s\n", qPrintable(name), value, qPrintable(unit));
    std::fflush(stdout);
}

void reportRatio(const QString& name, double ours, double peer) {
    if (peer > 0)
        report(name, ours / peer, QStringLiteral("x"));
}

int contactCount(int argc, char** argv) {
    if (argc > 1) {
        bool ok = false;
        const int n = QString::fromLocal8Bit(argv[1]).toInt(&ok);
        if (ok && n > 0)
            return n;
    }
    return 100000;
}

} // namespace ks::bench
