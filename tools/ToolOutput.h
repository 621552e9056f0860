// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "DescriptorWriter.h"

#include <QByteArray>
#include <QString>
#include <functional>
#include <optional>
#include <sys/types.h>

// Where a subcommand's output (a map, a picture, a track) goes. `path` is a
// command-line argument (ToolPath.h): its bytes name the file.
//   "-", /dev/stdout, /dev/stderr, /dev/fd/N, /proc/self/fd/N
//        that descriptor, written as it is (after ">> log" it appends);
//   a symbolic link: followed to its target, whatever the name's encoding;
//   a regular file or a name that does not exist: replaced whole or not at
//        all (a temporary file in the same folder, synced, then renamed over
//        it, keeping the old file's permissions);
//   a character device or a FIFO: written into directly, never replaced;
//   a folder, a socket or a block device: refused.
// Every write, flush, sync, close and rename is checked: a failure leaves the
// old file as it was and gives "cannot write NAME: <the system's reason>".
class ToolOutput
{
public:
    ToolOutput() = default;
    ToolOutput(const ToolOutput &) = delete;
    ToolOutput &operator=(const ToolOutput &) = delete;
    // An output that was not committed leaves no temporary file behind.
    ~ToolOutput();

    // False with error() set when the output cannot be opened or is refused.
    bool open(const QString &path);
    // Where the content goes, once open.
    QIODevice &device() { return *m_writer; }
    // Completes the output; false with error() set when any step failed.
    bool commit();
    const QString &error() const { return m_error; }
    // Gives the output up uncommitted, error() saying "cannot write NAME: reason".
    // An empty reason is the device's own (the system's reason of a failed
    // write), or, where no write failed, "the output could not be made".
    void abandon(const QString &reason)
    {
        refuse(!reason.isEmpty()      ? reason
               : m_writer->failed() ? m_writer->failure()
                                    : QStringLiteral("the output could not be made"));
    }

private:
    enum class Kind { Descriptor, Direct, Replace };

    bool openTarget(const QByteArray &target);
    bool openReplacement(const QByteArray &target, const mode_t *oldMode);
    bool fail(int errnum);
    bool refuse(const QString &reason);
    void discardTemporary();

    Kind m_kind = Kind::Descriptor;
    DescriptorWriter m_own;
    DescriptorWriter *m_writer = &m_own;
    QString m_shown;
    QByteArray m_target;
    QByteArray m_temporary;
    mode_t m_mode = 0;
    QString m_error;
};

// The whole of `bytes` as the output `path` names; on failure false with
// *error set to the reason.
bool writeToolOutput(const QString &path, const QByteArray &bytes, QString *error);

// The same for an output made piece by piece: `write` puts it all on the
// device, or returns false, with *why set where the device's own error does
// not say it. A file is then left as it was, as above.
using ToolOutputWriter = std::function<bool(QIODevice &out, QString *why)>;
bool writeToolOutput(const QString &path, const ToolOutputWriter &write, QString *error);

// The descriptor `path` names ("-", /dev/stdout, /dev/fd/N, ... or a link to
// one), or nothing for a name of the file system.
std::optional<int> outputDescriptor(const QString &path);
// Whether an output to `path` goes to standard output, where a summary then
// must not go.
bool writesStandardOutput(const QString &path);
