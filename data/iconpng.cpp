// Writes the 48 x 48 launcher icon: the window's 32 x 32 icon scaled by 1.5
// without smoothing, so the installed icon is the very picture the window shows.
#include "ui/pictures.h"

#include <QImage>

#include <cstdio>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTPUT.png\n", argv[0]);
        return 2;
    }
    const QImage icon =
        kelvane::programIcon().scaled(48, 48, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    if (!icon.save(QString::fromLocal8Bit(argv[1]), "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", argv[1]);
        return 1;
    }
    return 0;
}
