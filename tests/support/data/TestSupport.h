// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include "RawTemporaryDir.h"
#include "ScopedEnvironment.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

class QProcess;

// Under user-mode emulation (the test runs of the cross builds) programs run
// several times slower. A test's time bound is written as its native value
// and stretched by $ORVANE_TEST_TIME_FACTOR (1 when unset) through this.
int timeScaled(int milliseconds);
// Starts a program built for the target machine (this test program again,
// say): straight, or through $ORVANE_EMULATED_RUN when that names the
// emulator's wrapper (tests/emulation/Emulation.cmake).
void startTargetProgram(QProcess &process, const QString &program, const QStringList &arguments);

// A temporary device root, set as ORVANE_ROOT while the object lives. Its path
// holds a blank and shell characters on purpose: nothing may pass it to a shell.
class TempDeviceRoot
{
public:
    TempDeviceRoot();
    ~TempDeviceRoot();
    QString path() const { return m_dir.path(); }
    // Absolute phone path ("/diska/MyPrograms") to the file under this root,
    // creating the parent folders.
    QString place(const QString &phonePath) const;
    bool mkdir(const QString &phonePath) const;
    // The same for a file name given as raw bytes (GBK, as the phone names
    // files), which a QString path cannot name: the full path as bytes.
    QByteArray placeRaw(const QString &phoneFolder, const QByteArray &rawName) const;

private:
    RawTemporaryDir m_dir;
    ScopedEnvironment m_environment;
};

// Writes `bytes` to the file at a raw path (see TempDeviceRoot::placeRaw).
bool writeRawFile(const QByteArray &rawPath, const QByteArray &bytes);

// The folder with the real data beside the repository, or an empty string.
QString sharedDataDir();

// A file written whole with `bytes`; false when it could not be.
bool writeFileBytes(const QString &path, const QByteArray &bytes);
// A file's bytes, or "(unreadable)".
QByteArray readFileBytes(const QString &path);

// The files of the source tree, relative to its root: the tracked ones where
// it is a git checkout; else (an unpacked archive) every file outside the
// build trees.
QStringList sourceTreeFiles();
