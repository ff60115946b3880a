// The program's fixed pictures, drawn by its own code.
#pragma once

#include <QImage>

namespace kelvane {

// Image1: the schematic top view (292 x 341) with a dimension arrow per input.
QImage schematicPicture();
// The program icon (32 x 32): model aircraft from above on a blue ground.
QImage programIcon();
// Tool-bar pictures (16 x 16, transparent ground).
QImage folderPicture();   // an opened yellow folder with a curved arrow
QImage diskettePicture(); // a diskette

} // namespace kelvane
