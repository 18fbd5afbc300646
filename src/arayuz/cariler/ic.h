#pragma once
// Helpers shared by the accounts page's own files only.
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <utility>

#include "arayuz/cariler/cariler.h"
#include "arayuz/ortak/temel.h"
#include "cekirdek/kayit.h"
#include "cekirdek/veri.h"

namespace cariler {

// Columns of the accounts page's tables: a date of 100 px; an amount in the currency the
// row's `para_alani` names; a text of `genislik` px (0: it stretches); the label `evet` where
// the row's `anahtar` is `deger`, else `hayir`; the label `etiket` gives the row's `anahtar`.
ortak::Kolon _tarih_kolonu(const QString& baslik, ortak::Kolon::Alan alan);
ortak::Kolon _para_kolonu(const QString& baslik, ortak::Kolon::Alan alan, int genislik,
                          const QString& para_alani = QStringLiteral("para"));
ortak::Kolon _metin_kolonu(const QString& baslik, const QString& alan, int genislik = 0);
ortak::Kolon _iki_etiket_kolonu(const QString& baslik, const QString& anahtar,
                                const QString& deger, const QString& evet, const QString& hayir,
                                int genislik);
ortak::Kolon _etiket_kolonu(const QString& baslik, const QString& anahtar,
                            QString (*etiket)(const QString&), int genislik);

// "1.234,56 ₺ B", "50,00 € A"; zero or no value without a letter.
QString _bakiye_metin(const QVariant& b, const QString& para = QStringLiteral("TRY"));
// The nine columns of a ledger table, built anew on every call.
QList<ortak::Kolon> _hareket_kolonlari();
// Text of one invoice line under its ledger row; `para` is the invoice's currency.
QString _kalem_metni(const Kayit& k, const QString& para);

// Empties `t`; many rows are let go of on a thread of their own.
void _bosalt(ortak::Tablo* t);

// Statement rows with, under each invoice's row, its lines as grey rows.
Kayitlar _kalemli(veri::Veri& v, Kayitlar satirlar);

// File names under "Çıktılar": the title is cut to make room, never the date or " ozet".
QString _ekstre_adi(const QString& unvan, const QString& gun, bool detayli);
QString _mutabakat_adi(const QString& unvan, const QString& gun);

// Like ortak::korumali, but hands the signal's arguments on to `govde`.
template <class F>
auto _korumali(QWidget* ust, F govde) {
    return [ust, govde = std::move(govde)](const auto&... a) mutable {
        ortak::dene(ust, [&] { govde(a...); });
    };
}

// Subtitle of the collections card: the change against the previous month's stretch.
QString _tahsilat_alt(qint64 ay, qint64 onceki);
// Summary of an account import: counts, then at most 15 warnings and "…".
QString _aktarim_ozeti(int eklenen, int atlanan, const QStringList& uyarilar);

}  // namespace cariler
