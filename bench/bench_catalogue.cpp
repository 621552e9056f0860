// SPDX-License-Identifier: GPL-3.0-or-later
// The map list over a hostile map folder of 5,000 entries: 4,990 maps, FIFOs,
// symbolic link loops, a link to nothing, a folder, an empty file and a file
// named in GBK. The dialog's whole listing (the folder read by its bytes,
// every title read, the rows filled) is measured against the least any
// listing does: readdir, a stat of each entry and a read of each title's
// bytes. The list should come up well under a second.
#include "BenchSupport.h"
#include "MapWriter.h"
#include "OrvaneData.h"
#include "OrvaneSelectData.h"
#include "OrvaneUtil.h"
#include "SampleMap.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTextCodec>
#include <QTextStream>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {
constexpr int mapCount = 4990;

bool makeFolder(const QString &folder)
{
    OrvaneData sample;
    buildSampleMap(sample);
    const QByteArray map = MapWriter::encode(sample);
    for (int i = 0; i < mapCount; ++i) {
        QFile file(folder + QStringLiteral("/m%1.mapdata").arg(i, 4, 10, QChar(u'0')));
        if (!file.open(QIODevice::WriteOnly) || file.write(map) != map.size())
            return false;
    }
    const QByteArray dir = QFile::encodeName(folder) + '/';
    const auto at = [&dir](const char *name) { return QByteArray(dir + name); };
    return mkfifo(at("fifo.mapdata").constData(), 0644) == 0 && mkfifo(at("zz-fifo.mapdata").constData(), 0644) == 0
        && symlink("loop2.mapdata", at("loop1.mapdata").constData()) == 0
        && symlink("loop1.mapdata", at("loop2.mapdata").constData()) == 0
        && symlink("self.mapdata", at("self.mapdata").constData()) == 0
        && symlink("gone.mapdata", at("dangling.mapdata").constData()) == 0
        && mkdir(at("folder.mapdata").constData(), 0755) == 0 && QFile(folder + "/empty.mapdata").open(QIODevice::WriteOnly)
        && QFile::copy(folder + "/m0000.mapdata", QFile::decodeName(at("gbk.mapdata")))
        && rename(at("gbk.mapdata").constData(), at("\xb1\xb1\xbe\xa9.mapdata").constData()) == 0;
}

// The least a listing does: every entry named, stat'ed, and its head read.
void bareListing(const QByteArray &folder)
{
    DIR *dir = opendir(folder.constData());
    char head[4096];
    while (const dirent *entry = readdir(dir)) {
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat st{};
        if (stat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const int fd = open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        if (fd >= 0) {
            if (read(fd, head, sizeof head) < 0)
                qFatal("a map head cannot be read");
            close(fd);
        }
    }
    closedir(dir);
}
} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const QString folder = benchTempDir();
    if (!makeFolder(folder))
        qFatal("the bench folder cannot be made");
    QTextCodec *gbk = QTextCodec::codecForName("GBK");
    OrvaneUtil util;
    util.setQTextCodec(gbk);
    qsizetype rows = 0;
    const auto dialogListing = [&] {
        OrvaneSelectData dialog(nullptr, "SelectData", 1, 0);
        dialog.resize(192, 256);
        dialog.setParam(192, 256, gbk, &util, folder, QString(), QStringLiteral("*.mapdata"));
        dialog.init();
        rows = dialog.entries().size();
    };
    const QByteArray rawFolder = QFile::encodeName(folder);
    dialogListing(); // warm up the file system's caches and the fonts
    const std::vector<BenchPair> pairs = benchPairs(dialogListing, [&] { bareListing(rawFolder); });
    // The dialog does more per entry than the bare reading (a title decoded,
    // a row made): up to 4 times it.
    benchReport(QStringLiteral("map_list_5000_entries_vs_bare_listing"), benchScaled(pairs, 1e3), QStringLiteral("ms"), 4.0);
    QTextStream(stdout) << "rows listed: " << rows << '\n';
    QDir(folder).removeRecursively();
    unlink((rawFolder + "/\xb1\xb1\xbe\xa9.mapdata").constData());
    rmdir(rawFolder.constData());
    return 0;
}
