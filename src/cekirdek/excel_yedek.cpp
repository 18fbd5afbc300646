/*
 * Writes the backup copy database out as an Excel workbook: a company information sheet first,
 * then seven list sheets. One thread reads the lists through SQL and turns each record into a row
 * of cell values, while the calling thread takes those rows from a bounded queue and writes them,
 * so the workbook stays with a single thread. Sheet order, column order and column kinds are
 * agreed by index between the table of sheet definitions and the reading code. An error on either
 * side stops the other, and the workbook is saved only after the reader has ended without one.
 */
#include "cekirdek/excel_yedek.h"

#include <QDate>
#include <QDateTime>
#include <algorithm>
#include <charconv>
#include <cmath>
#include <functional>
#include <optional>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/hata.h"
#include "cekirdek/ic.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"

namespace excel_yedek {

// The position is the contract: entry 0 is the company sheet written directly by `yaz`, and
// entries 1 to 7 are taken by index in `tanimlar()`. Moving a name here moves it onto another
// sheet's columns.
const QStringList SAYFALAR = {
    QStringLiteral("Bilgi"),
    QStringLiteral("Cariler"),
    QStringLiteral("Cari hareketleri"),
    QStringLiteral("Faturalar"),
    QStringLiteral("Fatura kalemleri"),
    QStringLiteral("Tahsilat ve ödemeler"),
    QStringLiteral("Kasa ve banka"),
    QStringLiteral("Ürünler"),
};

namespace {

using Etiketler = QHash<QString, QString>;

// Stored codes to the labels shown in cells. `etiket` looks them up, and a code that is absent
// from its map is shown as stored rather than dropped.
const Etiketler TUR_CARI = {{QStringLiteral("musteri"), QStringLiteral("Müşteri")},
                            {QStringLiteral("tedarikci"), QStringLiteral("Tedarikçi")},
                            {QStringLiteral("ikisi"), QStringLiteral("Müşteri + tedarikçi")}};
const Etiketler SEKIL = {{QStringLiteral("nakit"), QStringLiteral("Nakit")},
                         {QStringLiteral("havale"), QStringLiteral("Havale / EFT")},
                         {QStringLiteral("kart"), QStringLiteral("Kredi kartı")},
                         {QStringLiteral("cek"), QStringLiteral("Çek")},
                         {QStringLiteral("senet"), QStringLiteral("Senet")}};
const Etiketler HESAP_TUR = {{QStringLiteral("kasa"), QStringLiteral("Kasa")},
                             {QStringLiteral("banka"), QStringLiteral("Banka")},
                             {QStringLiteral("pos"), QStringLiteral("POS")}};
const Etiketler DURUM_F = {{QStringLiteral("taslak"), QStringLiteral("Taslak")},
                           {QStringLiteral("kesildi"), QStringLiteral("Kesildi")},
                           {QStringLiteral("iptal"), QStringLiteral("İptal")}};

const QString NOT_METNI = QStringLiteral(
    "Tarvelo Rizu yedeğinin Excel kopyasıdır; okumak içindir. Programa geri yükleme aynı adlı "
    ".kovd dosyasından yapılır (Ayarlar → Yedekleme → Yedekten geri yükle).");

// Covers both an invalid variant (no value at all) and a typed null. Empty text is not missing
// here; the callers that treat it so test for it themselves.
bool yok(const QVariant& d) { return !d.isValid() || d.isNull(); }

bool tam_turu(const QVariant& d) { return deger::tamsayi_turu(d); }

bool kayan_turu(const QVariant& d) {
    return d.typeId() == QMetaType::Double || d.typeId() == QMetaType::Float;
}

QString tirnak(const QVariant& d) {
    return QStringLiteral("\"") + deger::ayrik(d.toString()) + QStringLiteral("\"");
}

// Exact decimal text to a double without the locale.
double cift(const Ondalik& o) {
    const std::string s = o.metin_std();
    double d = 0;
    const auto [son, h] = std::from_chars(s.data(), s.data() + s.size(), d);
    if (h != std::errc() || son != s.data() + s.size() || !std::isfinite(d))
        throw hata::DegerHatasi(QStringLiteral("Excel kopyası: sayı çok büyük (") +
                                QString::fromStdString(s) + QStringLiteral(")."));
    return d;
}

// An amount column as whole minor units; none for no value or empty text.
std::optional<qint64> kurus(const QVariant& k) {
    if (yok(k)) return std::nullopt;
    if (tam_turu(k)) return k.toLongLong();
    if (kayan_turu(k)) {
        const auto o = Ondalik::kayan(k.toDouble());
        if (o)
            if (const auto n = o->yuvarla(0).tamsayi()) return *n;
    } else {
        const QString s = k.toString().trimmed();
        if (s.isEmpty()) return std::nullopt;
        if (const auto o = Ondalik::oku(s); o && o->basamak() == 0)
            if (const auto n = o->tamsayi()) return *n;
    }
    throw hata::DegerHatasi(QStringLiteral("Excel kopyası: tutar tam sayı değil (") + tirnak(k) +
                            QStringLiteral(")."));
}

// Amounts stay integers through all sums and are divided only here, at the cell: 12345 becomes
// 123.45. No value gives a null variant, which is written as a blank, not as 0.
QVariant tl_k(std::optional<qint64> k) {
    if (!k) return {};
    // One correctly rounded division: the double nearest to k / 100.
    return double(*k) / 100.0;
}

// A decimal text (rate, quantity, price) as a number; `varsayilan` for no value or "".
QVariant sayi(const QVariant& d, const QVariant& varsayilan = {}) {
    if (yok(d)) return varsayilan;
    if (tam_turu(d)) return double(d.toLongLong());
    if (kayan_turu(d)) return d.toDouble();
    const QString s = d.toString().trimmed();
    if (s.isEmpty()) return varsayilan;
    const auto o = Ondalik::oku(s);
    if (!o)
        throw hata::DegerHatasi(QStringLiteral("Excel kopyası: sayı okunamadı (") + tirnak(d) +
                                QStringLiteral(")."));
    return cift(*o);
}

// Only numeric variants can count as zero; the text "0" does not. The callers therefore convert
// with `_tl` or `sayi` first and test afterwards.
bool sifir_mi(const QVariant& d) {
    return yok(d) || ((kayan_turu(d) || tam_turu(d)) && d.toDouble() == 0);
}

// Blanks the unused side of a two-sided row: a ledger row with debit 5000 and credit 0 shows 50
// and an empty cell instead of 50 and 0.
QVariant bos_ise_sifir(const QVariant& d) { return sifir_mi(d) ? QVariant() : d; }

QVariant etiket(const Etiketler& m, const QVariant& kod) {
    if (yok(kod)) return {};
    const auto it = m.constFind(kod.toString());
    return it == m.constEnd() ? kod : QVariant(*it);
}

// The variant must really hold a string, so a null or a number never matches. In `iki` this means
// that whatever is not exactly `kod`, null included, gets the `hayir` label.
bool esit(const QVariant& d, const char* kod) {
    return d.typeId() == QMetaType::QString && d.toString() == QLatin1String(kod);
}

QString iki(const QVariant& d, const char* kod, const char* evet, const char* hayir) {
    return QString::fromUtf8(esit(d, kod) ? evet : hayir);
}

// Numbers are active when not 0. Text is read as a number first, so "0" and "0.0" give "Hayır";
// text that is no number counts as active when it is not empty, and a null is inactive.
QString aktif(const QVariant& d) {
    bool e = false;
    if (tam_turu(d) || kayan_turu(d)) {
        e = d.toDouble() != 0;
    } else if (!yok(d)) {
        bool ok = false;
        const double x = d.toString().trimmed().toDouble(&ok);
        e = ok ? x != 0 : !d.toString().isEmpty();
    }
    return e ? QStringLiteral("Evet") : QStringLiteral("Hayır");
}

// One running balance per account of a result ordered account by account.
class Bakiye {
  public:
    // The sum restarts whenever the account differs from the previous row's, so the rows must
    // arrive grouped by account; one that came back later would start again from 0. Debit 10000
    // then credit 3000 returns 10000 and 7000, and the next account's first row begins at 0. A
    // missing side counts as 0. `ilk_` is needed because the very first account has nothing to be
    // compared with.
    qint64 ekle(const QVariant& hesap, const QVariant& borc, const QVariant& alacak) {
        if (ilk_ || hesap != onceki_) {
            toplam_ = 0;
            onceki_ = hesap;
            ilk_ = false;
        }
        toplam_ += kurus(borc).value_or(0) - kurus(alacak).value_or(0);
        return toplam_;
    }

