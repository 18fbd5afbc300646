#pragma once
// Helpers shared by the start screen's own files only.
#include <QDialog>

namespace baslangic {

// Takes the default-button role from every push button of `d` (Enter then presses none).
void _varsayilansiz(QDialog* d);

}  // namespace baslangic
