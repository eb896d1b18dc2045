// Pelorin's own pictures, drawn at run time: nothing is read from files.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QSize>

namespace pelorin {

// A football pitch seen from above, its markings in proportion to the size.
[[nodiscard]] QPixmap PitchPicture(QSize size);

// The window icon: a small pitch.
[[nodiscard]] QIcon PelorinIcon();

}  // namespace pelorin