  private:
    bool ilk_ = true;
    QVariant onceki_;
    qint64 toplam_ = 0;
};

// Joins the row's own description with the note of its invoice or payment. simplified() folds line
// breaks and repeated spaces in the note, which keeps the cell on one line.
QString aciklama(const QVariant& kendi, const QVariant& notu) {
    QString s = yok(kendi) ? QString() : kendi.toString();
    const QString n = yok(notu) ? QString() : notu.toString();
    if (!n.isEmpty()) s += QStringLiteral(" — ") + n.simplified();
    return s;
}

QString metin(const QVariant& d) { return yok(d) ? QString() : d.toString(); }

// A missing value writes nothing in a plain column, but an empty styled cell where the column has
// a format. The variant's type picks the cell type, so a value has to be converted before it gets
// here: digits held as text are written as text.
void hucre_yaz(xlsx::SayfaYazici& s, int r, int c, const QVariant& d, const xlsx::Bicim& b) {
    if (yok(d)) {
        if (b != xlsx::Bicim{}) s.bos(r, c, b);
        return;
    }
    switch (d.typeId()) {
        case QMetaType::QString:
            return s.metin(r, c, d.toString(), b);
        case QMetaType::Double:
        case QMetaType::Float:
            return s.sayi(r, c, d.toDouble(), b);
        case QMetaType::Bool:
            return s.mantik(r, c, d.toBool(), b);
        case QMetaType::QDate:
            return s.tarih(r, c, d.toDate(), b);
        case QMetaType::QDateTime:
            return s.tarih_saat(r, c, d.toDateTime(), b);
        default:
            break;
    }
    if (tam_turu(d)) return s.tam(r, c, d.toLongLong(), b);
    s.metin(r, c, d.toString(), b);
}

// Values of a result's rows by column name, the names looked up on the first
// row only (every row of a result has the same columns). Names are literals.
class Alanlar {
  public:
    // The lookup compares the pointers, not the characters, which makes it cheap per cell. The
    // same name at another address merely adds a second entry. A column that is not in the result
    // is remembered as -1 and reads as null. Positions hold for one column layout, which is why
    // each sheet's block has an instance of its own.
    const QVariant& operator()(const Kayit& r, const char* ad) {
        for (const auto& [a, i] : yerler_)
            if (a == ad) return i < 0 ? bos_ : r.at(i);
        int i = -1;
        const QString aranan = QString::fromLatin1(ad);
        for (int c = 0; c < r.size(); ++c)
            if (r.ad(c) == aranan) {
                i = c;
                break;
            }
        yerler_.emplace_back(ad, i);
        return i < 0 ? bos_ : r.at(i);
    }

