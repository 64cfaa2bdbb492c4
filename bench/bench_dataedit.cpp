// Time per call of the data-editing rule translator (run for each stored
// rule when a data-editing page is built from a device's answer) on:
//   - a rule of four groups;
//   - the longest text a device's answer can hold (511 characters) made of
//     groups whose arguments are full of the digits C to F;
//   - 511 and 4096 characters of random op letters and digits, and 512 and
//     4096 of moves that lead to no editing operation (malformed).
// Logging is off, as the figures are the translator's own.
//
//   bench_dataedit [--runs N]   (default 2000)
#include "core/logger.h"
#include "customize/dataedit_translate.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QString>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace {

double microsecondsPerCall(const QString &ops, int runs)
{
    std::vector<double> times;
    QElapsedTimer timer;
    for (int block = 0; block < 9; ++block) {
        timer.start();
        for (int i = 0; i < runs; ++i)
            dataedit::translateOperations(ops);
        times.push_back(double(timer.nsecsElapsed()) / 1e3 / runs);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

QString randomOps(int length)
{
    static const char kChars[] = "ABCDEF0123456789ABCDEF";
    QRandomGenerator random(7);
    QString s;
    for (int i = 0; i < length; ++i)
        s += QLatin1Char(kChars[random.bounded(int(sizeof kChars - 1))]);
    return s;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    int runs = 2000;
    for (int i = 1; i + 1 < argc; ++i)
        if (std::strcmp(argv[i], "--runs") == 0)
            runs = std::max(1, std::atoi(argv[i + 1]));
    Logger::instance()->setLevel(1);

    // Insert "AB" at 150, delete 3 characters before "_Fb", replace "E" by
    // "F", output 3 bytes after position 198.
    const QString rule = QStringLiteral("A399A351C2024142A1B3035F4662D103A1E101450146A399A399F203");
    QString longest;
    const QString group = QStringLiteral("B3045F4DEFD3C20465527647A1");
    while (longest.size() + group.size() <= 511)
        longest += group;
    const struct
    {
        const char *name;
        QString ops;
    } cases[] = {
        {"full rule", rule},
        {"longest stored text", longest},
        {"malformed, 511", randomOps(511)},
        {"malformed, 4096", randomOps(4096)},
        {"moves only, 512", QStringLiteral("A399").repeated(128)},
        {"moves only, 4096", QStringLiteral("A399").repeated(1024)},
    };
    for (const auto &c : cases)
        std::printf("%-22s %5d characters  %9.2f us per call\n", c.name, int(c.ops.size()),
                    microsecondsPerCall(c.ops, c.ops.size() > 1000 ? std::max(1, runs / 20) : runs));
    return 0;
}
