// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzSupport.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

// Gives fuzz targets an offscreen GUI application, input files on disk and a way to stop on a
// broken property. The application and the table of paths are function-local statics, made on
// first use and kept across inputs. An input that cannot be written ends the process just as a
// broken property does.
void fuzzApplication()
{
    static QGuiApplication *app = [] {
        qputenv("QT_QPA_PLATFORM", "offscreen");
        // QGuiApplication refers to argc and argv for its whole life, so they must outlive this
        // lambda.
        static int argc = 1;
        static char name[] = "fuzz";
        static char *argv[] = {name, nullptr};
        return new QGuiApplication(argc, argv);
    }();
    // Released at exit, as an application on main's stack would be.
    static const bool releasedAtExit = std::atexit([] { delete app; }) == 0;
    (void)releasedAtExit;
}

namespace {
// The input files, removed when the process ends normally.
struct InputFiles
{
    QHash<QByteArray, QString> paths;
    ~InputFiles()
    {
        for (const QString &path : std::as_const(paths))
            QFile::remove(path);
    }
};
} // namespace

QString fuzzInputFile(const uint8_t *data, size_t size, const char *suffix)
{
    static InputFiles files;
    QHash<QByteArray, QString> &paths = files.paths;
    QString &path = paths[QByteArray(suffix)];
    // The lookup above has already inserted the suffix, so size() counts it: the first suffix gets
    // 1, the second 2.
    if (path.isEmpty())
        path = QDir::temp().filePath(QStringLiteral("orvane-fuzz-%1-%2%3")
                                         .arg(getpid()).arg(paths.size()).arg(QLatin1String(suffix)));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)
        || file.write(reinterpret_cast<const char *>(data), qint64(size)) != qint64(size))
        fuzzPropertyFailed("the input can be written to a temporary file");
    return path;
}

void fuzzPropertyFailed(const char *property)
{
    std::fprintf(stderr, "fuzz property does not hold: %s\n", property);
    std::fflush(stderr);
    // abort() skips atexit handlers and static destructors, so the input files stay on disk.
    std::abort();
}
