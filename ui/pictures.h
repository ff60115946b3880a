// SPDX-License-Identifier: GPL-3.0-or-later
// The program's fixed pictures as images, painted from their one description
// in graphics/pictures.h.
#pragma once

#include "graphics/canvas.h"
#include "graphics/pictures.h"

#include <QColor>
#include <QImage>

namespace kelvane {

constexpr QRgb qRgbOf(Rgb colour) {
    return qRgb(colour.r, colour.g, colour.b);
}

// The picture's steps painted in whole pixels onto its ground: RGB32 on a
// coloured ground, ARGB32 on a transparent one.
QImage paintPicture(const Picture& picture);

inline QImage schematicImage() {
    return paintPicture(schematicPicture());
}
inline QImage programIconImage() {
    return paintPicture(programIcon());
}
inline QImage folderImage() {
    return paintPicture(folderPicture());
}
inline QImage disketteImage() {
    return paintPicture(diskettePicture());
}

} // namespace kelvane
