// Import of accounts and products from workbooks, and the blank account template.
#include <sqlite3.h>

#include <QDate>
#include <QDateTime>
#include <optional>

#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/excel.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/ilerleme.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/para.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"
#include "cekirdek/xlsx.h"

namespace excel {

// Each header must fold to a key of CARI_SUTUN, or a filled-in template would lose that column on
// import. The example row in cari_sablon follows the same order, so a header added or moved here
// needs its value added or moved there.
const QStringList CARI_SABLON = {
    QStringLiteral("Ünvan"),
    QStringLiteral("Kod"),
    QStringLiteral("Tür"),
    QStringLiteral("Vergi No"),
    QStringLiteral("Vergi Dairesi"),
    QStringLiteral("Adres"),
    QStringLiteral("İl"),
    QStringLiteral("İlçe"),
    QStringLiteral("Telefon"),
    QStringLiteral("E-posta"),
    QStringLiteral("Yetkili"),
    QStringLiteral("Grup"),
    QStringLiteral("Vade (gün)"),
    QStringLiteral("IBAN"),
    QStringLiteral("Açılış bakiyesi"),
    QStringLiteral("Notlar"),
};

// Keys must be written as tr_kucuk leaves them, since the lookup is exact. That is why "iban"
// stands here twice: a header "IBAN" folds to "ıban" with a dotless ı, while one typed in small
// letters stays "iban". Several headers may lead to one field.
const QHash<QString, QString> CARI_SUTUN = {
    {QStringLiteral("ünvan"), QStringLiteral("unvan")},
    {QStringLiteral("unvan"), QStringLiteral("unvan")},
    {QStringLiteral("ad soyad"), QStringLiteral("unvan")},
    {QStringLiteral("firma"), QStringLiteral("unvan")},
    {QStringLiteral("kod"), QStringLiteral("kod")},
    {QStringLiteral("cari kodu"), QStringLiteral("kod")},
    {QStringLiteral("tür"), QStringLiteral("tur")},
    {QStringLiteral("tur"), QStringLiteral("tur")},
    {QStringLiteral("vergi no"), QStringLiteral("vergi_no")},
    {QStringLiteral("vkn"), QStringLiteral("vergi_no")},
    {QStringLiteral("tckn"), QStringLiteral("vergi_no")},
    {QStringLiteral("vergi/tc no"), QStringLiteral("vergi_no")},
    {QStringLiteral("vergi dairesi"), QStringLiteral("vergi_dairesi")},
    {QStringLiteral("adres"), QStringLiteral("adres")},
    {QStringLiteral("il"), QStringLiteral("il")},
    {QStringLiteral("şehir"), QStringLiteral("il")},
    {QStringLiteral("ilçe"), QStringLiteral("ilce")},
    {QStringLiteral("telefon"), QStringLiteral("tel")},
    {QStringLiteral("tel"), QStringLiteral("tel")},
    {QStringLiteral("e-posta"), QStringLiteral("eposta")},
    {QStringLiteral("eposta"), QStringLiteral("eposta")},
    {QStringLiteral("yetkili"), QStringLiteral("yetkili")},
    {QStringLiteral("grup"), QStringLiteral("grup")},
    {QStringLiteral("vade (gün)"), QStringLiteral("vade_gun")},
    {QStringLiteral("vade gün"), QStringLiteral("vade_gun")},
    {QStringLiteral("iban"), QStringLiteral("iban")},
    {QStringLiteral("ıban"), QStringLiteral("iban")},
    {QStringLiteral("açılış bakiyesi"), QStringLiteral("acilis")},
    {QStringLiteral("bakiye"), QStringLiteral("acilis")},
    {QStringLiteral("not"), QStringLiteral("notlar")},
    {QStringLiteral("notlar"), QStringLiteral("notlar")},
};

// Same rule for the keys as in CARI_SUTUN. A header without an entry here is ignored together with
// its whole column, so a new spelling has to be added before the import can see it.
const QHash<QString, QString> URUN_SUTUN = {
    {QStringLiteral("ad"), QStringLiteral("ad")},
    {QStringLiteral("ürün"), QStringLiteral("ad")},
    {QStringLiteral("ürün adı"), QStringLiteral("ad")},
    {QStringLiteral("hizmet"), QStringLiteral("ad")},
    {QStringLiteral("kod"), QStringLiteral("kod")},
    {QStringLiteral("birim"), QStringLiteral("birim")},
    {QStringLiteral("satış fiyatı"), QStringLiteral("satis_fiyat")},
    {QStringLiteral("fiyat"), QStringLiteral("satis_fiyat")},
    {QStringLiteral("alış fiyatı"), QStringLiteral("alis_fiyat")},
    {QStringLiteral("kdv"), QStringLiteral("kdv")},
    {QStringLiteral("kdv %"), QStringLiteral("kdv")},
    {QStringLiteral("para"), QStringLiteral("para")},
    {QStringLiteral("tür"), QStringLiteral("tur")},
};

namespace {

// Folded kind text to the code kept on the card. Both the Turkish spelling and the one with plain
// letters are accepted for the first two kinds.
const QHash<QString, QString> CARI_TURLERI = {
    {QStringLiteral("müşteri"), QStringLiteral("musteri")},
    {QStringLiteral("musteri"), QStringLiteral("musteri")},
    {QStringLiteral("tedarikçi"), QStringLiteral("tedarikci")},
    {QStringLiteral("tedarikci"), QStringLiteral("tedarikci")},
    {QStringLiteral("ikisi"), QStringLiteral("ikisi")},
    {QStringLiteral("müşteri + tedarikçi"), QStringLiteral("ikisi")},
};

// A number as the spreadsheet shows it: at most 15 significant digits (99.98999999999999 is
// 99.99), trailing zeros of the fraction dropped.
Ondalik gosterilen(const Ondalik& o) {
    // 99.98999999999999 has 16 digits, 14 of them places, so b is 14 - (16 - 15) = 13. Rounding to
    // 13 places gives 99.9900000000000, and the loop then drops the zeros down to 99.99. A number
    // without a fraction is returned as it is, however long.
    constexpr int HANE = 15;
    if (o.hane() <= HANE || o.basamak() == 0) return o;
    const int b = o.basamak() - (o.hane() - HANE);
    // The whole part alone has more than 15 digits, so no rounding of the fraction could reach the
    // limit. With 17 whole digits and 1 place b is 1 - 3 = -2, and the value stays unchanged.
    if (b < 0) return o;
    // The loop takes off one place at a time for as long as the value stays equal, so it stops at
    // the first place that matters, or at a whole number.
    Ondalik r = o.yuvarla(b);
    while (r.basamak() > 0 && r.yuvarla(r.basamak() - 1) == r) r = r.yuvarla(r.basamak() - 1);
    return r;
}

// The template's example row: its title and tax number.
const QString SABLON_ORNEGI = QStringLiteral("Örnek Makina Ltd. Şti.");
// Title and tax number must both match before a row is taken for the example, so another account
// with the same title is still imported.
const QString SABLON_VERGI_NO = QStringLiteral("1234567890");

bool ondalik_mi(const QVariant& d) { return d.metaType() == QMetaType::fromType<Ondalik>(); }

// The text form of a value as read.
QString metin(const QVariant& d) {
    // No value gives empty text, which lets callers test for missing and blank cells in one go.
    if (!d.isValid() || d.isNull()) return {};
    if (ondalik_mi(d)) return d.value<Ondalik>().sabit();
    switch (d.typeId()) {
        case QMetaType::Bool:
            // The words a Turkish spreadsheet shows for truth values, so messages quote the cell
            // as the user sees it.
            return d.toBool() ? QStringLiteral("DOĞRU") : QStringLiteral("YANLIŞ");
        case QMetaType::QDate:
            return d.toDate().toString(Qt::ISODate);
        case QMetaType::QDateTime:
            return d.toDateTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
        default:
            return d.toString();
    }
}

// A value as the data store takes it: texts and whole numbers unchanged, the rest as text.
QVariant saklanir(const QVariant& d) {
    // Decimals go on as plain text and keep their exact digits. Truth values and dates also become
    // the text that metin gives them.
    if (d.typeId() == QMetaType::QString || d.typeId() == QMetaType::LongLong) return d;
    return metin(d);
}

// Shares its name with the namespace deger. Both can be used side by side because a name before ::
// is looked up only among namespaces and types.
QVariant deger(const xlsx::Hucre& h) {
    switch (h.tur) {
        case xlsx::Tur::Bos:
            return {};
        case xlsx::Tur::Sayi: {
            // Whole numbers are tried first, so 30 arrives as an integer and not as a decimal. If
            // the number can be read neither way, its raw text is kept and can still be quoted in
            // a message.
            if (const auto n = h.tam()) return qlonglong(*n);
            if (const auto o = Ondalik::oku(h.ondalik())) return QVariant::fromValue(gosterilen(*o));
            return h.metin;
        }
        case xlsx::Tur::Mantik:
            return h.mantik();
        case xlsx::Tur::Tarih:
            // A "T" in the cell's text marks a time of day. Without one the value is a plain date,
            // and its text form then has no hours either.
            if (h.metin.contains(QLatin1Char('T')))
                return QDateTime::fromString(h.metin, Qt::ISODate);
            return h.tarih();
        case xlsx::Tur::Metin:
        case xlsx::Tur::Hata:
            break;
    }
    return deger::nfc(h.metin);
}

// Errors of the program's own family carry a message for the user. Others offer only what(), which
// is read as UTF-8.
QString hata_metni(const std::exception& e) {
    if (const auto* h = dynamic_cast<const hata::Hata*>(&e)) return h->mesaj();
    return QString::fromUtf8(e.what());
}

QString satir(int n) {
    return QStringLiteral("Satır ") + QString::number(n) + QStringLiteral(": ");
}

QString tirnakli(const QVariant& d) {
    return QStringLiteral("\"") + deger::ayrik(metin(d)) + QStringLiteral("\"");
}

// A number typed by a user (para::dec_tr); none when the text is no number.
std::optional<Ondalik> sayi_tr(const QVariant& d) {
    // The second argument is what dec_tr returns for unreadable input. Reading with 0 and then
    // with 1 tells the cases apart: "12,5" gives the same value both times, "abc" gives 0 and 1
    // and so counts as no number. A typed 0 gives 0 twice and is accepted.
    const Ondalik a = para::dec_tr(d, Ondalik(0));
    const Ondalik b = para::dec_tr(d, Ondalik(1));
    if (!a.ayni(b)) return std::nullopt;
    return a;
}


// A number as the data store reads it (para::dec); none when the text is no number.
std::optional<Ondalik> sayi(const QVariant& d) {
    // The same double reading as in sayi_tr, but by the rules of para::dec. Only the VAT rate is
    // read this way; prices, terms and opening balances use sayi_tr.
    const Ondalik a = para::dec(d, Ondalik(0));
    const Ondalik b = para::dec(d, Ondalik(1));
    if (!a.ayni(b)) return std::nullopt;
    return a;
}

// Whether the row holds a text longer than real data ever has: then it is skipped, and
// `sonuc` says so.
bool uzun_hucreli(const OkunanSatir& s, AktarimSonucu& sonuc) {
    // Stops at the first long cell, so a row gives one message and is counted once. The message
    // and the count are done here, but the entry in `sonuclar` is left to the caller.
    for (const auto& [k, d] : s.d) {
        Q_UNUSED(k);
        if (!ondalik_mi(d) && d.typeId() == QMetaType::QString &&
            d.toString().size() > EN_UZUN_HUCRE) {
            sonuc.uyarilar << satir(s.no) +
                                  QStringLiteral("bir hücre çok uzun (en fazla %1 karakter), "
                                                 "atlandı.")
                                      .arg(EN_UZUN_HUCRE);
            ++sonuc.atlanan;
            return true;
        }
    }
    return false;
}

// Runs `f` under the savepoint `ad`: when it fails, what it wrote is rolled back and the
// failure goes on up.
template <class F>
void kayit_noktasinda(veri::Veri& v, const QString& ad, F&& f) {
    // Savepoints nest: the imports open one around all rows and another for each card or product
    // inside it. `ad` is put into the SQL as it is and must be a plain identifier.
    v.q(QStringLiteral("SAVEPOINT ") + ad);
    try {
        f();
    } catch (...) {
        // Gone already when the engine undid the whole transaction.
        try {
            // ROLLBACK TO undoes the writes but leaves the savepoint open, so RELEASE has to
            // follow to take it off the stack. A failure here is swallowed so that the first
            // error, which tells the real cause, is the one thrown on.
            v.q(QStringLiteral("ROLLBACK TO ") + ad);
            v.q(QStringLiteral("RELEASE ") + ad);
        } catch (const hata::MotorHatasi&) {
        }
        throw;
    }
    // Releasing an inner savepoint makes nothing permanent. Its writes join the enclosing one and
    // can still be undone by it.
    v.q(QStringLiteral("RELEASE ") + ad);
}

// Ends the whole import with a message naming the sheet row. The imports pass 0 for `eklenen`,
// since their single transaction takes earlier rows back too, and the text then says that none was
// added. `ne` is the UTF-8 word for what was being imported.
[[noreturn]] void durdu(int n, const QString& neden, int eklenen, int atlanan, const char* ne) {
    QString m = satir(n) + neden;
    if (!m.endsWith(QLatin1Char('.'))) m += QLatin1Char('.');
    m += QStringLiteral(" Aktarım bu satırda durdu; ");
    if (eklenen == 0)
        m += QStringLiteral("hiçbir ") + QString::fromUtf8(ne) + QStringLiteral(" eklenmedi.");
    else
        m += QStringLiteral("önceki satırlardan ") + QString::number(eklenen) + QLatin1Char(' ') +
             QString::fromUtf8(ne) + QStringLiteral(" eklendi.");
    throw AktarimHatasi(m, eklenen, atlanan);
}

}  // namespace

// Folds headers as well as the account kind, so "Müşteri " and "MÜŞTERİ" find the same entry.
QString tr_kucuk(const QVariant& s) { return veri::tr_kucuk(metin(s)).trimmed(); }

// Shared reader of both imports. The first row names the fields, and each later row becomes a
// record holding only its mapped cells that are not blank. A sheet without a usable header row
// gives an empty list, not an error.
QList<OkunanSatir> _oku(const QString& yol, const QHash<QString, QString>& eslesme) {
    // A cell longer than real data is kept only far enough to tell it is too long.
    xlsx::Sinirlar sinir;
    // One character above the limit is enough: a text cut at 2001 is still longer than 2000 and
    // gets its row skipped, while one of exactly 2000 passes.
    sinir.hucre = EN_UZUN_HUCRE + 1;
    const xlsx::Sayfa sayfa = xlsx::oku_aktif(yol, sinir);
    QList<OkunanSatir> sonuc;
    // The header must stand in sheet row 1. If the first row present has another number, nothing
    // is read, because its cells could just as well be data.
    if (sayfa.satirlar.isEmpty() || sayfa.satirlar.first().no != 1) return sonuc;
    QHash<int, QString> alanlar;
    for (const xlsx::Hucre& h : sayfa.satirlar.first().hucreler) {
        // Ties a column to a field. Two columns may get the same one, such as "Telefon" and "Tel".
        const auto it = eslesme.constFind(tr_kucuk(deger(h)));
        if (it != eslesme.constEnd()) alanlar.insert(h.sutun, *it);
    }
    if (alanlar.isEmpty()) return sonuc;
    for (qsizetype i = 1; i < sayfa.satirlar.size(); ++i) {
        const xlsx::Satir& s = sayfa.satirlar[i];
        OkunanSatir o;
        o.no = s.no;
        for (const xlsx::Hucre& h : s.hucreler) {
            const auto alan = alanlar.constFind(h.sutun);
            if (alan == alanlar.constEnd()) continue;
            const QVariant d = deger(h);
            // Blank cells leave the field untouched, so an empty second column for the same field
            // does not wipe the value found further left. Numbers and dates are tested through
            // their text form.
            if (d.isNull() || metin(d).trimmed().isEmpty()) continue;
            o.d[*alan] = d;  // cells come by column: the rightmost one wins
        }
        // A row without any mapped value is dropped silently and counts neither as added nor as
        // skipped. Messages still match the sheet, since `no` is the sheet's own row number.
        if (!o.d.isEmpty()) sonuc << o;
    }
    return sonuc;
}

void cari_sablon(const QString& yol) {
    // One value for each header of CARI_SABLON, in that order; the empty ones stand for the code
    // and the IBAN. Title and tax number come from the constants that cari_ice_al compares with,
    // so the row is recognised and skipped if the user leaves it in.
    const QVariantList ornek{
        SABLON_ORNEGI,
        QVariant(),
        QStringLiteral("Müşteri"),
        SABLON_VERGI_NO,
        QStringLiteral("Bornova"),
        QStringLiteral("1. Sanayi Sitesi No: 5"),
        QStringLiteral("İzmir"),
        QStringLiteral("Bornova"),
        QStringLiteral("0232 000 00 00"),
        QStringLiteral("info@ornekmakina.com.tr"),
        QStringLiteral("Ayşe Yılmaz"),
        QStringLiteral("Bayi"),
        30,
        QVariant(),
        1500,
        QStringLiteral("Pozitif bakiye: cari bize borçlu"),
    };
    disa_aktar(yol, QStringLiteral("Cariler"), CARI_SABLON, {ornek});
}

// Reads the workbook completely before touching the data, then sends the rows through `tumu` one
// by one. The preview runs the same lambda directly, the import runs it inside a transaction. The
// order of the checks decides which reason a row with several problems is given.
AktarimSonucu cari_ice_al(veri::Veri& v, const QString& yol, bool onizleme) {
    AktarimSonucu sonuc;
    ilerleme::bildir(QStringLiteral("Excel dosyası okunuyor…"));
    const QList<OkunanSatir> satirlar = _oku(yol, CARI_SUTUN);
    ilerleme::Sayac sayac(onizleme ? QStringLiteral("Satırlar denetleniyor")
                                   : QStringLiteral("Cariler aktarılıyor"),
                          satirlar.size());
    // The savepoints' own journal stays in memory while the import runs.
    struct BellekteGecici {
        veri::Veri& v;
        // -1 means there is no earlier setting to restore.
        int eski = -1;
        explicit BellekteGecici(veri::Veri& v_) : v(v_) {
            try {
                eski = v.deger(QStringLiteral("PRAGMA temp_store")).toInt();
                v.q(QStringLiteral("PRAGMA temp_store = MEMORY"));
            } catch (const std::exception&) {
                // Failing to change the setting does not stop the import, which works with either
                // kind of temporary storage.
                eski = -1;
            }
        }
        ~BellekteGecici() {
            // Runs on an exception as well, so the old setting comes back after a stopped import.
            // Nothing may escape from here: an exception leaving a destructor ends the program.
            try {
                if (eski >= 0) v.q(QStringLiteral("PRAGMA temp_store = %1").arg(eski));
            } catch (const std::exception&) {
            }
        }
    } bellek(v);
    // All accounts go in as one transaction: a failure of the data file itself (a full
    // disk, a lock, damage) stops the import with nothing added, so it can simply be run
    // again. A refused account costs its own row only.
    {
        auto tumu = [&] {
            for (qsizetype i = 0; i < satirlar.size(); ++i) {
                const OkunanSatir& s = satirlar[i];
                // Outside the try blocks below, so whatever it throws ends the import instead of
                // being taken for a refused row.
                sayac.ilerle();
                {
                    const int n = s.no;
                    // Records only the row's outcome. Each path that skips a row must also add its
                    // message to `uyarilar` and raise `atlanan` once; for long cells uzun_hucreli
                    // has done both.
                    const auto atlandi = [&](const QString& ad, const QString& neden) {
                        sonuc.sonuclar << SatirSonucu{n, SatirSonucu::Durum::Atlandi, ad, neden};
                    };
                    if (uzun_hucreli(s, sonuc)) {
                        atlandi({}, QStringLiteral("bir hücre çok uzun."));
                        continue;
                    }
                    Kayit d = s.d;
                    const QString unvan = metin(d.deger(QStringLiteral("unvan")));
                    if (unvan.trimmed().isEmpty()) {
                        sonuc.uyarilar << satir(n) + QStringLiteral("ünvan boş, atlandı.");
                        atlandi({}, QStringLiteral("ünvan boş."));
                        ++sonuc.atlanan;
                        continue;
                    }
                    // These may have been typed as numbers. A tax number read as the integer
                    // 1234567890 becomes the text "1234567890" before it is compared and stored.
                    for (const char* k : {"vergi_no", "tel", "kod"})
                        if (d.contains(QString::fromLatin1(k))) d[k] = metin(d[k]);
                    // The template's own example is never an account.
                    if (unvan.trimmed() == SABLON_ORNEGI &&
                        metin(d.deger(QStringLiteral("vergi_no"))).trimmed() == SABLON_VERGI_NO) {
                        sonuc.uyarilar << satir(n) + deger::ayrik(unvan) +
                                              QStringLiteral(" — şablonun örnek satırı, atlandı.");
                        atlandi(unvan, QStringLiteral("şablonun örnek satırı."));
                        ++sonuc.atlanan;
                        continue;
                    }
                    // A kind the program does not know is refused, never taken for a customer.
                    const QString tur_k = tr_kucuk(d.deger(QStringLiteral("tur")));
                    if (!tur_k.isEmpty() && !CARI_TURLERI.contains(tur_k)) {
                        const QString neden =
                            QStringLiteral("türü tanınmadı: ") + tirnakli(d.deger(QStringLiteral("tur"))) +
                            QStringLiteral(" (Müşteri, Tedarikçi ya da İkisi olmalı).");
                        // `neden` ends with a full stop for the row list. It is cut off here
                        // because ", atlandı." follows.
                        sonuc.uyarilar << satir(n) + deger::ayrik(unvan) + QStringLiteral(" — ") +
                                              neden.chopped(1) + QStringLiteral(", atlandı.");
                        atlandi(unvan, neden);
                        ++sonuc.atlanan;
                        continue;
                    }
                    // Only an empty kind can still miss the table here, so the default applies to
                    // rows that name no kind.
                    d["tur"] = CARI_TURLERI.value(tur_k, QStringLiteral("musteri"));

                    // Opening balance in kuruş; an unreadable one costs the row, never a silent 0.
                    const QVariant acilis = d.deger(QStringLiteral("acilis"));
                    qint64 bakiye = 0;
                    QString bakiye_hatasi;
                    // The balance is no field of the card, so it is taken out and handed to
                    // cari::ekle on its own. A cell with 1500 becomes 150000 kuruş. A problem is
                    // only noted for now, which lets a tax number already on file be reported
                    // first.
                    if (d.remove(QStringLiteral("acilis"))) {
                        const auto o = sayi_tr(acilis);
                        if (!o) {
                            bakiye_hatasi =
                                QStringLiteral("Açılış bakiyesi okunamadı: ") + tirnakli(acilis);
                        } else {
                            try {
                                bakiye = para::kurus(*o);
                            } catch (const AralikHatasi&) {
                                bakiye_hatasi = QStringLiteral("Açılış bakiyesi çok büyük: ") +
                                                tirnakli(acilis);
                            }
                        }
                    }
                    try {
                        // The preview tells these too, as the rows the import will skip.
                        if (d.contains(QStringLiteral("vergi_no")) &&
                            cari::vergi_no_ile_bul(v, d["vergi_no"])) {
                            sonuc.uyarilar
                                << satir(n) + deger::ayrik(unvan) +
                                       QStringLiteral(
                                           " — aynı vergi no'lu cari zaten var, atlandı.");
                            atlandi(unvan, QStringLiteral("aynı vergi no'lu cari zaten var."));
                            ++sonuc.atlanan;
                            continue;
                        }
                    } catch (const std::exception& e) {
                        // A failing lookup says nothing about this row, so it ends the import
                        // instead of skipping the account.
                        durdu(n, hata_metni(e), 0, sonuc.atlanan, "cari");
                    }

                    // The preview runs the same row checks; only the writing is left out.
                    try {
                        // Throwing here leads to the handlers below, where the noted problem is
                        // treated like any other refusal of the row.
                        if (!bakiye_hatasi.isEmpty()) throw cari::CariHatasi(bakiye_hatasi);
                        if (d.contains(QStringLiteral("vade_gun"))) {
                            const auto o = sayi_tr(d["vade_gun"]);
                            // Trailing zeros do not matter: 30.0 is read as 30 days, while 30.5
                            // has a place left and is refused. A number that does not fit the
                            // integer type ends in the same message.
                            const auto gun =
                                o && o->sadelestir().basamak() == 0 ? o->tamsayi() : std::nullopt;
                            if (!gun)
                                throw cari::CariHatasi(QStringLiteral("Vade (gün) okunamadı: ") +
                                                       tirnakli(d["vade_gun"]));
                            d["vade_gun"] = qlonglong(*gun);
                        }
                        Kayit kart;
                        // `kart` holds the values in the form the store takes, while `d` keeps
                        // them as read for the result.
                        for (const auto& [k, x] : d) kart[k] = saklanir(x);
                        // Warnings leave the row in and mark it as Uyarili. A card that is refused
                        // outright throws and ends in the handlers below.
                        const QStringList uyarilar = cari::dogrula(kart);
                        for (const QString& u : uyarilar)
                            sonuc.uyarilar
                                << satir(n) + deger::ayrik(unvan) + QStringLiteral(" — ") + u;
                        if (!onizleme) {
                            // One savepoint per account: a refused account leaves nothing behind.
                            kayit_noktasinda(v, QStringLiteral("aktarim_satiri"), [&] {
                                // The sign picks the side: -25000 kuruş gives debit 0 and credit
                                // 25000. At least one of the two is 0, and a zero balance leaves
                                // both at 0.
                                cari::ekle(v, kart, bakiye > 0 ? bakiye : 0,
                                           bakiye < 0 ? -bakiye : 0);
                            });
                        }
                        // Brings the balance back under its old field name, now in kuruş, for
                        // whoever reads `satirlar`.
                        Kayit kopya = d;
                        kopya["acilis"] = qlonglong(bakiye);
                        sonuc.satirlar << kopya;
                        sonuc.sonuclar << SatirSonucu{n,
                                                      uyarilar.isEmpty()
                                                          ? SatirSonucu::Durum::Eklendi
                                                          : SatirSonucu::Durum::Uyarili,
                                                      unvan, uyarilar.join(u' ')};
                        // Stays 0 in a preview, so the number of rows to be added has to be taken
                        // from `sonuclar`.
                        if (!onizleme) ++sonuc.eklenen;
                    } catch (const hata::MotorHatasi& e) {
                        // A rule of the file refused this account; anything else is the
                        // file's own failure and ends the whole import.
                        if ((e.kod() & 0xff) != SQLITE_CONSTRAINT)
                            durdu(n, e.mesaj(), 0, sonuc.atlanan, "cari");
                        sonuc.uyarilar << satir(n) + e.mesaj();
                        atlandi(unvan, e.mesaj());
                        ++sonuc.atlanan;
                    } catch (const std::exception& e) {
                        // Covers the refusals thrown above for balance and term, and those of the
                        // card check and of cari::ekle. The savepoint has already undone this
                        // row's writes, so the loop can go on.
                        sonuc.uyarilar << satir(n) + hata_metni(e);
                        atlandi(unvan, hata_metni(e));
                        ++sonuc.atlanan;
                    }
                }
            }
        };
        // Inside a savepoint too, so that a caller's own transaction gets all or nothing.
        auto geri_alinir = [&] {
            // A failure thrown out of `tumu` rolls back to this savepoint first and then passes
            // through v.islem.
            kayit_noktasinda(v, QStringLiteral("cari_aktarimi"), [&] {
                tumu();
                ilerleme::bildir(QStringLiteral("Veri dosyasına yazılıyor…"));
            });
        };
        // Nothing is written in a preview, so it needs neither transaction nor savepoint.
        if (onizleme) {
            tumu();
        } else {
            try {
                v.islem(geri_alinir);
            } catch (const hata::MotorHatasi& e) {
                // The commit itself failed: nothing of the import is in the file.
                QString m = e.mesaj();
                if (!m.endsWith(QLatin1Char('.'))) m += QLatin1Char('.');
                throw AktarimHatasi(m + QStringLiteral(" Aktarım durdu; hiçbir cari eklenmedi."),
                                    0, sonuc.atlanan);
            }
        }
    }
    return sonuc;
}

// Each name here must fold to a key of URUN_SUTUN, or users would be told of a header that is not
// read.
const QString URUN_BASLIKLARI =
    QStringLiteral("Ad, Kod, Birim, Satış fiyatı, Alış fiyatı, Para, KDV, Tür");

QString satir_ozeti(const AktarimSonucu& s, bool onizleme, int en_cok) {
    int ek = 0, uyarili = 0, atla = 0;
    // Counted from the row outcomes and not from `eklenen`, which covers warned rows as well and
    // is 0 in a preview.
    for (const SatirSonucu& r : s.sonuclar) {
        if (r.durum == SatirSonucu::Durum::Eklendi) ++ek;
        if (r.durum == SatirSonucu::Durum::Uyarili) ++uyarili;
        if (r.durum == SatirSonucu::Durum::Atlandi) ++atla;
    }
    QString m = onizleme ? QStringLiteral("%1 satır aktarılacak, %2 satır uyarıyla aktarılacak, "
                                          "%3 satır atlanacak.")
                         : QStringLiteral("%1 satır aktarıldı, %2 satır uyarıyla aktarıldı, %3 "
                                          "satır atlandı.");
    m = m.arg(ek).arg(uyarili).arg(atla);
    int n = 0;
    for (const SatirSonucu& r : s.sonuclar) {
        // Tested before a line is written, so `n` is the number already shown. With 100 rows and a
        // limit of 60 the last line says 40 more; with exactly 60 rows the loop ends first and no
        // such line appears.
        if (n == en_cok) {
            m += QStringLiteral("\n… ve %1 satır daha.").arg(s.sonuclar.size() - n);
            break;
        }
        ++n;
        QString d;
        switch (r.durum) {
            case SatirSonucu::Durum::Eklendi:
                d = onizleme ? QStringLiteral("aktarılacak") : QStringLiteral("aktarıldı");
                break;
            case SatirSonucu::Durum::Uyarili:
                d = (onizleme ? QStringLiteral("uyarıyla aktarılacak: ")
                              : QStringLiteral("uyarıyla aktarıldı: ")) +
                    r.neden;
                break;
            case SatirSonucu::Durum::Atlandi:
                d = (onizleme ? QStringLiteral("atlanacak: ") : QStringLiteral("atlandı: ")) +
                    r.neden;
                break;
        }
        // Rows skipped before a name was known show only their number and the reason, without the
        // dash.
        m += u'\n' + satir(r.no) + (r.ad.trimmed().isEmpty() ? QString() : deger::ayrik(r.ad.trimmed()) + QStringLiteral(" — ")) + d;
    }
    return m;
}

// Unlike accounts, products are also compared with the earlier rows of the same workbook before
// the data file is asked. `tumu` serves both the preview and the import.
AktarimSonucu urun_ice_al(veri::Veri& v, const QString& yol, bool onizleme) {
    AktarimSonucu sonuc;
    const QList<OkunanSatir> satirlar = _oku(yol, URUN_SUTUN);
    // The offered rates as text, "a, b, c", built once for the messages about an unknown rate.
    QString oranlar;
    for (const int o : fatura::KDV_ORANLARI)
        oranlar += (oranlar.isEmpty() ? QString() : QStringLiteral(", ")) + QString::number(o);
    // Does the whole bookkeeping of a skipped row: message, outcome and count. Closing full stops
    // come off first, so "ad boş" gives "Satır 4: ad boş, atlandı." as the message and "ad boş."
    // as the reason, and an engine message that ends with a stop does not get two.
    const auto atla = [&](int n, const QString& ad, QString neden) {
        while (neden.endsWith(QLatin1Char('.'))) neden.chop(1);
        sonuc.uyarilar << satir(n) + (ad.trimmed().isEmpty() ? QString()
                                                             : deger::ayrik(ad.trimmed()) +
                                                                   QStringLiteral(" — ")) +
                              neden + QStringLiteral(", atlandı.");
        neden += QLatin1Char('.');
        sonuc.sonuclar << SatirSonucu{n, SatirSonucu::Durum::Atlandi, ad, neden};
        ++sonuc.atlanan;
    };
    auto tumu = [&] {
        // Filled only at the end of a row that passed, so a refused row does not block a later one
        // with the same name or code.
        QHash<QString, int> adlar, kodlar;  // folded name and code to the row that took it
        for (const OkunanSatir& s : satirlar) {
            const int n = s.no;
            Kayit d = s.d;
            const QString ad = metin(d.deger(QStringLiteral("ad")));
            if (uzun_hucreli(s, sonuc)) {
                // Entered by hand because uzun_hucreli has already written the message and counted
                // the row; `atla` would do both again.
                sonuc.sonuclar << SatirSonucu{n, SatirSonucu::Durum::Atlandi, {},
                                              QStringLiteral("bir hücre çok uzun.")};
                continue;
            }
            if (ad.trimmed().isEmpty()) {
                atla(n, ad, QStringLiteral("ad boş"));
                continue;
            }
            // Compared in folded form, so "VİDA" and "vida" in two rows count as the same name.
            const QString ad_k = veri::tr_kucuk(ad.trimmed());
            if (const auto it = adlar.constFind(ad_k); it != adlar.constEnd()) {
                atla(n, ad, QStringLiteral("aynı ad dosyada %1. satırda da var").arg(*it));
                continue;
            }
            QString kod;
            if (d.contains(QStringLiteral("kod"))) {
                // The corrected code goes back into the record, so that the comparison, the query
                // and the stored product all work with the same text.
                kod = kontrol::rakam_duzelt(metin(d["kod"]).trimmed()).toString();
                d["kod"] = kod;
            }
            const QString kod_k = veri::tr_kucuk(kod);
            // Products without a code are allowed in any number, so an empty one is neither looked
            // up nor remembered.
            if (!kod.isEmpty()) {
                if (const auto it = kodlar.constFind(kod_k); it != kodlar.constEnd()) {
                    atla(n, ad, QStringLiteral("kodu (%1) dosyada %2. satırda da var")
                                    .arg(deger::ayrik(kod))
                                    .arg(*it));
                    continue;
                }
            }
            try {
                // The workbook has been checked by now, so a repeated row is told which earlier
                // row it clashes with instead of being reported as already on file.
                if (urun::ad_ile_bul(v, ad)) {
                    atla(n, ad, QStringLiteral("aynı adlı ürün zaten var"));
                    continue;
                }
                if (!kod.isEmpty() &&
                    v.q1(QStringLiteral("SELECT 1 FROM urun WHERE kod=?"), {kod})) {
                    atla(n, ad, QStringLiteral("kodu (%1) başka bir üründe kayıtlı")
                                    .arg(deger::ayrik(kod)));
                    continue;
                }
            } catch (const std::exception& e) {
                durdu(n, hata_metni(e), 0, sonuc.atlanan, "ürün");
            }
            // Holds the first problem found. Later checks run only while it is empty, so a skipped
            // row gets a single reason.
            QString sorun;
            for (const char* k : {"satis_fiyat", "alis_fiyat"}) {
                const QString alan = QString::fromLatin1(k);
                if (!d.contains(alan)) continue;
                const QString adi = alan == QLatin1String("satis_fiyat")
                                        ? QStringLiteral("Satış fiyatı")
                                        : QStringLiteral("Alış fiyatı");
                // The products list exports a price as "1.234,50 USD": the code after the
                // amount is the currency, unless the row has a currency cell of its own.
                if (d[alan].typeId() == QMetaType::QString) {
                    // "1.234,50 USD" is split at its last space into "1.234,50" and "USD", and
                    // small letters work too. If the last word is no known currency, the text
                    // stays whole and is left to the number check. The selling price comes first,
                    // and a currency once set is not replaced.
                    const QString yazi = d[alan].toString().trimmed();
                    const qsizetype b = yazi.lastIndexOf(QLatin1Char(' '));
                    const QString kd = b > 0 ? yazi.mid(b + 1).toUpper() : QString();
                    if (para::PARA_BIRIMLERI.contains(kd)) {
                        d[alan] = yazi.left(b);
                        if (!d.contains(QStringLiteral("para"))) d["para"] = kd;
                    }
                }
                const auto o = sayi_tr(d[alan]);
                if (!o) {
                    sorun = adi + QStringLiteral(" okunamadı: ") + tirnakli(d[alan]);
                    break;
                }
                if (*o < para::SIFIR) {
                    sorun = adi + QStringLiteral(" sıfırdan küçük olamaz: ") + tirnakli(d[alan]);
                    break;
                }
                // Trailing zeros are dropped before counting, so 12.50000 has one place and
                // passes.
                if (o->sadelestir().basamak() > para::FIYAT_BASAMAK) {
                    sorun = adi + QStringLiteral(" virgülden sonra en çok %1 basamak olabilir: ")
                                      .arg(para::FIYAT_BASAMAK) +
                            tirnakli(d[alan]);
                    break;
                }
                // Run only for its range check. The kuruş value is thrown away, because a unit
                // price may hold more places than kuruş can show.
                try {
                    (void)para::sinirli_kurus(*o);
                } catch (const AralikHatasi&) {
                    sorun = adi + QStringLiteral(": ") + para::TUTAR_BUYUK;
                    break;
                }
                // Stored as plain decimal text, 1234.50 for a typed "1.234,50". This comes after
                // the checks so that their messages quote the cell.
                d[alan] = o->sabit();
            }
            if (sorun.isEmpty() && d.contains(QStringLiteral("kdv"))) {
                // 20.0 counts as the whole rate 20, while 7.5 becomes -1 and is reported as a rate
                // not offered. The 0 to 100 test must come before the cast to int: 4294967316
                // would wrap to 20 there and pass as a real rate.
                const auto o = sayi(d.deger(QStringLiteral("kdv")));
                // -1 where the rate is no whole number: no offered rate.
                const qlonglong tam = o && o->sadelestir().basamak() == 0 ? o->tamsayi().value_or(-1) : -1;
                if (!o)
                    sorun = QStringLiteral("KDV oranı okunamadı: ") +
                            tirnakli(d.deger(QStringLiteral("kdv")));
                else if (tam < 0 || tam > 100 || !fatura::KDV_ORANLARI.contains(int(tam)))
                    sorun = QStringLiteral("KDV oranı %1 programda yok (%2 olabilir)")
                                .arg(tirnakli(d.deger(QStringLiteral("kdv"))), oranlar);
                else
                    d["kdv"] = tam;
            }
            if (sorun.isEmpty() && d.contains(QStringLiteral("para"))) {
                QString temiz;
                if (!para::kod_temizle(metin(d["para"]), &temiz))
                    sorun = QStringLiteral("Para birimi geçersiz: ") + deger::ayrik(temiz);
            }
            if (!sorun.isEmpty()) {
                atla(n, ad, sorun);
                continue;
            }
            // General lower case: "İ" becomes "i" and a combining dot, so "HİZMET" is no service.
            QString tur = metin(d.deger(QStringLiteral("tur")));
            tur.replace(QChar(0x0130), QStringLiteral("i\u0307"));
            // A text starting with "hiz" makes a service. Anything else, a missing kind included,
            // makes goods; no row is refused for its kind here, unlike in the account import.
            d["tur"] = tur.toLower().startsWith(QStringLiteral("hiz")) ? QStringLiteral("hizmet")
                                                                       : QStringLiteral("mal");
            Kayit kayit;
            for (const auto& [k, x] : d) kayit[k] = saklanir(x);
            try {
                // In a preview the row skips the writing and goes on as added, so refusals that
                // only urun::ekle raises do not appear there.
                if (!onizleme)
                    kayit_noktasinda(v, QStringLiteral("aktarim_satiri"),
                                     [&] { urun::ekle(v, kayit); });
            } catch (const hata::MotorHatasi& e) {
                // The same split as for accounts: a broken rule of the file costs one row, any
                // other engine failure ends the import.
                if ((e.kod() & 0xff) != SQLITE_CONSTRAINT)
                    durdu(n, e.mesaj(), 0, sonuc.atlanan, "ürün");
                atla(n, ad, e.mesaj());
                continue;
            } catch (const std::exception& e) {
                atla(n, ad, hata_metni(e));
                continue;
            }
            // Reached only by rows that passed every check and, in an import, were written.
            adlar.insert(ad_k, n);
            if (!kod.isEmpty()) kodlar.insert(kod_k, n);
            sonuc.sonuclar << SatirSonucu{n, SatirSonucu::Durum::Eklendi, ad, {}};
            sonuc.satirlar << d;
            if (!onizleme) ++sonuc.eklenen;
        }
    };
    if (onizleme) {
        tumu();
        return sonuc;
    }
    try {
        // The transaction makes the products permanent together. The savepoint inside it gives a
        // caller with a transaction of its own the same all or nothing.
        v.islem([&] { kayit_noktasinda(v, QStringLiteral("urun_aktarimi"), tumu); });
    } catch (const AktarimHatasi&) {
        // Already names the row and the reason, so it goes up unchanged.
        throw;
    } catch (const hata::MotorHatasi& e) {
        // Engine failures outside a row's own handling end here, such as a failed commit, so there
        // is no row to name.
        QString m = e.mesaj();
        if (!m.endsWith(QLatin1Char('.'))) m += QLatin1Char('.');
        throw AktarimHatasi(m + QStringLiteral(" Aktarım durdu; hiçbir ürün eklenmedi."), 0,
                            sonuc.atlanan);
    }
    return sonuc;
}

}  // namespace excel
