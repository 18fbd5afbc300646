#pragma once
// Backups of the open data file: consistent copies, automatic backups,
// the backup list, the health check and restores.
#include <QDeadlineTimer>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <utility>

#include "cekirdek/hata.h"
#include "cekirdek/veri.h"

namespace yedek {

using VeriP = std::shared_ptr<veri::Veri>;

inline constexpr int EN_AZ_TUT = 5;

// Backup modes of the setting `yedek_zaman`, in the order the settings offer them.
extern const QList<std::pair<QString, QString>> ZAMANLAR;

// What a backup or a restore on this thread reports while it runs: the step, how far
// it is and how far it goes (pages of the data file, rows of the workbook, bytes of
// a copied file). The report must not throw.
enum class Adim { Kopya, Excel, Dosya };
using Ilerleme = std::function<void(Adim adim, qint64 yapilan, qint64 toplam)>;
// Sets this thread's report for as long as it lives.
class IlerlemeKapsami {
  public:
    explicit IlerlemeKapsami(Ilerleme f);
    ~IlerlemeKapsami();
    IlerlemeKapsami(const IlerlemeKapsami&) = delete;
    IlerlemeKapsami& operator=(const IlerlemeKapsami&) = delete;

  private:
    Ilerleme f_;
    const Ilerleme* onceki_;
};

// A check of the data file that runs beside the backups taken on this thread, for as long
// as this lives: a new copy takes a backup's name only once `gecti` (which waits for the
// check when it has not ended) has returned true. When it returns false the copy is
// removed, no backup is named or pruned, and `DenetimGecmedi` is thrown.
class DenetimKapsami {
  public:
    explicit DenetimKapsami(std::function<bool()> gecti);
    ~DenetimKapsami();
    DenetimKapsami(const DenetimKapsami&) = delete;
    DenetimKapsami& operator=(const DenetimKapsami&) = delete;

