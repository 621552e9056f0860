// SPDX-License-Identifier: GPL-3.0-or-later
#include "OsmReadingOptions.h"

#include <cpl_conv.h>

#include <QDir>
#include <QFile>

// The constructor marks which options it set itself and the destructor clears just those, so both
// must run on the same thread.
OsmReadingOptions::OsmReadingOptions()
    : m_tempFolder(QFile::encodeName(QDir::tempPath())),
      m_options{{"OSM_MAX_TMPFILE_SIZE", inMemoryStoreMB}, {"CPL_TMPDIR", m_tempFolder.constData()}}
{
    for (Option &option : m_options) {
        // An empty setting still counts as set; only a null result lets ours in.
        option.ours = CPLGetConfigOption(option.key, nullptr) == nullptr;
        if (option.ours)
            CPLSetThreadLocalConfigOption(option.key, option.value);
    }
}

OsmReadingOptions::~OsmReadingOptions()
{
    for (const Option &option : m_options)
        if (option.ours)
            CPLSetThreadLocalConfigOption(option.key, nullptr);
}