  private:
    std::vector<std::pair<const char*, int>> yerler_;
    const QVariant bos_;
};

}  // namespace

QVariant _tl(const QVariant& k) { return tl_k(kurus(k)); }

// Only the first ten characters are parsed, so "2024-03-05 14:30:00" becomes the date 5 March 2024
// and loses its time. Text that is no ISO date is returned unchanged, so the cell still shows what
// was stored.
QVariant _tarih(const QVariant& t) {
    if (yok(t)) return {};
    const QString s = t.toString();
    if (s.isEmpty()) return {};
    if (const auto g = deger::iso_tarih_oku(QStringView(s).left(10))) return *g;
    return t;
}

namespace {

// The rows written so far by this thread's `yaz`, for its progress report.
struct SatirSayaci {
    const std::function<void(qint64, qint64)>* bildir = nullptr;
    qint64 yapilan = 0, toplam = 0;
};
// Lets `satir_yaz` count rows without passing a counter through every call. It is set by `yaz` on
// the thread that writes the cells; null means nobody asked for progress.
thread_local SatirSayaci* t_sayac = nullptr;

}  // namespace

SayfaAkisi::SayfaAkisi(xlsx::Yazici& wb, const QString& ad, const QStringList& basliklar,
                       const QSet<int>& para, const QSet<int>& tarih,
                       const QHash<int, double>& genislik, int en_cok_satir)
    : wb_(wb),
      ad_(ad),
      basliklar_(basliklar),
      genislik_(genislik),
      en_cok_(std::clamp(en_cok_satir, 2, xlsx::EN_COK_SATIR)),
      para_b_(xlsx::sayi_bicimi(xlsx::PARA_BICIMI)),
      tarih_b_(xlsx::sayi_bicimi(xlsx::TARIH_BICIMI)),
      fiyat_b_(xlsx::sayi_bicimi(xlsx::ONDALIK_BICIMI)) {
    yeni_sayfa();
    // Each column's kind once, rather than a set lookup per cell.
    int en = int(basliklar.size());
    for (int c : para) en = std::max(en, c + 1);
    for (int c : tarih) en = std::max(en, c + 1);
    // Kinds are 0 plain, 1 money, 2 date and 3 price. Money is filled in after dates, so it wins
    // for a column in both sets, and a later call to `fiyat` overrides either. Negative column
    // numbers are ignored.
    tur_.assign(std::size_t(en), 0);
    for (int c : tarih)
        if (c >= 0) tur_[std::size_t(c)] = 2;
    for (int c : para)
        if (c >= 0) tur_[std::size_t(c)] = 1;
}

// A sheet of the list's name, the next one taking " (2)", " (3)" … from the
// workbook, with the header row frozen at A2.
void SayfaAkisi::yeni_sayfa() {
    // `s_` moves on to the new sheet and the previous one is not returned to, so rows go strictly
    // forward.
    s_ = &wb_.sayfa_ekle(ad_);
    for (int i = 0; i < basliklar_.size(); ++i) {
        const qsizetype n = xlsx::karakter_sayisi(basliklar_[i]);
        // A width given by the caller wins; otherwise it is the header's length plus 4, at least
        // 12. An 11-character header gives 15, a 3-character one gives 12.
        s_->genislik(i, genislik_.value(i, double(std::max<qsizetype>(12, n + 4))));
    }
    s_->dondur(1, 0);
    const xlsx::Bicim baslik = xlsx::baslik_bicimi(0x1F4E79);
    for (int i = 0; i < basliklar_.size(); ++i) s_->metin(0, i, basliklar_[i], baslik);
    r_ = 1;
}

// Has to be called before the rows it should affect, because a cell takes its format at the moment
// it is written.
void SayfaAkisi::fiyat(const QSet<int>& sutunlar) {
    for (int c : sutunlar) {
        if (c < 0) continue;
        if (std::size_t(c) >= tur_.size()) tur_.resize(std::size_t(c) + 1, 0);
        tur_[std::size_t(c)] = 3;
    }
}

void SayfaAkisi::satir(const QVariantList& satir) { satir_yaz(satir.constData(), int(satir.size())); }
void SayfaAkisi::satir(std::initializer_list<QVariant> satir) {
    satir_yaz(satir.begin(), int(satir.size()));
}

void SayfaAkisi::satir_yaz(const QVariant* satir, int n) {
    if (r_ >= en_cok_) yeni_sayfa();  // a full sheet continues on the next
    for (int c = 0; c < n; ++c) {
        const QVariant& d = satir[c];
        // A row may be longer than the known columns; the extra cells are written plain.
        const char tur = std::size_t(c) < tur_.size() ? tur_[std::size_t(c)] : 0;
        // The date format is used only for a value that really is a date. Text that `_tarih` could
        // not parse therefore stays an ordinary text cell in the same column.
        const xlsx::Bicim& b = tur == 1                                     ? para_b_
                               : tur == 2 && d.typeId() == QMetaType::QDate ? tarih_b_
                               : tur == 3                                   ? fiyat_b_
                                                                            : yalin_;
        hucre_yaz(*s_, r_, c, d, b);
    }
    ++r_;
    // The mask reports once per 4096 rows, as calling back for each would slow the writing. The
    // count is capped at the total so that progress cannot pass 100 percent. Header rows are not
    // counted.
    if (t_sayac && (++t_sayac->yapilan & 4095) == 0)
        (*t_sayac->bildir)(std::min(t_sayac->yapilan, t_sayac->toplam), t_sayac->toplam);
}

void _sayfa(xlsx::Yazici& wb, const QString& ad, const QStringList& basliklar,
            const QList<QVariantList>& satirlar, const QSet<int>& para, const QSet<int>& tarih,
            const QHash<int, double>& genislik, int en_cok_satir) {
    SayfaAkisi s(wb, ad, basliklar, para, tarih, genislik, en_cok_satir);
    for (const QVariantList& r : satirlar) s.satir(r);
}

QString hata_metni(const QString& dosya_adi, const std::exception& e) {
    const auto* x = dynamic_cast<const xlsx::XlsxHatasi*>(&e);
    // A refused write is commonly a workbook still open in Excel, hence the hint. Both texts go in
    // through one arg() call, so a "%2" inside the file name is not taken for a placeholder.
    if (x && x->izin_yok())
        return QStringLiteral("Excel yedeği yazılamadı (%1 açık olabilir): %2")
            .arg(dosya_adi, QString::fromUtf8(e.what()));
    return QStringLiteral("Excel yedeği yazılamadı (%1): %2")
        .arg(dosya_adi, QString::fromUtf8(e.what()));
}

namespace {

// A sheet after "Bilgi": its name, header and column kinds.
struct Tanim {
    QString ad;
    QStringList basliklar;
    QSet<int> para, tarih;
    QHash<int, double> genislik;
    QSet<int> fiyat;
};

// Entry i describes the sheet that `oku` starts with `q.sayfa(i)`, named `SAYFALAR[i + 1]`. The
// numbers in the sets are zero-based columns and must match the order of values in that sheet's
// `q.satir` call: in the first entry 11, 12, 13 and 17 are the debit, credit, balance and foreign
// balance. Inserting a column means changing the header, the sets, the widths and the row
// together.
const QList<Tanim>& tanimlar() {
    static const QList<Tanim> t = {
        {SAYFALAR[1],
         {"Kod", "Ünvan", "Tür", "Vergi no", "Vergi dairesi", "Telefon", "E-posta", "İl", "İlçe",
          "Adres", "Grup", "Toplam borç", "Toplam alacak", "Bakiye (TL)", "Durum", "Aktif",
          "Hesap para birimi", "Döviz bakiye"},
         {11, 12, 13, 17},
         {},
         {{1, 40}, {9, 40}, {14, 24}},
         {}},
        {SAYFALAR[2],
         {"Cari", "Tarih", "Vade", "Belge no", "Açıklama", "Borç", "Alacak", "Bakiye", "Döviz",
          "Döviz tutar", "Kur"},
         {5, 6, 7, 9},
         {1, 2},
         {{0, 36}, {3, 20}, {4, 60}},
         {}},
        {SAYFALAR[3],
         {"Fatura no", "Tarih", "Vade", "Yön", "Tip", "Cari", "Para", "Kur", "Matrah", "KDV",
          "Tevkifat (eski kayıt)", "Genel toplam", "TL tutar", "Durum", "Açıklama"},
         {8, 9, 10, 11, 12},
         {1, 2},
         {{0, 20}, {5, 36}, {14, 50}},
         {}},
        {SAYFALAR[4],
         {"Fatura no", "Tarih", "Cari", "Kod", "Mal / hizmet", "Miktar", "Birim", "Birim fiyat",
          "İsk. %", "Tutar (KDV hariç)", "KDV %", "KDV", "Fatura durumu"},
         {9, 11},
         {1},
         {{0, 20}, {2, 36}, {4, 44}},
         {7}},
        {SAYFALAR[5],
         {"No", "Tarih", "Tür", "Cari", "Şekil", "Kasa / banka", "Tutar", "Para", "TL tutar",
          "Evrak no", "Evrak vadesi", "Evrak durumu", "Durum", "Açıklama"},
         {6, 8},
         {1, 10},
         {{3, 36}, {13, 50}},
         {}},
        {SAYFALAR[6],
         {"Hesap", "Tür", "Tarih", "Açıklama", "Giriş", "Çıkış", "Bakiye"},
         {4, 5, 6},
         {2},
         {{0, 28}, {3, 60}},
         {}},
        {SAYFALAR[7],
         {"Kod", "Ad", "Tür", "Birim", "Satış fiyatı", "Alış fiyatı", "Para", "KDV %", "Aktif"},
         {},
         {},
         {{1, 44}},
         {4, 5}},
    };
    return t;
}

// Rows going from the thread that reads the copy to the one that writes the cells, in
// parts and a bounded number of them at a time; a sheet's start is an item of its own.
class Kuyruk {
  public:
    struct Oge {
        int sayfa = -1;  // >= 0: the sheet of `tanimlar()` that begins here
        QVariantList satir;
    };
    // Thrown on the reading thread once the writer has given up.
    struct Durdu {};

