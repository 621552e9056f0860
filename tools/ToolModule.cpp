// SPDX-License-Identifier: GPL-3.0-or-later
#include "ToolModule.h"

#include <QByteArray>
#include <QTextStream>
#include <climits>
#include <dlfcn.h>
#include <unistd.h>

namespace {
// The executable's own file as the kernel knows it (links resolved), or empty.
QByteArray executableFile()
{
    char buffer[PATH_MAX];
    const ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer);
    // readlink() cuts a long path without telling, so a result that fills the buffer may be
    // incomplete and is refused.
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return {};
    return QByteArray(buffer, length);
}
} // namespace

const ToolModule *loadToolModule(const char *relativePath, const char *entryName, const char *what, QTextStream &err)
{
    const QByteArray executable = executableFile();
    if (executable.isEmpty()) {
        err << "orvanetool: " << what << " cannot be run: the program cannot find its own file\n";
        return nullptr;
    }
    // From "/opt/bin/orvanetool" the part "/opt/bin/" is kept, with its slash, and relativePath is
    // added to it.
    const QByteArray path = executable.left(executable.lastIndexOf('/') + 1) + relativePath;
    // RTLD_NOW makes an unresolved symbol fail here, with a message, and not in the middle of a
    // command.
    void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        err << "orvanetool: " << what << " cannot be run: " << dlerror() << '\n';
        return nullptr;
    }
    using Entry = const ToolModule *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, entryName));
    const ToolModule *module = entry ? entry() : nullptr;
    // Callers cast the table to a larger type, so its version must match before anything else in
    // it is used.
    if (!module || qstrcmp(module->version, ORVANE_VERSION) != 0) {
        err << "orvanetool: " << what << " cannot be run: " << path << " is not a module of orvanetool " ORVANE_VERSION "\n";
        return nullptr;
    }
    // The handle is not closed: the table and the functions it points to live in the module.
    return module;
}
