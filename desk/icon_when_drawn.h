// SPDX-License-Identifier: GPL-3.0-or-later
// An icon made the first time it is drawn or measured, for icons that are
// given to a control at its creation but seldom or never shown: making one
// from image files loads the image readers and decodes every size.
#pragma once

#include <QIcon>
#include <functional>

namespace desk {

// An icon that runs `make` at the first question asked of it (a pixmap, a
// paint, its sizes, whether it is null) and answers from then on as the icon
// `make` gave. Copies of the icon share it, and `make` runs once for them all.
[[nodiscard]] QIcon IconWhenDrawn(std::function<QIcon()> make);

}  // namespace desk
