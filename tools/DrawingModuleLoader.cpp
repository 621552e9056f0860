// SPDX-License-Identifier: GPL-3.0-or-later
#include "DrawingModuleLoader.h"

#include "DrawingModule.h"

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
    if (length <= 0 || length >= ssize_t(sizeof buffer))
        return {};
    return QByteArray(buffer, length);
}
} // namespace

const DrawingModule *loadDrawingModule(QTextStream &err)
{
    const QByteArray executable = executableFile();
    if (executable.isEmpty()) {
        err << "orvanetool: the drawing commands cannot be run: the program cannot find its own file\n";
        return nullptr;
    }
    const QByteArray path = executable.left(executable.lastIndexOf('/') + 1) + ORVANE_DRAWING_MODULE_PATH;
    void *handle = dlopen(path.constData(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
        err << "orvanetool: the drawing commands cannot be run: " << dlerror() << '\n';
        return nullptr;
    }
    using Entry = const DrawingModule *(*)();
    const auto entry = reinterpret_cast<Entry>(dlsym(handle, ORVANE_DRAWING_MODULE_ENTRY));
    const DrawingModule *module = entry ? entry() : nullptr;
    if (!module || qstrcmp(module->version, ORVANE_VERSION) != 0) {
        err << "orvanetool: the drawing commands cannot be run: " << path
            << " is not the drawing module of orvanetool " ORVANE_VERSION "\n";
        return nullptr;
    }
    return module;
}
