// SPDX-License-Identifier: GPL-3.0-or-later
// What the three programs share on the window side, in one include: the code
// page, yielding, the label, the control kit, where windows open.
#pragma once

#include "code_page.h"
#include "controls.h"
#include "label.h"
#include "list_box.h"
#include "list_entries.h"
#include "placement.h"
#include "yield.h"
