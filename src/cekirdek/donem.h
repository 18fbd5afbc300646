#pragma once
// Working years of a company, carry-over and the login user.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "cekirdek/kayit.h"
#include "cekirdek/veri.h"

namespace donem {

// ---- Year files -------------------------------------------------------------

// Every record into the ledger or a cash or bank account follows the invoice's rule: a
// date (ISO; empty: today) outside the file's working year gives the non-blocking warning
// "<ad> tarihi çalışma yılı (<yıl>) dışında. Başka yıla ait kayıt o yılın dosyasına
// girilmelidir."; the empty text inside it or when the file has no working year.
QString yil_disi_uyarisi(veri::Veri& v, const QString& tarih, const QString& ad);

std::pair<QString, int> hazirla(veri::Veri& v);
int yil(veri::Veri& v);
QString firma_kod(veri::Veri& v);

// Summary of a data file (yol, kod, yil, unvan, kullanici, eski_sifre, parolasiz),
// read without changing it; nullopt for a file that is not a data file. `kip` Yerinde
// reads a damaged file without its side files.
std::optional<Kayit> dosya_bilgi(const QString& yol,
                                 veri::Baglanti::Kip kip = veri::Baglanti::Kip::SaltOkuSabit);
QStringList aday_dosyalar(const QStringList& klasorler, const QStringList& ek_yollar = {});
// Companies: kod, unvan, yillar (list of year entries as QVariantList of QVariantMap-like Kayit).
struct YilGirdisi {
    int yil = 0;
    QString yol, kullanici;
    bool parolasiz = false, eski_sifre = false;
};
struct Firma {
    QString kod, unvan;
    QList<YilGirdisi> yillar;
};
QList<Firma> firmalar(const QStringList& yollar);
QList<std::pair<int, QString>> yil_dosyalari(veri::Veri& v);

// ---- New company ------------------------------------------------------------

// The data file of a new company at `yol`, open: built beside it under `yeni_gecici_yolu`
// with everything a new data file holds and the company card `kart` (Veri::firma_yaz), and
// put in place by one rename once that is committed and checks whole. A path that is
// taken is refused; on any failure nothing is left.
std::shared_ptr<veri::Veri> yeni_firma(const QString& yol, const Kayit& kart);
QString yeni_gecici_yolu(const QString& yol);
// Removes the new company's data file `yol` (closed) made by `yeni_firma` with its side
// files, when the work it was made for failed or was stopped: nothing of it is left, as of
// a new company that could not be made.
void yeni_firmayi_kaldir(const QString& yol);
// What interrupted work left in the data folders `klasorler` and the backup folders (the
// "Yedekler" beside each and the confirmed ones), by the list of the program's temporaries
// (yedek::gecici_adi): a new company's and a cleaned copy's are removed, a restore's and a
// repair's go to yedek::geri_gecicilerini_sil (a repair whose restored copy is whole is
// finished), the backups' are removed unless a backup runs; a new year's is left to its
// year's opening. Nothing else is touched. Run when the start screen reads them.
void yarim_kalanlari_temizle(const QStringList& klasorler);

// Whether two paths name one file by the platform's rule.
bool ayni_yol(const QString& a, const QString& b);

// ---- Carry-over ---------------------------------------------------------------

// Marker of carried-over opening rows (hareket.belge_no, hesap_hareket.virman_no).
inline const QString DEVIR = QStringLiteral("DEVIR");

struct DevirOzet {
    int cari = 0, hesap = 0, evrak = 0;
};
// Carries the open year over into a new file beside it; returns its path and the counts.
std::pair<QString, DevirOzet> devret(veri::Veri& v, std::optional<int> yeni_yil = std::nullopt,
                                     bool yedek_al = true);
QString devir_yolu(veri::Veri& v, int yeni_yil);
// Where the company's file of `yil` goes beside the data file `yol`: its name without a
// trailing year, a blank and the year.
QString yil_yolu(const QString& yol, int yil);
// Removes what an interrupted restore or carry-over of `v` left beside it (the names
// those write for this file, nothing else); run when the file is opened.
void kalan_gecicileri_sil(veri::Veri& v);
// Path of the company's year file for `yeni_yil` (default: next year) in the folder, or empty.
QString devredilmis_mi(veri::Veri& v, std::optional<int> yeni_yil = std::nullopt);
// Where and from when the open year's carry-over is offered, for the places the user
// looks for it: from 1 January of the next year on the login screen; that it can be done
// now; or the next year's file when it is already there.
QString devir_bilgisi(veri::Veri& v, const QDate& bugun = QDate::currentDate());
// Balances of a year: account -> lira balance, cash/bank account -> balance,
// foreign-currency account -> (currency, balance in that currency).
struct Bakiyeler {
    QMap<qint64, qint64> cari, hesap;
    QMap<qint64, std::pair<QString, qint64>> doviz;
};
// Rewrites the carried rows of the open year from the previous year's file.
DevirOzet devri_yenile(veri::Veri& v, bool yedek_al = true);
// The previous year's file of the open file in its folder, or empty.
QString onceki_yil_yolu(veri::Veri& v);

// ---- Login ----------------------------------------------------------------------

inline const QString PAROLASIZ = QStringLiteral("YOK");
// What is read of other files for lists and summaries: a title and a key's value are cut
// to these many characters.
inline constexpr int EN_UZUN_UNVAN = 300;
inline constexpr int EN_UZUN_KOD = 200;
inline constexpr int PBKDF2_TEKRAR = 200000;

QString kullanici(veri::Veri& v);
bool parolasiz(veri::Veri& v);
bool kullanici_var(veri::Veri& v);
bool giris_dogru(veri::Veri& v, const QString& ad, const QString& sifre);
bool eski_sifre_dogru(veri::Veri& v, const QString& sifre);

// Writers that issue a recovery code return it in its display form.
// `atlanan` receives the year files that could not be written (never a secret).
QString kullanici_olustur(veri::Veri& v, const QString& ad, const QString& sifre, QStringList* atlanan = nullptr);
void kullanici_degistir(veri::Veri& v, const QString& eski_sifre, const QString& yeni_ad,
                        const QString& yeni_sifre = {}, QStringList* atlanan = nullptr);
void parola_kaldir(veri::Veri& v, const QString& sifre, QStringList* atlanan = nullptr);
QString parola_belirle(veri::Veri& v, const QString& yeni_sifre, const QString& ad = {},
                       QStringList* atlanan = nullptr);

// ---- Recovery code --------------------------------------------------------------

inline const QString KURTARMA_ALFABE = QStringLiteral("ABCDEFGHJKLMNPRSTUVYZ23456789");
QString kurtarma_ile_sifirla(veri::Veri& v, const QString& kod, const QString& yeni_ad, const QString& yeni_sifre,
                             QStringList* atlanan = nullptr);
QString kurtarma_yenile(veri::Veri& v, const QString& sifre, QStringList* atlanan = nullptr);

// ---- Support reset ----------------------------------------------------------------

inline constexpr int TALEP_GECERLILIK_GUN = 7;
extern const QString SIFIRLAMA_ONEK;
// The public key that verifies support's reset codes (64 hex digits). Built in;
// tests replace it with a key pair they generate.
QString& sifirlama_acik();
bool destek_sifirlama_acik();
QString talep_kodu(veri::Veri& v, bool yeni = false);
QString destek_ile_sifirla(veri::Veri& v, const QString& sifirlama_kodu, const QString& yeni_ad,
                           const QString& yeni_sifre, QStringList* atlanan = nullptr);

}  // namespace donem
