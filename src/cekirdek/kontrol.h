#pragma once
// Offline checks of tax and identity numbers, Turkish IBANs and e-mail
// addresses. They only answer: nothing here raises, and a false answer is for
// the caller to turn into a warning.
//
// Every function takes a text or no value. No value, the empty text and the
// number zero read as the empty text; any other value reads through its text
// form (a whole number as its decimal digits).
#include <QString>
#include <QVariant>

namespace kontrol {

// The digits of `s` in their order (any Unicode decimal digit, written 0–9), all else
// removed.
QString rakam(const QVariant& s);
// The text of `s` with every decimal digit of another script (Arabic-Indic, full-width…)
// written 0–9, all else unchanged; no value stays no value. What is stored and searched
// in number and code fields.
QVariant rakam_duzelt(const QVariant& s);

// 10-digit tax number (VKN) with a correct check digit.
bool vkn_gecerli(const QVariant& vkn);

// 11-digit identity number (TCKN) with both check digits correct.
bool tckn_gecerli(const QVariant& tckn);

// A valid VKN or TCKN, chosen by the digit count, or the final-consumer number
// 11111111111. The empty text is not valid.
bool vergi_no_gecerli(const QVariant& no);

// "VKN" for 10 digits, "TCKN" for 11, else the empty text; no check digit is tested.
QString vergi_no_turu(const QVariant& no);

// Turkish IBAN: "TR" and 24 digits (whitespace anywhere is ignored) whose
// ISO 13616 check (mod 97) leaves 1.
bool iban_gecerli(const QVariant& iban);

// Whitespace removed, upper-cased, in groups of four joined by single blanks.
// Validates nothing.
QString iban_bicim(const QVariant& iban);

// The trimmed text has the shape local@domain.tld: exactly one at sign, no
// whitespace, something before the at sign and a dot inside the domain part.
bool eposta_gecerli(const QVariant& e);

}  // namespace kontrol
