/*
 * Fills a database with a sample firm, its accounts, customers, suppliers and products, then about
 * half a year of invoices and payments placed relative to one reference day. Records are created
 * in order of dependence, because the ids returned for parties, products and invoices go into the
 * later ones. A single generator built from the given seed feeds all the draws, so adding,
 * removing or reordering one shifts the data that follows. Amounts, choices and dates come from
 * these draws, while names and prices come from the fixed tables.
 */
#include "cekirdek/ornek.h"

#include <QDate>
#include <QStringList>

#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ic.h"
#include "cekirdek/kontrol.h"
#include "cekirdek/odeme.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"

namespace ornek {

// Both ends are included, so b must not be below a. With n = 10 the limit is 4294967290, and a
// draw among the top six 32-bit values is repeated. A range wider than 2^32 would make the limit
// zero and the loop endless.
qint64 Uretec::aralik(qint64 a, qint64 b) {
    const std::uint64_t n = std::uint64_t(b - a) + 1;
    // Rejection keeps every value equally likely; the limit is a multiple of n.
    const std::uint64_t sinir = (std::uint64_t(1) << 32) - ((std::uint64_t(1) << 32) % n);
    std::uint64_t x;
    do {
        x = g_();
    } while (x >= sinir);
    return a + qint64(x % n);
}

// Finds the check digit by trying all ten against the validator instead of computing it. If none
// passes, 0 is appended, so the result has ten characters for nine given digits but need not be
// valid.
QString _vkn(const QString& ilk9) {
    for (int r = 0; r <= 9; ++r) {
        const QString s = ilk9 + QString::number(r);
        if (kontrol::vkn_gecerli(s)) return s;
    }
    return ilk9 + u'0';
}

namespace {

struct Cari {
    const char* unvan;
    const char* il;
    int vade;
};

// The loop in doldur runs to a literal 6, and a row's position also feeds its tax number, phone,
// e-mail and group. Reordering rows therefore changes more than the names.
const Cari MUSTERILER[] = {
    {"Akdeniz Hidrolik San. Tic. A.Ş.", "Antalya", 30},
    {"Ege Pres Makina Ltd. Şti.", "Manisa", 45},
    {"Kuzey Tarım Makineleri A.Ş.", "Konya", 60},
    {"Marmara Otomotiv Yan San. Ltd.", "Bursa", 30},
    {"Yıldız Kalıp Teknik", "İzmir", 15},
    {"Anadolu Rulman ve Aktarma A.Ş.", "Ankara", 30},
};

const Cari TEDARIKCILER[] = {
    {"Çelik Profil Metal Tic. Ltd.", "İzmir", 30},
    {"Tezgâh Takım Kesici Takım A.Ş.", "İstanbul", 45},
    {"Kaplama Isıl İşlem Hizmetleri", "Manisa", 15},
};

struct Urun {
    const char* ad;
    const char* birim;
    const char* fiyat;
};

// Sales pick a row by index and use the same index in the list of product ids, so ids must be
// collected in table order. The draw uses a literal 6 as the length.
const Urun URUNLER[] = {
    {"Hidrolik silindir mili Ø40", "Adet", "1850"}, {"Flanş DN100 PN16", "Adet", "640"},
    {"CNC torna işçiliği", "Saat", "1250"},         {"Dişli çark Z32 m3", "Adet", "2400"},
    {"Rulman yatağı gövdesi", "Adet", "980"},       {"Kalıp tamir hizmeti", "Saat", "1600"},
};

// The draws pass the lengths of these three tables as literals 8, 3 and 5, so a table that changes
// size needs its draw changed too. Repeated entries act as weights: "havale" holds two of the five
// slots.
const int MIKTARLAR[] = {1, 2, 4, 5, 8, 10, 12, 20};
const char* const ISKONTOLAR[] = {"0", "0", "5"};
const char* const SEKILLER[] = {"havale", "havale", "nakit", "cek", "kart"};

const QString IBAN = QStringLiteral("TR33 0006 1005 1978 6457 8413 26");

// The tables hold Turkish letters as UTF-8 bytes, which a Latin-1 conversion would garble.
QString u(const char* s) { return QString::fromUtf8(s); }
QString iso(const QDate& d) { return d.toString(QStringLiteral("yyyy-MM-dd")); }
// Pads to two digits, 3 becoming "03", which keeps the tax number stems at nine digits.
QString iki(qint64 i) { return QStringLiteral("%1").arg(i, 2, 10, QLatin1Char('0')); }

}  // namespace

std::pair<QList<qint64>, QList<qint64>> doldur(veri::Veri& v, const QString& bugun,
                                               std::uint32_t tohum) {
    Uretec r(tohum);
    // All later dates are offsets from R; an empty bugun takes the current day, so the data then
    // moves with the calendar.
    const QDate R = bugun.isEmpty() ? QDate::currentDate() : deger::iso_tarih(bugun);

    v.firma_yaz(Kayit{
        {QStringLiteral("unvan"), QStringLiteral("Örnek Makina Sanayi Ltd. Şti.")},
        {QStringLiteral("vergi_no"), _vkn(QStringLiteral("990000001"))},
        {QStringLiteral("vergi_dairesi"), QStringLiteral("Bornova")},
        {QStringLiteral("adres"),
         QStringLiteral("Atatürk Organize Sanayi Bölgesi 10003 Sk. No: 4")},
        {QStringLiteral("il"), QStringLiteral("İzmir")},
        {QStringLiteral("ilce"), QStringLiteral("Çiğli")},
        {QStringLiteral("tel"), QStringLiteral("0232 000 00 00")},
        {QStringLiteral("eposta"), QStringLiteral("bilgi@ornekmakina.example")},
        {QStringLiteral("web"), QStringLiteral("www.ornekmakina.example")},
        {QStringLiteral("iban"), IBAN},
        {QStringLiteral("banka"), QStringLiteral("Örnek Bankası Çiğli Şb.")},
    });
    v.ayar_yaz(QStringLiteral("fatura_seri"), QStringLiteral("ORN"));

    // Dated 180 days back, ahead of the earliest possible sale at 175 days. The id is kept for the
    // account charge at the end; the id of the POS account is not needed again.
    const qint64 banka =
        odeme::hesap_ekle(v,
                          Kayit{{QStringLiteral("tur"), QStringLiteral("banka")},
                                {QStringLiteral("ad"), QStringLiteral("Örnek Bankası TL")},
                                {QStringLiteral("iban"), IBAN}},
                          25000000, iso(R.addDays(-180)));
    odeme::hesap_ekle(v, Kayit{{QStringLiteral("tur"), QStringLiteral("pos")},
                               {QStringLiteral("ad"), QStringLiteral("Örnek Bankası POS")},
                               {QStringLiteral("iban"), QVariant()}});

    QList<qint64> m_id, t_id;
    for (int i = 0; i < 6; ++i) {
        const Cari& c = MUSTERILER[i];
        const QString tel = u'0' + QString::number(r.aralik(212, 488)) + QStringLiteral(" 555 ") +
                            iki(i) + QStringLiteral(" 00");
        m_id << cari::ekle(
            v, Kayit{
                   {QStringLiteral("unvan"), u(c.unvan)},
                   {QStringLiteral("tur"), QStringLiteral("musteri")},
                   {QStringLiteral("vergi_no"), _vkn(QStringLiteral("9900001") + iki(i))},
                   {QStringLiteral("il"), u(c.il)},
                   {QStringLiteral("vergi_dairesi"), u(c.il) + QStringLiteral(" V.D.")},
                   {QStringLiteral("vade_gun"), c.vade},
                   {QStringLiteral("tel"), tel},
                   {QStringLiteral("eposta"), QStringLiteral("satinalma@musteri") +
                                                  QString::number(i) + QStringLiteral(".example")},
                   {QStringLiteral("grup"),
                    i % 3 == 0 ? QStringLiteral("Bayi") : QStringLiteral("Sanayi")},
               });
    }
    for (int i = 0; i < 3; ++i) {
        const Cari& c = TEDARIKCILER[i];
        // Drawn as a whole multiple of 100000, from 500000 to 4000000. The opening is dated 170
        // days back, before the first purchase at 160 days.
        const qint64 acilis = r.aralik(5, 40) * 100000;
        t_id << cari::ekle(
            v,
            Kayit{
                {QStringLiteral("unvan"), u(c.unvan)},
                {QStringLiteral("tur"), QStringLiteral("tedarikci")},
                {QStringLiteral("vergi_no"), _vkn(QStringLiteral("9900002") + iki(i))},
                {QStringLiteral("il"), u(c.il)},
                {QStringLiteral("vergi_dairesi"), u(c.il) + QStringLiteral(" V.D.")},
                {QStringLiteral("vade_gun"), c.vade},
            },
            0, acilis, iso(R.addDays(-170)));
    }

    QList<qint64> u_id;
    for (const Urun& p : URUNLER) {
        const QString birim = u(p.birim);
        // A product measured in "Saat" is entered as a service and any other as goods, so a new
        // service row with another unit would need a change here.
        u_id << urun::ekle(
            v, Kayit{
                   {QStringLiteral("ad"), u(p.ad)},
                   {QStringLiteral("birim"), birim},
                   {QStringLiteral("satis_fiyat"), u(p.fiyat)},
                   {QStringLiteral("tur"),
                    birim == u"Saat" ? QStringLiteral("hizmet") : QStringLiteral("mal")},
                   {QStringLiteral("kdv"), 0},
               });
    }

    // Sales every fourth day, weekends left out.
    for (int g = 175; g >= 3; g -= 4) {
        const QDate D = R.addDays(-g);
        // Skipped days draw nothing, so the weekday of R decides how many draws are used: the same
        // seed gives different sales for a different reference day.
        if (D.dayOfWeek() >= 6) continue;
        const qint64 cid = m_id[r.indeks(int(m_id.size()))];
        const int n = int(r.aralik(1, 3));
        Kayitlar satirlar;
        // Products are drawn independently, so one invoice may list the same product twice. Each
        // line uses three draws in a fixed order: product, quantity, discount.
        for (int k = 0; k < n; ++k) {
            const int ui = r.indeks(6);
            const int miktar = MIKTARLAR[r.indeks(8)];
            const char* isk = ISKONTOLAR[r.indeks(3)];
            const Urun& p = URUNLER[ui];
            satirlar << Kayit{
                {QStringLiteral("ad"), u(p.ad)},
                {QStringLiteral("urun_id"), u_id[ui]},
                {QStringLiteral("birim"), u(p.birim)},
                {QStringLiteral("miktar"), QString::number(miktar)},
                {QStringLiteral("fiyat"), u(p.fiyat)},
                {QStringLiteral("kdv_oran"), 20},
                {QStringLiteral("iskonto_oran"), u(isk)},
            };
        }
        // Drawn even when another note is chosen, so the number of draws does not depend on the
        // note. Two of the five notes are empty, leaving some invoices without one.
        const qint64 siparis = r.aralik(100, 999);
        const QString aciklamalar[] = {
            QString(), QString(), QStringLiteral("Sipariş no ") + QString::number(siparis),
            QStringLiteral("Teslim fabrikaya, nakliye alıcıya ait"),
            QStringLiteral("Ödeme 30 gün vadeli, havale ile yapılacaktır")};
        const QString aciklama = aciklamalar[r.indeks(5)];
        const qint64 fid = fatura::kaydet(v,
                                          Kayit{{QStringLiteral("yon"), QStringLiteral("satis")},
                                                {QStringLiteral("cari_id"), cid},
                                                {QStringLiteral("tarih"), iso(D)},
                                                {QStringLiteral("aciklama"), aciklama}},
                                          satirlar);
        // Sales of the last 25 days always stay open, and the test order means they do not call
        // kesir. Older ones go on to a collection only when kesir gives less than 0.8.
        if (g <= 25 || !(r.kesir() < 0.8)) continue;
        // Read back from the saved invoice, because discount and KDV are applied there and the
        // collection must match the stored total.
        const qint64 tl = fatura::getir(v, fid).tam(QStringLiteral("tl_tutar"));
        const QDate C = D.addDays(r.aralik(10, 50));
        // Collections after the reference day are dropped and the invoice stays open: a sale 27
        // days back with a draw of 40 would fall 13 days ahead.
        if (C > R) continue;
        const QString sekil = QString::fromLatin1(SEKILLER[r.indeks(5)]);
        // The kuruş total is split by whole-number division, with the remainder padded to two
        // digits: 123405 becomes "1234.05". Without the padding it would read "1234.5".
        Kayit o{
            {QStringLiteral("yon"), QStringLiteral("tahsilat")},
            {QStringLiteral("cari_id"), cid},
            {QStringLiteral("tarih"), iso(C)},
            {QStringLiteral("tutar"),
             QStringLiteral("%1.%2").arg(tl / 100).arg(tl % 100, 2, 10, QLatin1Char('0'))},
            {QStringLiteral("sekil"), sekil},
            {QStringLiteral("fatura_id"), fid},
        };
        if (sekil == u"cek") {
            const qint64 no = r.aralik(1000000, 9999999);
            // The due date counts from R, not from the collection date, so it runs from five days
            // past to sixty days ahead and the sample holds both overdue and coming cheques.
            const qint64 vade = r.aralik(-5, 60);
            o[QStringLiteral("evrak_no")] = QString::number(no);
            o[QStringLiteral("evrak_banka")] = QStringLiteral("Örnek Bankası");
            o[QStringLiteral("evrak_vade")] = iso(R.addDays(vade));
        }
        // Cash of 30,000 TL or more is not taken in the sample.
        if (sekil == u"nakit" && tl >= 3000000) continue;
        odeme::kaydet(v, o);
    }

    for (int g = 160; g >= 20; g -= 20) {
        const QDate D = R.addDays(-g);
        const qint64 cid = t_id[r.indeks(int(t_id.size()))];
        // Purchases bring their own number: three letters, the year and nine padded digits, 16
        // characters in all.
        const QString no = QStringLiteral("TDR") + QString::number(D.year()) +
                           QStringLiteral("%1").arg(r.aralik(1, 999999), 9, 10, QLatin1Char('0'));
        const qint64 miktar = r.aralik(100, 400);
        fatura::kaydet(
            v,
            Kayit{{QStringLiteral("yon"), QStringLiteral("alis")},
                  {QStringLiteral("cari_id"), cid},
                  {QStringLiteral("tarih"), iso(D)},
                  {QStringLiteral("no"), no}},
            Kayitlar{Kayit{{QStringLiteral("ad"), QStringLiteral("Ck45 çelik çubuk Ø50")},
                           {QStringLiteral("miktar"), QString::number(miktar)},
                           {QStringLiteral("birim"), QStringLiteral("Kg")},
                           {QStringLiteral("fiyat"), QStringLiteral("68")},
                           {QStringLiteral("kdv_oran"), 20}}});
        // Whole lira from 10,000 to 30,000, drawn independently of the purchase, whose total runs
        // from 8,160 to 32,640 with KDV. The payment names no invoice, so a supplier's balance can
        // end on either side.
        const qint64 tutar = r.aralik(10, 30) * 1000;
        odeme::kaydet(v, Kayit{{QStringLiteral("yon"), QStringLiteral("odeme")},
                               {QStringLiteral("cari_id"), cid},
                               {QStringLiteral("tarih"), iso(D.addDays(10))},
                               {QStringLiteral("tutar"), QString::number(tutar)},
                               {QStringLiteral("sekil"), QStringLiteral("havale")}});
    }

    odeme::gelir_gider(v, banka, 45000, QStringLiteral("gider"), iso(R.addDays(-3)),
                       QStringLiteral("Hesap işletim ücreti"));
    // Customers first, then suppliers, each in table order.
    return {m_id, t_id};
}

}  // namespace ornek
