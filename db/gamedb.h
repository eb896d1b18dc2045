// SPDX-License-Identifier: GPL-3.0-or-later
// The database layer of the suite: text forms, positions and scans, the team
// file and the player files. Plain standard C++; no user interface, no state.
#pragma once

#include "db_file.h"
#include "history.h"
#include "journal.h"
#include "listing.h"
#include "platform_files.h"
#include "player_file.h"
#include "record.h"
#include "team_file.h"
#include "text_forms.h"
#include "undo.h"
#include "utf8_path.h"
