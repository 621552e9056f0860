// SPDX-License-Identifier: GPL-3.0-or-later
#include "TrackRecorder.h"

#include "TrackLine.h"

#include <QDateTime>
#include <QFile>
#include <QTextStream>
#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace {
// Names tried before giving up; a folder holding this many tracks of one
// second is not a real case, but the loop must end.
constexpr int maxCandidates = 100000;
} // namespace

QString trackBaseName(const QDateTime &localStart)
{
    const QDate d = localStart.date();
    const QTime t = localStart.time();
    QString name;
    for (const int part : {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second()})
        name += QString::number(part);
    return name;
}

QFile *createTrackFile(const QString &folder, const QString &baseName)
{
    for (int n = 1; n <= maxCandidates; ++n) {
        const QString name = n == 1 ? baseName : baseName + QLatin1Char('-') + QString::number(n);
        const QByteArray path = QFile::encodeName(folder + QLatin1Char('/') + name + QStringLiteral(".txt"));
        const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            return nullptr;
        }
        // Unbuffered: each line goes to the file in the write that flushes
        // it, and nothing of a line that failed is kept to be written later.
        auto *file = new QFile();
        if (!file->open(fd, QIODevice::WriteOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
            ::close(fd);
            delete file;
            return nullptr;
        }
        return file;
    }
    return nullptr;
}

QTextStream *trackStreamFor(QFile *file)
{
    auto *stream = new QTextStream(file);
    stream->setEncoding(QStringConverter::Latin1);
    return stream;
}

bool writeTrackLine(QTextStream &stream, QFile &file, const GpsFix &fix)
{
    const qint64 before = file.size();
    stream << QString::fromLatin1(formatTrackLine(fix));
    stream.flush();
    const bool flushed = file.flush();
    if (flushed && stream.status() == QTextStream::Ok && file.error() == QFileDevice::NoError)
        return true;
    // A full disk takes part of a line: the part is taken back, so that the
    // track ends with its last whole line, not with a position cut short.
    file.resize(before);
    return false;
}

bool closeTrackFile(QFile *&file, QTextStream *&stream)
{
    if (!stream)
        return true;
    stream->flush();
    bool ok = stream->status() == QTextStream::Ok;
    if (file) {
        ok = file->flush() && ok;
        file->close();
        ok = ok && file->error() == QFileDevice::NoError;
        delete file;
    }
    delete stream;
    file = nullptr;
    stream = nullptr;
    return ok;
}
