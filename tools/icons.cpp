// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the installed icons from the window's own icon: the scalable one as
// SVG from the same drawing steps, the 48 x 48 one as the painted 32 x 32
// icon scaled by 1.5 without smoothing.
#include "graphics/pictures.h"
#include "ui/pictures.h"

#include <QImage>

#include <cstdio>
#include <fstream>

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s OUTPUT.svg OUTPUT.png\n", argv[0]);
        return 2;
    }
    std::ofstream svg(argv[1], std::ios::binary);
    svg << kelvane::pictureSvg(kelvane::programIcon());
    svg.close();
    if (!svg) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    const QImage icon =
        kelvane::programIconImage().scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!icon.save(QString::fromLocal8Bit(argv[2]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[2]);
        return 1;
    }
    return 0;
}
