#pragma once
// Helpers shared by the settings dialog's own files only.
#include <QLabel>
#include <QString>

namespace ayarlar {

// Small muted note with word wrap, and a section heading.
QLabel* _not(const QString& metin);
QLabel* _baslik(const QString& metin);

}  // namespace ayarlar
