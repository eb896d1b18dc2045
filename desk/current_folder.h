// SPDX-License-Identifier: GPL-3.0-or-later
// Changing the folder a program works in, with the reason told when it
// cannot be.
#pragma once

#include <QString>

namespace desk {

// Makes `folder` the current folder. Empty when it did; otherwise why not,
// as one sentence for the user that names the folder as given.
[[nodiscard]] QString MakeFolderCurrent(const QString& folder);

}  // namespace desk
