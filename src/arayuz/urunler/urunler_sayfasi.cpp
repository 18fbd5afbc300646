/*
 * Shows the products in a searchable table and offers adding, editing, deleting and exchange with
 * Excel. `yenile` is the one place that loads rows: it queries the core with the search text and
 * the passive box, so both controls simply call it. The constructor does not load anything itself.
 * Actions that change data end in `_degisti`, which tells the main window and refreshes this page
 * when it is not the one on display.
 */
#include "arayuz/urunler/urunler_sayfasi.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <algorithm>

#include "arayuz/ana/ana.h"
#include "arayuz/ana/sayfalar.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/urunler/urun_form.h"
#include "cekirdek/deger.h"
#include "cekirdek/excel.h"
#include "cekirdek/para.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"

namespace U = urun;
namespace X = excel;

namespace {

// "1.234,50 USD": the stored decimal price in Turkish notation (as many places as it has,
// two to four) and the currency code.
QString fiyat(const Kayit& r, const char* alan) {
    // Trailing zeros are dropped before the places are counted, then the count is held within the
    // limits. Example: 12.5000 has one place left, is raised to two and shows as "12,50"; 0.125
    // keeps its three and shows as "0,125".
    const Ondalik d = ::para::dec(r[alan]);
    return ::para::bicim(d, std::clamp(d.sadelestir().basamak(), 2, ortak::FIYAT_BASAMAK)) + u' ' +
           r.metin("para");
}

// A column takes either a field name, shown as it is, or a function that makes the cell text from
// the record.
QList<ortak::Kolon> kolonlar() {
    return {
        {.baslik = QStringLiteral("Kod"), .alan = "kod", .genislik = 90},
        {.baslik = QStringLiteral("Ad"), .alan = "ad", .esnek = true},
        {.baslik = QStringLiteral("Tür"),
         .alan =
             [](const Kayit& r) {
                 // Any kind other than "hizmet", an empty one included, is shown as goods.
                 return r.metin("tur") == u"hizmet" ? QStringLiteral("Hizmet")
                                                    : QStringLiteral("Mal");
             },
         .genislik = 70},
        {.baslik = QStringLiteral("Birim"), .alan = "birim", .genislik = 80},
        {.baslik = QStringLiteral("Satış fiyatı"),
         .alan = [](const Kayit& r) { return fiyat(r, "satis_fiyat"); },
         .genislik = 130},
        {.baslik = QStringLiteral("Alış fiyatı"),
         .alan = [](const Kayit& r) { return fiyat(r, "alis_fiyat"); },
         .genislik = 130},
        {.baslik = QStringLiteral("KDV"),
         .alan =
             [](const Kayit& r) {
                 // The rate is cut toward zero as in the product form, so 18.9 shows as "%18" and
                 // a missing value as "%0".
                 return QStringLiteral("%") +
                        QString::number(::para::dec(r["kdv"]).kirp().tamsayi().value_or(0));
             },
         .genislik = 60},
    };
}

}  // namespace

UrunlerSayfasi::UrunlerSayfasi(AnaPencere* ana_) : Sayfa(ana_) {
    setObjectName(QStringLiteral("sayfa"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(24, 16, 24, 16);
    l->setSpacing(12);

    ara = new ortak::AramaKutusu(QStringLiteral("Ürün / hizmet adı ya da kod…"));
    ara->setMinimumWidth(300);  // the whole placeholder
    pasif = new QCheckBox(QStringLiteral("Pasifler"));
    // The actions reach `tablo` through `this` when they are chosen, so it does not matter that
    // the table is created further down.
    excel = ortak::menu_dugmesi(
        QStringLiteral("Excel"),
        {{QStringLiteral("Listeyi Excel'e aktar"),
          [this] { ortak::excel_aktar(this, *tablo, QStringLiteral("Ürünler"), ana->v()); },
          QStringLiteral("excel")},
         {QStringLiteral("Excel'den ürün aktar…"), [this] { _ice_al(); }, QStringLiteral("yukle")}},
        QStringLiteral("excel"));
    yeni_b = ortak::dugme(QStringLiteral("Yeni ürün / hizmet"), QStringLiteral("arti"),
                          QStringLiteral("birincil"));
    auto* ust = new QHBoxLayout;
    ust->addWidget(ara);
    ust->addWidget(pasif);
    ust->addStretch(1);
    ust->addWidget(excel);
    ust->addWidget(yeni_b);
    l->addLayout(ust);

    tablo = new ortak::Tablo(kolonlar(), nullptr, [this](const Kayit& r) {
        // The id is copied into the edit action, which therefore does not depend on how long the
        // record reference lives. The delete action uses the record passed to it when it runs.
        const qint64 uid = r.tam("id");
        return ortak::MenuOgeleri{
            {QStringLiteral("Düzenle"), [this, uid](const Kayit&) { duzenle(uid); },
             QStringLiteral("duzenle")},
            {QStringLiteral("Sil / pasife al"), [this](const Kayit& s) { sil(s); },
             QStringLiteral("sil")}};
    });
    l->addWidget(tablo, 1);
    ozet = new QLabel;
    ozet->setObjectName(QStringLiteral("etiket"));
    ozet->setTextFormat(Qt::PlainText);
    l->addWidget(ozet);

    connect(ara, &ortak::AramaKutusu::arandi, this, ortak::korumali(this, [this] { yenile(); }));
    connect(pasif, &QCheckBox::toggled, this, ortak::korumali(this, [this] { yenile(); }));
    connect(yeni_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { yeni(); }));
    // The signal may carry no record; such a double click does nothing.
    connect(tablo, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
        if (r) ortak::dene(this, [&] { duzenle(r->tam("id")); });
    });
}