    void sayfa(int i) { ekle({i, {}}); }
    void satir(QVariantList s) { ekle({-1, std::move(s)}); }

    // The reader's end: its last part, or the error that stopped it.
    void bitir(std::exception_ptr e) {
        std::lock_guard l(m_);
        if (!e && !yerel_.empty()) parcalar_.push_back(std::move(yerel_));
        hata_ = e;
        bitti_ = true;
        dolu_.notify_all();
    }
    // The writer's next part; false once there is none (or the reader failed).
    bool al(std::vector<Oge>& parca) {
        std::unique_lock l(m_);
        // Parts still queued after a normal end are delivered before false is returned. After an
        // error they are left behind, because the workbook will not be saved. False alone does not
        // tell the two apart, so the caller has to ask `hata()` as well.
        dolu_.wait(l, [&] { return !parcalar_.empty() || bitti_; });
        if (hata_ || parcalar_.empty()) return false;
        parca = std::move(parcalar_.front());
        parcalar_.pop_front();
        bos_.notify_one();
        return true;
    }
    // Wakes a reader blocked on a full queue. A reader that is not blocked notices only when its
    // current part fills up, since `ekle` checks the flag there.
    void vazgec() {
        std::lock_guard l(m_);
        vazgecti_ = true;
        bos_.notify_all();
    }
    std::exception_ptr hata() {
        std::lock_guard l(m_);
        return hata_;
    }

