// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once
#include <QByteArray>

// The options GDAL's OSM driver takes from the converter, each set for this
// thread while the object lives and only where neither the user's
// environment nor GDAL's configuration sets it: the size of the driver's
// in-memory store, and the folder of its temporary files, the system's (as
// for the layer spools) in place of what GDAL falls back to where TMPDIR is
// not set, the working folder, which need not be writable. The driver reads the size at the open and the folder
// whenever its store moves to a file, while the features are read.
class OsmReadingOptions
{
public:
    // Megabytes of its temporary node and way store the OSM driver may keep
    // in memory before it moves the store to a file (OSM_MAX_TMPFILE_SIZE).
    // At GDAL's default of 100 the store grows in memory with the extract
    // until it reaches that size: 60 MiB more peak memory for a 1 GB extract
    // than for one of 100 MB. At 1 the store goes to a file once it passes
    // 1 MB (an extract of some 40 MB), and the reading's peak stays at the
    // driver's own fixed buffers whatever the size, for some 5 % more time.
    static constexpr char inMemoryStoreMB[] = "1";

    OsmReadingOptions();
    ~OsmReadingOptions();
    OsmReadingOptions(const OsmReadingOptions &) = delete;
    OsmReadingOptions &operator=(const OsmReadingOptions &) = delete;

private:
    struct Option
    {
        const char *key;
        const char *value;
        bool ours = false;
    };
    const QByteArray m_tempFolder;
    Option m_options[2];
};
