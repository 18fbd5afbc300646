#pragma once
// The core's internal helpers, shared by its own files and the tests; not for other folders.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringView>
#include <QVariant>
#include <functional>
#include <optional>
#include <string_view>
#include <utility>

#include <sqlite3.h>

#include "cekirdek/aktar_eski.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/disk.h"
#include "cekirdek/donem.h"
#include "cekirdek/doviz.h"
#include "cekirdek/excel.h"
#include "cekirdek/excel_yedek.h"
#include "cekirdek/kayit.h"
#include "cekirdek/odeme.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/ornek.h"
#include "cekirdek/para.h"
#include "cekirdek/pdf_duzen.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"
#include "cekirdek/yedek.h"

namespace para {

// Internal: 0..999 in joined words, the empty text for 0.
QString _uc_hane(int n);

}  // namespace para

namespace xlsx {

// Reads a finished workbook back as `kaydet` does: every part unpacks with its
// checksum and every XML part ends with the end tag of its root element;
// XlsxHatasi when a part is damaged or cut short.
void _dogrula(const QString& yol);

}  // namespace xlsx

namespace excel {

// Reads the active sheet of the workbook at `yol` with the header map `eslesme`;
// rows without a mapped value are dropped. The whole sheet is read before anything
// is returned; a workbook the reader refuses raises xlsx::XlsxHatasi.
QList<OkunanSatir> _oku(const QString& yol, const QHash<QString, QString>& eslesme);

}  // namespace excel

namespace excel_yedek {

// An amount in minor units as currency units (k / 100, two places); none for
// no value. hata::DegerHatasi for a value that is no whole number.
QVariant _tl(const QVariant& k);
// A stored date (its first ten characters read as YYYY-MM-DD) as a QDate; a
// value that does not read so comes back unchanged; none for no value or "".
QVariant _tarih(const QVariant& t);
// Appends one complete sheet: the styled header row frozen at A2, then the
// rows. `para`: 0-based columns with the money format (also on empty cells);
// `tarih`: columns whose date values get the date format; `genislik`: column
// widths by 0-based index, the others max(12, header length + 4).
void _sayfa(xlsx::Yazici& wb, const QString& ad, const QStringList& basliklar,
            const QList<QVariantList>& satirlar, const QSet<int>& para = {},
            const QSet<int>& tarih = {}, const QHash<int, double>& genislik = {},
            int en_cok_satir = xlsx::EN_COK_SATIR);

}  // namespace excel_yedek

namespace disk {

std::function<void(const Olay&)>& _gozcu();

}  // namespace disk

namespace donem {

std::optional<QString> _meta(veri::Veri& v, const QString& anahtar);
void _meta_yaz(veri::Veri& v, const QString& anahtar, const QVariant& deger);
// Old id -> new id of one of the tables cari/unvan, hesap/ad, urun/ad; records without
// a counterpart are copied into `yeni`.
QHash<qint64, qint64> _eslesme(veri::Veri& eski, veri::Veri& yeni, const QString& tablo,
                               const QString& ad_sutun);
// Carry-over rate |tl| / |doviz| with four places, ties to even ("34.5678").
QString _devir_kur(qint64 tl, qint64 doviz);
QString _ozet(const QString& metin, const QString& tuz = {});
bool _ozet_dogru(const QString& metin, const QVariant& kayit);
QString _ad_norm(const QString& ad);

}  // namespace donem

namespace doviz {

QString _adres(const std::optional<QDate>& tarih);
KurListesi _tcmb_coz(const QByteArray& govde);
KurListesi _piyasa_coz(const QByteArray& govde);
// Plain decimal text ([+|-] digits [. digits], blanks around, at most 60 characters).
std::optional<Ondalik> _ondalik(QStringView metin);
std::optional<KurListesi> _onbellekte(const QString& anahtar);
void _onbellek_temizle();
void _bugun_sabitle(std::optional<QDate> gun);  // fixes "today" for tests
void _ag_sifirla();                             // allows requests again after kapat()

}  // namespace doviz

namespace aktar_eski {

// A legacy date (ISO, day.month.year or day/month/year, first ten characters) as ISO
// text; none when it cannot be read.
std::optional<QString> _tarih(const QVariant& t);

}  // namespace aktar_eski