void UrunlerSayfasi::yenile() {
    Kayitlar satirlar = U::liste(ana->v(), ara->text(), pasif->isChecked());
    // An extra key that no column shows marks the inactive rows. It has to be set before the rows
    // are handed to the table.
    for (Kayit& r : satirlar) r["_soluk"] = r.tam("aktif") == 0;
    tablo->yukle(satirlar);
    ozet->setText(QString::number(satirlar.size()) +
                  QStringLiteral(" kayıt  ·  Faturada adını yazınca fiyat, birim ve KDV otomatik "
                                 "gelir."));
}

void UrunlerSayfasi::yeni() {
    UrunForm f(ana->v(), std::nullopt, this);
    // A cancelled dialog changes nothing, so the list is refreshed only after a save.
    if (ortak::pencere_ac(f) == QDialog::Accepted) _degisti();
}

void UrunlerSayfasi::duzenle(qint64 uid) {
    UrunForm f(ana->v(), uid, this);
    if (ortak::pencere_ac(f) == QDialog::Accepted) _degisti();
}

// Asks first, with the product's name in the question; any answer but yes leaves the product as it
// is. An exception from the core passes through to the caller, and `_degisti` is then not reached.
void UrunlerSayfasi::sil(const Kayit& r) {
    if (!ortak::sor(this,
                    u'\'' + deger::ayrik(r.metin("ad")) +
                        QStringLiteral("' silinsin mi? Faturalarda kullanıldıysa pasife alınır."),
                    {.evet = QStringLiteral("Sil"), .tehlikeli = true}))
        return;
    U::sil(ana->v(), r.tam("id"));
    _degisti();
}

// Imports in two runs over the same file: a preview, then, once the user agrees, the real import.
// Each early return before the second run leaves the products unchanged.
void UrunlerSayfasi::_ice_al() {
    const QString yol = ortak::dosya_sor(this, QStringLiteral("Excel'den ürün aktar"), QString(),
                                         QStringLiteral("Excel (*.xlsx)"));
    if (yol.isEmpty()) return;
    const QString basliklar = QStringLiteral("\n\n(Başlıklar: ") + X::URUN_BASLIKLARI + u')';
    // First a preview of every row's outcome; nothing is written before the answer.
    X::AktarimSonucu on;
    try {
        // The last argument, true, asks for the preview; the call further down leaves it out.
        on = X::urun_ice_al(ana->v(), yol, true);
    } catch (const std::exception& e) {
        ortak::hata(this, QStringLiteral("Dosya okunamadı: ") + ortak::hata_metni(e));
        return;
    }
    // No outcome at all means that no product row was found, so the expected headings are shown
    // with the message.
    if (on.sonuclar.isEmpty()) {
        ortak::hata(this, QStringLiteral("Dosyada ürün bulunamadı. İlk satır başlık olmalı.") +
                              basliklar);
        return;
    }
    // Rows were found but none of them can be imported. The summary tells why and there is nothing
    // to ask.
    if (on.satirlar.isEmpty()) {
        ortak::bilgi(this, X::satir_ozeti(on, true) + basliklar);
        return;
    }
    if (!ortak::sor(this, X::satir_ozeti(on, true) + QStringLiteral("\n\nAktarılsın mı?"),
                    {.evet = QStringLiteral("Aktar")}))
        return;
    X::AktarimSonucu s;
    try {
        // The file is read again here, so the closing message is built from this run's result and
        // not from the preview.
        s = X::urun_ice_al(ana->v(), yol);
    } catch (const std::exception& e) {
        // All or nothing: a stopped import added no product.
        ortak::hata(this, QStringLiteral("Dosya okunamadı: ") + ortak::hata_metni(e));
        // The page is refreshed after a failure as well, so it shows what is stored now.
        _degisti();
        return;
    }
    ortak::bilgi(this, X::satir_ozeti(s, false) + basliklar);
    _degisti();
}

void UrunlerSayfasi::_degisti() {
    ana->degisti();
    // The page on display is left to the call above; this one reloads itself only when another
    // page is in front, so its rows are current when the user comes back.
    if (ana->yigin->currentWidget() != this) yenile();
}
