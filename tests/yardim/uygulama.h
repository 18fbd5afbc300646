#pragma once
// The QApplication of a widget test: made on first use with the theme applied, and
// destroyed when the tests end (before the exit handlers, where a static one crashes).
class QApplication;
class QString;
class QWidget;

namespace ortak {
class ParaGiris;
}

namespace yardim {

QApplication& uygulama();

// Points the rate services and the update check at a closed local port, so that no
// window under test reaches out.
void ag_kapali();

// Types `metin` into `w` key by key (QTest::keyClicks takes ASCII only); other letters
// arrive as key events carrying their text.
void yaz(QWidget* w, const QString& metin);

// Types `metin` over the whole text of the amount field `g` (the empty text clears it) and
// finishes the edit as leaving the field does.
void yaz_bitir(ortak::ParaGiris* g, const QString& metin);

}  // namespace yardim
