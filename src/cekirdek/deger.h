#pragma once
// Small readers of record-map values shared by the core modules.
#include <QDate>
#include <QJsonValue>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <optional>

namespace deger {

// "Empty": no value, the number 0, the empty text or a zero decimal.
bool bos(const QVariant& d);
// A JSON value that means nothing: missing, null, false, zero, "", [] or {}.
bool bos(const QJsonValue& d);
// Whether the value is stored as a whole number (a truth value counts when `mantik`).
bool tamsayi_turu(const QVariant& d, bool mantik = false);
// The first `n` characters of `s`, counting a surrogate pair as one.
QString ilk_kod_noktalari(const QString& s, int n);
// `s` without the characters that change the direction of text (U+200E, U+200F,
// U+202A–U+202E, U+2066–U+2069, U+061C): a name made of it reads as it is stored.
QString yon_isaretsiz(const QString& s);
// A text from a user or a file as it is put beside the program's own words (a window
// title, a label, a message, a document): without its direction marks (as
// `yon_isaretsiz`, also U+061C), and one holding right-to-left letters isolated
// (U+2068 … U+2069), so that it never turns the words around it.
QString ayrik(const QString& s);
// A text from outside (an old database, a workbook, a received file) as it is stored and
// compared: in Unicode normal form C, so that "I" + U+0307 is "İ" and "c" + U+0327 is "ç".
QString nfc(const QString& s);
// A calendar date written exactly "YYYY-MM-DD" (ASCII digits), or nothing.
std::optional<QDate> iso_tarih_oku(QStringView s);
// The same, refusing anything else with "Tarih geçersiz: "…" (YYYY-AA-GG biçiminde olmalı).".
QDate iso_tarih(QStringView s);

}  // namespace deger