namespace rapor {

// First day of the month of `tarih` (today when empty), "YYYY-MM-01".
QString _ay_bas(const QString& tarih = {});
// Drops the kept invoice summary: the next invoice report reads the file again.
void _ozet_birak();

}  // namespace rapor

namespace ornek {

// `ilk9` followed by the one check digit that makes a valid tax number.
QString _vkn(const QString& ilk9);

}  // namespace ornek

namespace cari {

// The card cleaned for storage: keys of ALANLAR only, texts stripped, tax number
// digits only, IBAN formatted, `vade_gun` and `risk_limit` whole numbers, `para`
// an upper-case known currency (CariHatasi otherwise).
Kayit _temizle(const Kayit& d);

}  // namespace cari

namespace odeme {

// True when the description carries the carry-over marker "[devir:".
bool _devir_mi(const QVariant& aciklama);
// Deletes the record's own rows in both ledgers and writes them again from the stored row.
// Runs inside the caller's transaction.
void _hareketleri_yaz(veri::Veri& v, qint64 oid);
// Currency fields (para, doviz_tutar, kur) of the record's ledger row and its rate note.
std::pair<Kayit, QString> _doviz_alanlari(veri::Veri& v, const Kayit& o);

}  // namespace odeme

namespace yedek {

// The lock one backup of the file holds (tests hold it to stand for a running backup).
QMutex& _dosya_kilidi(const QString& yol);
// Test hook: runs just before the safety copy is put back after a failed restore.
std::function<void()>& _geri_koyma_kancasi();

}  // namespace yedek

namespace belgeler {

// (regular, bold): "DejaVu" and "DejaVu-Bold" from the resource folder, registered on
// first use; "Helvetica" and "Helvetica-Bold" for the rest of the process when either
// file is missing or unusable.
std::pair<QString, QString> _font();
Stiller _stiller();

// A data value as paragraph text: no value, empty text and the number zero give the
// empty text; & < > become entities and line feeds line breaks.
QString _e(const QVariant& s);
// 2024-03-05 (also with a time after it) -> 05.03.2024; empty -> empty; anything
// else unchanged.
QString _tarih(const QVariant& t);
// An amount in kuruş without a currency sign: 123456 -> 1.234,56.
QString _tutar(qint64 k);
// A rate with the places it was computed with, at least 2 and at most 4:
// 10 -> 10,00, 7,5 -> 7,50, 7,1234 -> 7,1234.
QString _oran(const QVariant& d);
// The non-empty parts joined by "  ·  ": an empty company title leaves no bare dot.
QString _noktali(const QStringList& parcalar);
// Today's ISO date unless `bugun_` gives one.
QString _bugun(const QString& bugun_);
// Text width: page width less both side margins (182 mm, landscape 269 mm).
double metin_eni(bool yatay = false);

// Page template: A4 (landscape when `yatay`), margins 14/14/12/17 mm, title and author.
pdf::Belge _doc(const QString& baslik = {}, bool yatay = false);
// Lays `hikaye` out on `belge` with the footer `baslik_alt` and writes `yol`.
QString _yaz(pdf::Belge belge, const pdf::Bloklar& hikaye, const QString& yol,
             const QString& baslik_alt);

// ---- Shared blocks ----------------------------------------------------------------

// The company logo fitted into `gen` × `yuk`; nullptr when there is no readable logo.
pdf::BlokP _logo(veri::Veri& v, double gen = pdf::mm(38), double yuk = pdf::mm(20));
// Company title and details (two paragraphs).
pdf::Bloklar _firma_blok(veri::Veri& v, const Stiller& st);
// Heading, title, address, tax and contact paragraphs of an account row.
pdf::Bloklar _cari_blok(const Kayit& c, const Stiller& st,
                        const QString& baslik = QStringLiteral("SAYIN"));
// A framed one-cell table `gen` wide on `arka`.
pdf::TabloP _kutu(const pdf::Bloklar& ic, double gen, const QColor& arka = ACIK);
// Label/value rows, `gen` wide.
pdf::TabloP _bilgi_tablo(const QList<std::pair<QString, QString>>& satirlar, const Stiller& st,
                         double gen);
// Small grey table of the lines of one invoice row of a statement.
pdf::TabloP _kalem_tablo(const Kayit& r, const Stiller& st, double gen);

}  // namespace belgeler