  private:
    // At most 16 waiting parts of 512 items, or 8192 rows, bound the memory when reading is faster
    // than writing.
    static constexpr std::size_t PARCA = 512, EN_COK_PARCA = 16;
    // Items collect in `yerel_`, which belongs to the reader and needs no lock; the mutex is taken
    // once per 512 items. The wait for room is also where the writer's giving up reaches the
    // reader, as a thrown `Durdu`.
    void ekle(Oge o) {
        yerel_.push_back(std::move(o));
        if (yerel_.size() < PARCA) return;
        std::unique_lock l(m_);
        bos_.wait(l, [&] { return parcalar_.size() < EN_COK_PARCA || vazgecti_; });
        if (vazgecti_) throw Durdu{};
        parcalar_.push_back(std::move(yerel_));
        yerel_ = {};
        yerel_.reserve(PARCA);
        dolu_.notify_one();
    }

    std::vector<Oge> yerel_;  // the reader's part being filled
    std::mutex m_;
    std::condition_variable dolu_, bos_;
    std::deque<std::vector<Oge>> parcalar_;
    std::exception_ptr hata_;
    bool bitti_ = false, vazgecti_ = false;
};

// The copy opened for reading the lists, with `onbellek_kib` of page cache.
veri::Baglanti okuma_baglantisi(const QString& kaynak_db, int onbellek_kib = 65536) {
    veri::Baglanti b(kaynak_db, veri::Baglanti::Kip::SaltOkuSabit);
    // The sheets' joins revisit pages: a year's file is held in memory while they run.
    b.q(QStringLiteral("PRAGMA cache_size=-%1").arg(onbellek_kib));
    b.q(QStringLiteral("PRAGMA mmap_size=268435456"));
    return b;
}

// Each account with the totals of its ledger rows, by id. The accounts go in parts of
// consecutive ids, each summed on a connection and thread of its own: a part's sums are
// its accounts' alone, so they are the same as one query over every account gives.
QHash<qint64, Kayit> cari_toplamlari(const QString& kaynak_db, const QList<qint64>& sirali) {
    QList<qint64> idler = sirali;
    std::sort(idler.begin(), idler.end());
    // One part per 500 accounts, limited by the processor count and by 4. On four cores 1200
    // accounts give 2 parts and 5000 give 4, while fewer than 1000 stay on one thread.
    // hardware_concurrency() may return 0, which the inner clamp raises to 1.
    const int n = int(std::clamp<qsizetype>(idler.size() / 500, 1,
                                            std::clamp(int(std::thread::hardware_concurrency()), 1, 4)));
    const QString sql =
        QStringLiteral("SELECT c.*, COALESCE(ksum(h.borc),0) b, COALESCE(ksum(h.alacak),0) a, "
                       "COALESCE(ksum(") +
        cari::DOVIZ_SQL +
        QStringLiteral("),0) d FROM cari c LEFT JOIN hareket h ON h.cari_id=c.id "
                       "WHERE c.id BETWEEN ? AND ? GROUP BY c.id");
    // Both vectors get their full size before a thread starts and are not resized afterwards. Each
    // thread writes only to its own slot, so no lock is needed, and joining makes the results
    // visible here.
    std::vector<QList<Kayit>> parcalar(static_cast<std::size_t>(n));
    std::vector<std::exception_ptr> hatalar(static_cast<std::size_t>(n));
    std::vector<std::thread> isler;
    const auto bekle = [&] {
        for (std::thread& t : isler) t.join();
    };
    try {
        for (int i = 0; i < n && !idler.isEmpty(); ++i) {
            // Cuts the sorted ids into neighbouring ranges without overlap: 1200 ids in 2 parts
            // give positions 0 to 599 and 600 to 1199. The ids have to be sorted, as BETWEEN
            // selects by value; the display order of `sirali` would give overlapping ranges.
            const qint64 ilk = idler[qsizetype(idler.size() * i / n)];
            const qint64 son = idler[qsizetype(idler.size() * (i + 1) / n - 1)];
            isler.emplace_back([&, i, ilk, son] {
                try {
                    // The parts' caches together as large as the one reader's.
                    veri::Baglanti b = okuma_baglantisi(kaynak_db, 65536 / n);
                    b.tara(sql, {ilk, son},
                           [&](const Kayit& r) { parcalar[std::size_t(i)].append(r); });
                } catch (...) {
                    // An exception that left a thread's function would end the program, so it is
                    // kept and rethrown on the calling thread once all parts have been joined.
                    hatalar[std::size_t(i)] = std::current_exception();
                }
            });
        }
    } catch (...) {
        // Destroying a thread that is still joinable terminates the process, and the running ones
        // use this function's locals.
        bekle();  // a thread could not be started: those already running are waited for
        throw;
    }
    bekle();
    for (const std::exception_ptr& e : hatalar)
        if (e) std::rethrow_exception(e);
    QHash<qint64, Kayit> h;
    h.reserve(idler.size());
    for (const QList<Kayit>& p : parcalar)
        for (const Kayit& r : p) h.insert(r.deger("id").toLongLong(), r);
    return h;
}

// Every list of the copy, row by row in the sheets' order, as the cells to write.
void oku(const QString& kaynak_db, veri::Baglanti& b, Kuyruk& q) {
    // Cariler, and the accounts' order for their ledger rows.
    QList<qint64> cariler;
    // This order by name serves two sheets: the accounts themselves and, account by account, their
    // ledger rows. The totals come back in a hash without order, so it is the list that decides
    // the sequence.
    b.tara(QStringLiteral("SELECT id FROM cari ORDER BY unvan COLLATE TURKCE, id"), {},
           [&](const Kayit& r) { cariler.append(r.at(0).toLongLong()); });
    {
        q.sayfa(0);
        const QHash<qint64, Kayit> toplamlar = cari_toplamlari(kaynak_db, cariler);
        Alanlar k;
        for (const qint64 id : std::as_const(cariler)) {
            const auto it = toplamlar.constFind(id);
            if (it == toplamlar.constEnd()) continue;
            const Kayit& r = *it;
            const qint64 borc = kurus(k(r, "b")).value_or(0);
            const qint64 alacak = kurus(k(r, "a")).value_or(0);
            const QString durum = borc > alacak   ? QStringLiteral("Borçlu (bize borçlu)")
                                  : borc < alacak ? QStringLiteral("Alacaklı (biz borçluyuz)")
                                                  : QStringLiteral("Kapalı");
            // The foreign balance is filled only for accounts not kept in TRY; for the others the
            // cell stays blank.
            const bool doviz = !esit(k(r, "para"), "TRY");
            q.satir({k(r, "kod"), k(r, "unvan"), etiket(TUR_CARI, k(r, "tur")), k(r, "vergi_no"),
                     k(r, "vergi_dairesi"), k(r, "tel"), k(r, "eposta"), k(r, "il"), k(r, "ilce"),
                     k(r, "adres"), k(r, "grup"), tl_k(borc), tl_k(alacak), tl_k(borc - alacak),
                     durum, aktif(k(r, "aktif")), k(r, "para"),
                     doviz ? _tl(k(r, "d")) : QVariant()});
        }
    }

    // Cari hareketleri: account by account in the order above, each one's rows by date
    // through the account's index, so the year's rows are never sorted as a whole.
    {
        q.sayfa(1);
        // One balance runs through all the per-account queries and restarts by itself when
        // `cari_id` changes. `k` can be shared as well, because each query is the same statement
        // with the same columns.
        Bakiye bakiye;
        Alanlar k;
        // Ordering by id within a date fixes the sequence of same-day rows, so the running balance
        // reads the same on each export. The note comes from the linked invoice or, failing that,
        // the payment; left joins keep rows that have neither.
        const QString sql = QStringLiteral(
            "SELECT h.*, c.unvan, COALESCE(fa.aciklama, o.aciklama) notu FROM hareket h "
            "JOIN cari c ON c.id=h.cari_id LEFT JOIN fatura fa ON fa.id=h.fatura_id "
            "LEFT JOIN odeme o ON o.id=h.odeme_id WHERE h.cari_id=? ORDER BY h.tarih, h.id");
        for (const qint64 cari_id : std::as_const(cariler))
            b.tara(sql, {cari_id}, [&](const Kayit& r) {
                const qint64 b_ = bakiye.ekle(k(r, "cari_id"), k(r, "borc"), k(r, "alacak"));
                const bool doviz = !yok(k(r, "doviz_tutar"));
                q.satir({k(r, "unvan"), _tarih(k(r, "tarih")), _tarih(k(r, "vade")),
                         k(r, "belge_no"), aciklama(k(r, "aciklama"), k(r, "notu")),
                         bos_ise_sifir(_tl(k(r, "borc"))), bos_ise_sifir(_tl(k(r, "alacak"))),
                         tl_k(b_), doviz ? k(r, "para") : QVariant(), _tl(k(r, "doviz_tutar")),
                         sayi(k(r, "kur"))});
            });
    }

    // Faturalar
    {
        q.sayfa(2);
        Alanlar k;
        b.tara(QStringLiteral("SELECT f.*, c.unvan FROM fatura f JOIN cari c ON c.id=f.cari_id "
                              "ORDER BY f.tarih, f.id"),
               {}, [&](const Kayit& r) {
                   q.satir({k(r, "no"), _tarih(k(r, "tarih")), _tarih(k(r, "vade")),
                            iki(k(r, "yon"), "satis", "Satış", "Alış"),
                            iki(k(r, "tip"), "IADE", "İade", "Normal"), k(r, "unvan"),
                            k(r, "para"), sayi(k(r, "kur"), 1.0), _tl(k(r, "matrah")),
                            _tl(k(r, "kdv")), bos_ise_sifir(_tl(k(r, "tevkifat"))),
                            _tl(k(r, "odenecek")), _tl(k(r, "tl_tutar")),
                            etiket(DURUM_F, k(r, "durum")), k(r, "aciklama")});
               });
    }

    // Fatura kalemleri
    {
        q.sayfa(3);
        Alanlar k;
        b.tara(
            QStringLiteral("SELECT s.*, f.no, f.tarih, f.durum, c.unvan FROM fatura_satir s "
                           "JOIN fatura f ON f.id=s.fatura_id JOIN cari c ON c.id=f.cari_id "
                           "ORDER BY f.tarih, f.id, s.sira, s.id"),
            {}, [&](const Kayit& r) {
                q.satir({k(r, "no"), _tarih(k(r, "tarih")), k(r, "unvan"), k(r, "kod"), k(r, "ad"),
                         sayi(k(r, "miktar"), 0.0), k(r, "birim"), sayi(k(r, "fiyat"), 0.0),
                         bos_ise_sifir(sayi(k(r, "iskonto_oran"), 0.0)), _tl(k(r, "tutar")),
                         k(r, "kdv_oran"), _tl(k(r, "kdv")), etiket(DURUM_F, k(r, "durum"))});
            });
    }

    // Tahsilat ve ödemeler
    {
        q.sayfa(4);
        Alanlar k;
        b.tara(
            QStringLiteral(
                "SELECT o.*, c.unvan, h.ad hesap FROM odeme o JOIN cari c ON c.id=o.cari_id "
                "LEFT JOIN hesap h ON h.id=o.hesap_id ORDER BY o.tarih, o.id"),
            {}, [&](const Kayit& r) {
                q.satir({k(r, "no"), _tarih(k(r, "tarih")),
                         iki(k(r, "yon"), "tahsilat", "Tahsilat", "Ödeme"), k(r, "unvan"),
                         etiket(SEKIL, k(r, "sekil")), k(r, "hesap"), _tl(k(r, "tutar")),
                         k(r, "para"), _tl(k(r, "tl_tutar")), k(r, "evrak_no"),
                         _tarih(k(r, "evrak_vade")), k(r, "evrak_durum"),
                         iki(k(r, "durum"), "iptal", "İptal", "Geçerli"), k(r, "aciklama")});
            });
    }

    // Kasa ve banka
    {
        q.sayfa(5);
        Bakiye bakiye;
        Alanlar k;
        // `x.hesap_id` has to come before the date: two accounts with the same name would
        // otherwise mix their rows by date, and the running balance would restart at each change
        // between them.
        b.tara(QStringLiteral("SELECT x.*, h.ad, h.tur htur FROM hesap_hareket "
                              "x JOIN hesap h ON h.id=x.hesap_id "
                              "ORDER BY h.ad COLLATE TURKCE, x.hesap_id, x.tarih, x.id"),
               {}, [&](const Kayit& r) {
                   const qint64 b_ = bakiye.ekle(k(r, "hesap_id"), k(r, "giris"), k(r, "cikis"));
                   q.satir({k(r, "ad"), etiket(HESAP_TUR, k(r, "htur")), _tarih(k(r, "tarih")),
                            k(r, "aciklama"), bos_ise_sifir(_tl(k(r, "giris"))),
                            bos_ise_sifir(_tl(k(r, "cikis"))), tl_k(b_)});
               });
    }

    // Ürünler
    {
        q.sayfa(6);
        Alanlar k;
        b.tara(QStringLiteral("SELECT * FROM urun ORDER BY ad COLLATE TURKCE, id"), {},
               [&](const Kayit& r) {
                   q.satir({k(r, "kod"), k(r, "ad"), iki(k(r, "tur"), "hizmet", "Hizmet", "Mal"),
                            k(r, "birim"), sayi(k(r, "satis_fiyat"), 0.0),
                            sayi(k(r, "alis_fiyat"), 0.0), k(r, "para"), k(r, "kdv"),
                            aktif(k(r, "aktif"))});
               });
    }
}

}  // namespace

void yaz(const QString& kaynak_db, const QString& yol, int en_cok_satir,
         const std::function<void(qint64, qint64)>& ilerleme) {
    veri::Baglanti b = okuma_baglantisi(kaynak_db);
    SatirSayaci sayac;
    // Clears the thread's pointer on every exit, exceptions included; it would otherwise point to
    // a `sayac` that no longer exists. Being declared after `sayac`, it is destroyed first.
    struct Birak {
        ~Birak() { t_sayac = nullptr; }
    } birak;
    if (ilerleme) {
        sayac.bildir = &ilerleme;
        // The rows to come: one per record of the lists' tables, the company sheet's eight.
        sayac.toplam = 8;
        for (const char* t :
             {"cari", "hareket", "fatura", "fatura_satir", "odeme", "hesap_hareket", "urun"})
            sayac.toplam += b.deger(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(t)))
                                .toLongLong();
        t_sayac = &sayac;
        ilerleme(0, sayac.toplam);
    }
    xlsx::Yazici wb(yol, true);