  private:
    std::function<bool()> f_;
    const std::function<bool()>* onceki_;
};
class DenetimGecmedi : public hata::DegerHatasi {
  public:
    DenetimGecmedi();
};

// The message of the latest call's failed Excel copy, or empty.
QString excel_hata();

// Backup folders: a folder stored in the file counts only as an absolute path to an
// existing folder that the user of this computer chose or confirmed (see
// `onayli_klasorler`); otherwise the first folder is "Yedekler" beside the data file
// and a second one is left out.
QString klasor(veri::Veri& v);
QStringList hedefler(veri::Veri& v);
QString varsayilan_klasor(veri::Veri& v);
bool klasor_kullanilir(const QString& k);
// The stored first folder when it is not used (see `klasor`), else empty.
QString kullanilmayan_klasor(veri::Veri& v);
// Why a stored folder is or is not used.
enum class KlasorDurumu { Bos, Kullaniliyor, Gecersiz, Onaysiz };
KlasorDurumu klasor_durumu(veri::Veri& v, const QString& k);

// The backup folders the user of this computer chose or confirmed: the per-user
// settings keep them and the program hands them over here when it reads them. A
// file received from elsewhere thus never chooses where this computer's backups go.
void onayli_klasorler_ayarla(const QStringList& klasorler);
QStringList onayli_klasorler();
// Adds `k` to the list; returns the whole list, to be kept with the per-user settings.
QStringList klasor_onayla(const QString& k);
bool klasor_onayli(const QString& k);
// The data file's name without its extension and direction marks: the start of its backups' names.
QString taban(veri::Veri& v);
bool excel_acik(veri::Veri& v);

// Takes one backup: the last-state copy (`son`) or a dated copy with an optional
// label (lower-case letters and "_" only; DegerHatasi otherwise). Returns the .kovd
// paths written, first folder first.
QStringList al(veri::Veri& v, const QString& etiket = {}, bool son = false,
               std::optional<bool> excel = std::nullopt);

// One backup action: a dated copy and the last-state copy of the same state, the data
// file and its workbook written once and the second copy made from the first's files.
// Returns the dated copy's paths (`al_ve_son`) or the last-state copy's (`son_ve_al`).
QStringList al_ve_son(veri::Veri& v, const QString& etiket = {},
                      std::optional<bool> excel = std::nullopt);
QStringList son_ve_al(veri::Veri& v, const QString& etiket = {},
                      std::optional<bool> excel = std::nullopt);

void temizle(const QString& k, const QString& ad_taban, int gun);

// Automatic backups for an event ("acilis", "islem", "kapanis").
bool otomatik(veri::Veri& v, const QString& olay);
// The same, giving up once `son_an` has passed: another backup of the file is
// waited for only until then. `vazgecti` tells whether it gave up.
bool otomatik_sureli(veri::Veri& v, const QString& olay, const QDeadlineTimer& son_an,
                     bool* vazgecti = nullptr);
qint64 degisim_sayaci(veri::Veri& v);

QStringList liste(veri::Veri& v);
bool dogrula(const QString& yol);
// The newest healthy backup in "Yedekler" beside the data file, of its own company and
// year (`donem_farki`) when there is one.
QString son_saglam(const QString& veri_yolu);

// What an interrupted restore or repair of the data file `veri_yolu` left beside it: an
// unfinished repair whose restored copy is whole is finished (its kept copy of the damaged
// file was complete before that copy was begun), any other copy and every temporary is
// removed. With `acik` (the data file is open here) no repair is finished over it and a
// whole restored copy is left as it is.
void geri_gecicilerini_sil(const QString& veri_yolu, bool acik = false);
// Finishes an interrupted repair of `veri_yolu` whose restored copy is whole: the side
// files at the name (the kept copy has its own) are removed and the copy takes the name;
// true when it did.
bool kurtarilani_yerine_koy(const QString& veri_yolu);

// Puts a healthy backup in place of the open file. On return `v` is the
// restored file; when the restore fails, `v` is again an open file (the
// original, reopened) and the error is passed on. Only when even the original
// cannot be put back and reopened is `v` left empty (never a closed file), and
// the error names both causes and the safety copy. Another company's backup of the
// same year is restored only with `baska_firma` (the user confirmed it).
void geri_yukle(VeriP& v, const QString& yedek_yolu, bool baska_firma = false);
// Puts a healthy backup in place of a file that cannot be opened, keeping a copy of the
// damaged file and of each side file under ".bozuk" names, each a file of its own. Until
// the restored copy takes the name in one rename, the name keeps the damaged file.
VeriP dosyadan_geri_yukle(const QString& veri_yolu, const QString& yedek_yolu,
                          bool baska_firma = false);

// A backup that is not of the file it would replace: another company's (both files carry
// a company code and they differ) or another working year's. Another year's backup is
// refused by both restores with `mesaj`; another company's of the same year only until the
// user confirmed it, in a question naming both (`acik`, `yedek`).
struct Kimlik {
    QString kod;  // empty when the file stores none
    QString unvan;
    int yil = 0;
};
struct DonemFarki {
    QString mesaj;
    int yil = 0;  // the backup's working year
    bool baska_firma = false;
    bool baska_yil = false;
    Kimlik acik, yedek;
};
// The data file is read as far as it can be, a damaged one (`bozuk`) as it lies on the
// disk without its side files; nothing when it or the backup cannot be read.
std::optional<DonemFarki> donem_farki(const QString& veri_yolu, const QString& yedek_yolu,
                                      bool bozuk = false);

// The file of the backup's working year beside the data file `veri_yolu`: the company's
// file of that year when the folder holds one (`var`), else where
// `yil_dosyasi_olarak_geri_yukle` would put it.
struct YilDosyasi {
    QString yol;
    bool var = false;
};
YilDosyasi yil_dosyasi(const QString& veri_yolu, const QString& yedek_yolu);
// Puts a healthy backup of the company of `veri_yolu`, of another working year, beside it
// as the file of its own year, when the folder holds no file of that year; the data file
// itself is not touched. Returns the new file's path.
QString yil_dosyasi_olarak_geri_yukle(const QString& veri_yolu, const QString& yedek_yolu,
                                      bool bozuk = false);

// The temporaries the program's own interrupted work can leave in a data folder or a
// backup folder, by the work they belong to; one list, read by the start screen's first
// read of its folders and by each backup of its own folders.
enum class Gecici {
    Kurtarma,    // a repair's restored copy (finished or removed, `geri_gecicilerini_sil`)
    GeriYukleme, // a restore's copy of the chosen backup
    Saklanan,    // a kept copy of a damaged file, or of a side file, not yet under its name
    YeniFirma,   // a new company's file being built
    TemizKopya,  // a cleaned copy being built
    YilDosyasi,  // a new year's file (carry-over, another year's backup): its year's opening
                 // before it finishes or removes it (`donem::kalan_gecicileri_sil`)
    Yedek,       // a backup, its workbook or the workbook's part-file folder being written
};
struct GeciciAd {
    Gecici tur;
    QString sahibi;  // the file it is a temporary of (the data file, or the backup)
};
// What the name `ad` (no folder) is a temporary of, if it is one of ours.
std::optional<GeciciAd> gecici_adi(const QString& ad);

// Removes the backups' temporaries (`Gecici::Yedek`) from the backup folder `k` when it is
// the user's own and no backup runs in this process.
void yedek_gecicilerini_sil(const QString& k);

// Whether a file name is a backup this program writes for `ad_taban`
// (its last-state copy or a dated copy, with or without label).
bool yedek_adi_mi(const QString& dosya_adi, const QString& ad_taban, bool son_dahil);

// Copies `kaynak` (content and modification time) to `hedef` through
// `hedef` + ".yaziliyor" in the target's folder, flushed and renamed into place.
void guvenli_kopyala(const QString& kaynak, const QString& hedef);
// Renames `kaynak` over `hedef`, replacing it.
void yerine_koy(const QString& kaynak, const QString& hedef);

}  // namespace yedek