namespace veri {
// The objects of the database on `b` that yabanci_nesne refuses and a cleaned copy can
// lose, as (kind, name): every such trigger, view and index, and a table holding no name
// of the program's. A table by one of our names with another text carries the program's
// data and is not listed; nor is the engine's own index of a listed table.
QList<std::pair<QString, QString>> birakilacak_yabancilar(Baglanti& b);

// Binds `d` to parameter `i` as the data file's queries bind their values.
void deger_bagla(sqlite3_stmt* st, int i, const QVariant& d);

// A date text "YYYY-MM-DD" as the number YYYYMMDD, which orders as the text does;
// -1 for any other text.
inline qint32 gun_sayisi(std::string_view t) {
    if (t.size() != 10 || t[4] != '-' || t[7] != '-') return -1;
    qint32 n = 0;
    for (int i : {0, 1, 2, 3, 5, 6, 8, 9}) {
        if (t[i] < '0' || t[i] > '9') return -1;
        n = n * 10 + (t[i] - '0');
    }
    return n;
}

// A value of the current row, read through the engine's value (the connection is used by
// one thread at a time, so the unprotected value is safe to read), as the data file's
// queries give it.
struct Hucre {
    sqlite3_value* d;
    int tur() const { return sqlite3_value_type(d); }
    qint64 tam() const { return sqlite3_value_int64(d); }
    std::string_view metin() const {
        const auto* t = reinterpret_cast<const char*>(sqlite3_value_text(d));
        return t ? std::string_view(t, std::size_t(sqlite3_value_bytes(d))) : std::string_view();
    }
    QVariant deger() const {
        switch (tur()) {
            case SQLITE_INTEGER:
                return qlonglong(tam());
            case SQLITE_FLOAT:
                return sqlite3_value_double(d);
            case SQLITE_TEXT: {
                const std::string_view t = metin();
                return QString::fromUtf8(t.data(), qsizetype(t.size()));
            }
            case SQLITE_BLOB:
                return QByteArray(static_cast<const char*>(sqlite3_value_blob(d)),
                                  sqlite3_value_bytes(d));
            default:
                return {};
        }
    }
};

// One statement stepped row by row through the engine, so that a scan keeps no
// rows it does not need. The caller holds `v.kilit`.
class Adimlar {
  public:
    Adimlar(Veri& v, const char* sql) : db_(v.db()) {
        if (const int rc = sqlite3_prepare_v2(db_, sql, -1, &st_, nullptr); rc != SQLITE_OK)
            hata_(rc);
    }
    // The connection's kept statement of `sql`, for a statement run again and again: the
    // same text must not run elsewhere while this one is stepped.
    struct Kalici {};
    Adimlar(Veri& v, const QString& sql, Kalici) : db_(v.db()), st_(v.odunc(sql)), v_(&v) {}
    ~Adimlar() {
        if (v_)
            v_->geri_al(st_);
        else
            sqlite3_finalize(st_);
    }
    Adimlar(const Adimlar&) = delete;
    Adimlar& operator=(const Adimlar&) = delete;
    sqlite3_stmt* st() const { return st_; }
    void bagla(int i, qint64 x) { sqlite3_bind_int64(st_, i, x); }
    void sifirla() { sqlite3_reset(st_); }
    bool adim() {
        const int rc = sqlite3_step(st_);
        if (rc == SQLITE_ROW) return true;
        if (rc != SQLITE_DONE) hata_(rc);
        return false;
    }
    // Column `i` of the current row, its value fetched once.
    Hucre operator[](int i) const { return {sqlite3_column_value(st_, i)}; }
    qint64 tam(int i) const { return (*this)[i].tam(); }
    QVariant deger(int i) const { return (*this)[i].deger(); }
    bool bos(int i) const { return (*this)[i].tur() == SQLITE_NULL; }
    std::string_view metin(int i) const { return (*this)[i].metin(); }

  private:
    [[noreturn]] void hata_(int rc) const { throw motor_hatasi(rc, Is::Kayit, db_); }
    sqlite3* db_;
    sqlite3_stmt* st_ = nullptr;
    Veri* v_ = nullptr;  // lent by the connection
};

}  // namespace veri
