// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// The exit statuses of orvanetool and its subcommands, as its man page lists
// them; a ToolCommand's run function returns one of these.
enum ToolExit : int {
    ExitSuccess = 0,      // done as asked: a file written, a listing printed
    ExitNothingFound = 1, // search found no name, route no way between the places
    ExitRefused = 2,      // a usage error, input that cannot be read or is malformed, an output that cannot be written
};