    const std::optional<Kayit> firma = b.q1(QStringLiteral("SELECT * FROM firma WHERE id=1"));
    // Without a company record each field reads as empty text, so the sheet keeps its eight rows.
    auto f = [&](const char* k) {
        return firma ? metin(firma->deger(QString::fromLatin1(k))) : QString();
    };
    const QString zaman = QDateTime::currentDateTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));

    // Bilgi
    _sayfa(wb, SAYFALAR[0], {QStringLiteral("Alan"), QStringLiteral("Değer")},
           {
               {QStringLiteral("Firma"), f("unvan")},
               {QStringLiteral("Vergi dairesi / no"),
                (f("vergi_dairesi") + QLatin1Char(' ') + f("vergi_no")).trimmed()},
               {QStringLiteral("Adres"), f("adres")},
               {QStringLiteral("Telefon"), f("tel")},
               {QStringLiteral("E-posta"), f("eposta")},
               {QStringLiteral("IBAN"), f("iban")},
               {QStringLiteral("Yedek zamanı"), zaman},
               {QStringLiteral("Not"), NOT_METNI},
           },
           {}, {}, {{0, 22}, {1, 90}}, en_cok_satir);

    // The lists are read and converted on a thread of their own while this one writes
    // their cells; the workbook is only touched here.
    Kuyruk q;
    // The connection moves into the reader, which uses it alone and closes it; nothing after this
    // point in `yaz` may use `b`. `q` and `kaynak_db` are held by reference, so both paths below
    // join the thread before they go out of scope. `Durdu` is swallowed because the writer's own
    // exception is the one to report.
    std::thread okuyucu([&q, &kaynak_db, b = std::move(b)]() mutable {
        std::exception_ptr e;
        try {
            oku(kaynak_db, b, q);
        } catch (const Kuyruk::Durdu&) {
        } catch (...) {
            e = std::current_exception();
        }
        b.kapat();
        q.bitir(e);
    });
    try {
        std::unique_ptr<SayfaAkisi> s;
        std::vector<Kuyruk::Oge> parca;
        while (q.al(parca)) {
            for (Kuyruk::Oge& o : parca) {
                if (o.sayfa < 0) {
                    // `s` is already set here, because `oku` puts a sheet item in the queue ahead
                    // of that sheet's rows.
                    s->satir(o.satir);
                    continue;
                }
                const Tanim& t = tanimlar()[o.sayfa];
                // Ends the previous sheet's stream before the next is built; assignment alone
                // would construct the new one while the old still existed.
                s.reset();
                s = std::make_unique<SayfaAkisi>(wb, t.ad, t.basliklar, t.para, t.tarih,
                                                 t.genislik, en_cok_satir);
                if (!t.fiyat.isEmpty()) s->fiyat(t.fiyat);
            }
        }
    } catch (...) {
        // The order matters: joining first could hang forever on a reader waiting for room in a
        // full queue. This path also covers an exception thrown by the progress callback.
        q.vazgec();
        okuyucu.join();
        throw;
    }
    okuyucu.join();
    // The loop above ends the same way whether the reader finished or failed, so its error is
    // checked here, before saving; a partly read list is never saved as a complete workbook.
    if (const std::exception_ptr e = q.hata()) std::rethrow_exception(e);

    // Rows dropped by the joins can leave the running count below the total, so the end is
    // reported explicitly. Saving still follows, which means full progress does not yet mean a
    // finished file.
    if (ilerleme) ilerleme(sayac.toplam, sayac.toplam);
    wb.kaydet();
}

}  // namespace excel_yedek
