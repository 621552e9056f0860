// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QFile>
#include <QTemporaryDir>
#include <filesystem>
#include <system_error>

// A temporary folder that goes whole, whatever its files are named.
// QTemporaryDir's own removal skips names that are not UTF-8 (the GBK names
// of maps and tracks the tests place by their bytes) and then leaves the
// folder behind; the file system library removes by the bytes.
class RawTemporaryDir : public QTemporaryDir
{
public:
    using QTemporaryDir::QTemporaryDir;
    ~RawTemporaryDir()
    {
        std::error_code ignored;
        if (isValid())
            std::filesystem::remove_all(QFile::encodeName(path()).toStdString(), ignored);
    }
};
