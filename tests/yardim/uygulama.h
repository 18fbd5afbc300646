#pragma once
// The QApplication of a widget test: made on first use with the theme applied, and
// destroyed when the tests end (before the exit handlers, where a static one crashes).
class QApplication;

namespace yardim {

QApplication& uygulama();

}  // namespace yardim
