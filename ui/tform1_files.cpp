// The file commands of the main window: Load, Save and Save as.
#include "ui/tform1.h"

void TForm1::Load1Click(QObject* /*sender*/) {
    kelvane::loadCommand(*this);
}

void TForm1::Save1Click(QObject* /*sender*/) {
    kelvane::saveCommand(*this);
}

void TForm1::Saveas1Click(QObject* /*sender*/) {
    kelvane::saveAsCommand(*this);
}
