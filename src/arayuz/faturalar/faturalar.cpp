// Invoice list page: layout, filters, columns, row menu, reload and summary line.
#include "arayuz/faturalar/faturalar.h"

#include <utility>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHideEvent>
#include <QLabel>
#include <QPushButton>
#include <QSet>
#include <QShowEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <thread>

#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/odeme.h"
#include "cekirdek/para.h"
#include "cekirdek/rapor.h"
#include "cekirdek/veri.h"
#include "cekirdek/yedek.h"

namespace F = fatura;
namespace T = tema;

namespace faturalar {

QString ozet_metni(const Ozet& o) {
    QString m = QString::number(o.n) + QStringLiteral(" fatura  ·  kesilen toplam ") +
                ortak::para_tr(o.toplam) + QStringLiteral(" (TL karşılığı)  ·  KDV ") +
                ortak::para_tr(o.kdv);
    if (o.taslak > 0) m += QStringLiteral("  ·  %1 taslak").arg(o.taslak);
    return m;
}

QString ozet_metni(veri::Veri& v, const Kayitlar& satirlar) {
    Ozet o;
    o.n = int(satirlar.size());
    QList<qint64> doviz;
    QList<qint64> isaretler;
    for (const Kayit& r : satirlar) {
        const QString d = r.metin(QStringLiteral("durum"));
        if (d == u"taslak") ++o.taslak;
        if (d != u"kesildi") continue;
        const qint64 isaret = r.metin(QStringLiteral("tip")) == u"IADE" ? -1 : 1;
        o.toplam += isaret * r.tam(QStringLiteral("tl_tutar"));
        const QString pb = r.metin(QStringLiteral("para"));
        if (pb.isEmpty() || pb == u"TRY") {
            o.kdv += isaret * r.tam(QStringLiteral("kdv"));
        } else {
            doviz << r.tam(QStringLiteral("id"));
            isaretler << isaret;
        }
    }
    const QHash<qint64, qint64> tl = rapor::kdv_tl(v, doviz);
    for (qsizetype i = 0; i < doviz.size(); ++i) o.kdv += isaretler[i] * tl.value(doviz[i]);
    return ozet_metni(o);
}

QString belge_adi(const QVariant& no, const QVariant& unvan) {
    const QString n = no.toString();
    return ortak::uzantili_dosya_adi(
        (n.isEmpty() ? QStringLiteral("taslak") : n) + u' ' + unvan.toString(),
        QStringLiteral(".pdf"));
}

QString odeme_yonu(const Kayit& fatura) { return fatura::odeme_yonu(fatura); }

bool odeme_sunulur(veri::Veri& v, const Kayit& fatura) {
    if (fatura.metin(QStringLiteral("durum")) != u"kesildi") return false;
    return fatura.metin(QStringLiteral("tip")) != u"IADE" ||
           odeme::fatura_acigi(v, fatura.tam(QStringLiteral("id"))) > 0;
}

QStringList toplu_adlar(const Kayitlar& satirlar) {
    QStringList adlar;
    QSet<QString> alinan;
    for (const Kayit& r : satirlar) {
        QString ad = belge_adi(r.deger(QStringLiteral("no")), r.deger(QStringLiteral("unvan")));
        const QString govde = ad.chopped(4);
        for (int k = 1; alinan.contains(ad.toCaseFolded()); ++k) {
            QString ek = QStringLiteral(" (%1").arg(r.tam(QStringLiteral("id")));
            if (k > 1) ek += QStringLiteral("-%1").arg(k);
            ek += u')';
            // The id stays whole; the name gives way so the whole keeps to 80 characters.
            QString kisa = deger::ilk_kod_noktalari(govde, 80 - int(ek.size()));
            while (kisa.endsWith(u' ')) kisa.chop(1);
            ad = kisa + ek + QStringLiteral(".pdf");
        }
        alinan.insert(ad.toCaseFolded());
        adlar << ad;
    }
    return adlar;
}

}  // namespace faturalar

FaturalarSayfasi::FaturalarSayfasi(AnaPencere* ana_) : Sayfa(ana_) {
    setObjectName(QStringLiteral("sayfa"));
    auto* d = new QVBoxLayout(this);
    d->setContentsMargins(24, 16, 24, 16);
    d->setSpacing(12);

    // Direction and actions above, the filters below: with the custom range's two dates
    // one row would not fit the window's width.
    auto* ust = new QHBoxLayout;
    auto* filtreler = new QHBoxLayout;
    yon = new ortak::Segment({{QStringLiteral("satis"), QStringLiteral("Satış faturaları")},
                              {QStringLiteral("alis"), QStringLiteral("Alış faturaları")}});
    yon->sec(QStringLiteral("satis"));
    connect(yon, &ortak::Segment::secildi, this, ortak::korumali(this, [this] { yenile(); }));
    ust->addWidget(yon);

    ara = new ortak::AramaKutusu(QStringLiteral("Cari, fatura no, vergi no…"));
    ara->setMinimumWidth(260);
    connect(ara, &ortak::AramaKutusu::arandi, this, ortak::korumali(this, [this] { yenile(); }));
    filtreler->addWidget(ara, 1);

    donem = new ortak::DonemSecici(QStringLiteral("bu_yil"),
                                   [this] { ortak::dene(this, [this] { yenile(); }); });
    filtreler->addWidget(donem);

    durum = new QComboBox;
    durum->addItem(QStringLiteral("Tüm durumlar"), QString());
    durum->addItem(QStringLiteral("Kesilenler"), QStringLiteral("kesildi"));
    durum->addItem(QStringLiteral("Taslaklar"), QStringLiteral("taslak"));
    durum->addItem(QStringLiteral("İptaller"), QStringLiteral("iptal"));
    durum->setCurrentIndex(0);
    connect(durum, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { yenile(); }));
    filtreler->addWidget(durum);
    filtreler->addStretch(1);
    ust->addStretch();

    disa_b = ortak::menu_dugmesi(
        QStringLiteral("Dışa aktar"),
        {{QStringLiteral("Listeyi Excel'e aktar"),
          [this] {
              // The footer as the last row: its text, and the issued total in lira.
              ortak::excel_aktar(this, *tablo, QStringLiteral("Faturalar"), ana->v(), {},
                                 Kayit{{"Tarih", QStringLiteral("TOPLAM")},
                                       {"Cari", ozet->text()},
                                       {"Tutar (TL)", QVariant::fromValue(para::tutar(_ozet.toplam))}});
          },
          QStringLiteral("excel")},
         {QStringLiteral("Seçilileri PDF yap"), [this] { pdf_toplu(); }, QStringLiteral("pdf")}},
        QStringLiteral("indir"));
    ust->addWidget(disa_b);

    yeni_b = ortak::dugme(QStringLiteral("Yeni satış faturası"), QStringLiteral("arti"),
                          QStringLiteral("birincil"), {}, QStringLiteral("F2"));
    connect(yeni_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { ana->yeni_fatura(_yon()); }));
    ust->addWidget(yeni_b);
    d->addLayout(ust);
    d->addLayout(filtreler);

    using ortak::Kolon;
    const auto etiket = [](const Kayit& sozluk, const QString& k) {
        return sozluk.contains(k) ? sozluk.metin(k) : k;
    };
    QList<Kolon> kolonlar{
        Kolon{.baslik = QStringLiteral("Tarih"),
              .alan = QStringLiteral("tarih"),
              .tip = QStringLiteral("tarih"),
              .genislik = 90},
        Kolon{.baslik = QStringLiteral("Fatura no"),
              .alan =
                  [](const Kayit& r) {
                      const QString no = r.metin(QStringLiteral("no"));
                      return no.isEmpty() ? QStringLiteral("—") : no;
                  },
              .genislik = 160},
        Kolon{.baslik = QStringLiteral("Cari"), .alan = QStringLiteral("unvan"), .esnek = true},
        Kolon{.baslik = QStringLiteral("Tip"),
              .alan =
                  [etiket](const Kayit& r) {
                      return etiket(F::TIPLER, r.metin(QStringLiteral("tip")));
                  },
              .genislik = 90},
        Kolon{.baslik = QStringLiteral("Açıklama"),
              .alan =
                  [](const Kayit& r) {
                      return ortak::kisalt(r.metin(QStringLiteral("aciklama")), 12);
                  },
              .genislik = 230,
              .tam = [](const Kayit& r) { return r.deger(QStringLiteral("aciklama")); }},
        Kolon{.baslik = QStringLiteral("Vade"),
              .alan = QStringLiteral("vade"),
              .tip = QStringLiteral("tarih"),
              .genislik = 90},
        Kolon{.baslik = QStringLiteral("Durum"),
              .alan =
                  [etiket](const Kayit& r) {
                      return etiket(F::DURUMLAR, r.metin(QStringLiteral("durum")));
                  },
              .genislik = 80,
              .renk = [](const Kayit& r) -> QVariant {
                  const QString d = r.metin(QStringLiteral("durum"));
                  if (d == u"taslak") return QString::fromLatin1(T::TURUNCU);
                  if (d == u"iptal") return QString::fromLatin1(T::KIRMIZI);
                  return {};
              }},
        Kolon{.baslik = QStringLiteral("Tutar"),
              .alan = QStringLiteral("odenecek"),
              .tip = QStringLiteral("para"),
              .genislik = 130,
              .para_alani = QStringLiteral("para"),
              .tl_alani = QStringLiteral("tl_tutar")},
    };
    tablo = new ortak::Tablo(kolonlar, this, [this](const Kayit& r) { return _menu(r); });
    // Whole rows only, never one cut at the bottom.
    ortak::tam_satirlar(tablo, 32);
    // A date column is at least as wide as a date in the table's font.
    const int tarih_gen = tablo->fontMetrics().horizontalAdvance(QStringLiteral("00.00.0000")) + 24;
    for (int i = 0; i < kolonlar.size(); ++i)
        if (kolonlar[i].tip == u"tarih")
            tablo->setColumnWidth(i, qMax(kolonlar[i].genislik, tarih_gen));
    connect(tablo, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
        if (!r) return;
        ortak::dene(this, [&] { ana->fatura_ac(r->tam(QStringLiteral("id"))); });
    });
    d->addWidget(tablo, 1);

    ozet = new QLabel;
    ozet->setObjectName(QStringLiteral("etiket"));
    ozet->setTextFormat(Qt::PlainText);
    d->addWidget(ozet);

    isci = new ortak::Isci(this);
    _arama_z = new QTimer(this);
    _arama_z->setInterval(0);
    connect(_arama_z, &QTimer::timeout, this, [this] {
        // About a millisecond or two of the window's time at once.
        if (faturalar::arama_hazirla(_tum, 2000)) _arama_z->stop();
    });
}

QString FaturalarSayfasi::_yon() const { return yon->secili().value_or(QStringLiteral("satis")); }

void FaturalarSayfasi::hideEvent(QHideEvent* e) {
    Sayfa::hideEvent(e);
    // Another page chosen (not the window minimised): a year's invoices are not kept
    // for a page nobody sees.
    if (e->spontaneous()) return;
    if (tablo->model()->rowCount() == 0) {
        _gosterilen.clear();
        return;
    }
    isci->birak();
    _arama_z->stop();
    if (const auto r = tablo->secili()) _birakilan_secim = r->deger(QStringLiteral("id"));
    faturalar::TumFaturalar eski = std::exchange(_tum, {});
    _bekleyen = {};
    tablo->yukle({});
    eskiyi_birak(std::move(eski));
    _gosterilen.clear();
    ozet->clear();
    _birakildi = true;
#ifdef __GLIBC__
    // What the rows took goes back to the system, not only to the allocator's free lists.
    malloc_trim(0);
#endif
}

void FaturalarSayfasi::showEvent(QShowEvent* e) {
    Sayfa::showEvent(e);
    if (!_birakildi) return;
    _birakildi = false;
    ortak::dene(this, [this] { yenile(); });
}

void FaturalarSayfasi::filtre(const QString& ad) {
    if (ad == u"satis" || ad == u"alis") yon->sec(ad);
}

ortak::MenuOgeleri FaturalarSayfasi::_menu(const Kayit& r) {
    const QString d = r.metin(QStringLiteral("durum"));
    ortak::MenuOgeleri m{
        {QStringLiteral("Aç"),
         [this](const Kayit& x) { ana->fatura_ac(x.tam(QStringLiteral("id"))); },
         QStringLiteral("fatura")},
        {QStringLiteral("PDF"), [this](const Kayit& x) { pdf(x.tam(QStringLiteral("id"))); },
         QStringLiteral("pdf")},
        {QStringLiteral("Yazdır"),
         [this](const Kayit& x) { pdf(x.tam(QStringLiteral("id")), true); },
         QStringLiteral("yazdir")},
    };
    // A return settles the other way round: a sales return is paid back to the customer,
    // a purchase return collected from the supplier; once settled, nothing is offered.
    if (faturalar::odeme_sunulur(ana->v(), r)) {
        const QString oy = faturalar::odeme_yonu(r);
        m << ortak::MenuOgesi(
            oy == u"tahsilat" ? QStringLiteral("Tahsilat al") : QStringLiteral("Ödeme yap"),
            [this, oy](const Kayit& x) {
                ana->yeni_odeme(oy, x.tam(QStringLiteral("cari_id")), x.tam(QStringLiteral("id")));
            },
            QStringLiteral("tahsilat"));
    }
    m << ortak::MenuOgesi(
             QStringLiteral("Kopyala"),
             [this](const Kayit& x) { ana->fatura_kopyala(x.tam(QStringLiteral("id"))); },
             QStringLiteral("kopya"))
      << ortak::AYRAC_SATIR
      << ortak::MenuOgesi(
             QStringLiteral("Cariyi aç"),
             [this](const Kayit& x) { ana->cari_ac(x.tam(QStringLiteral("cari_id"))); },
             QStringLiteral("cari"));
    if (d == u"kesildi")
        m << ortak::AYRAC_SATIR
          << ortak::MenuOgesi(
                 QStringLiteral("İptal et"), [this](const Kayit& x) { iptal(x); },
                 QStringLiteral("iptal"));
    else if (d == u"taslak")
        m << ortak::AYRAC_SATIR
          << ortak::MenuOgesi(
                 QStringLiteral("Taslağı sil"), [this](const Kayit& x) { sil(x); },
                 QStringLiteral("sil"));
    return m;
}

void FaturalarSayfasi::yenile() {
    const QString y = _yon();
    yeni_b->setText(y == u"satis" ? QStringLiteral("Yeni satış faturası")
                                  : QStringLiteral("Yeni alış faturası"));
    const auto [bas, bit] = donem->aralik();
    const QString d = durum->currentData().toString();
    // The period's invoices are read once and read again only when the file changed since
    // or a period they do not cover is asked for.
    const QVariant b = bas ? QVariant(*bas) : QVariant(), s = bit ? QVariant(*bit) : QVariant();
    const QString anahtar = _anahtar();
    if (!faturalar::guncel(_tum, ana->v(), b, s) && _oku(anahtar, b, s)) {
        _ilk_goster(anahtar, y, d, b, s);
        return;
    }
    // A busy list is filtered on a worker (its searched texts all made, so that it only
    // reads them); the rows shown stay until the new ones arrive, and only the newest
    // filters' arrive.
    const QString ara_metni = ara->text();
    if (_tum.satirlar.size() >= suz_esik && faturalar::arama_hazirla(_tum, 0)) {
        struct Suzulen {
            Kayitlar satirlar;
            faturalar::Ozet ozet;
        };
        _bekleyen = {};  // no read on its way
        isci->baslat(
            ana->v(),
            [t = _tum, y, ara_metni, b, s, d](veri::Veri&) {
                Suzulen r;
                r.satirlar = faturalar::suz(t, y, ara_metni, b, s, d, &r.ozet);
                return r;
            },
            [this, anahtar](const Suzulen& r) { _goster(anahtar, r.satirlar, r.ozet); },
            [this](const QString& m) { ortak::hata(this, m); });
        return;
    }
    isci->birak();
    faturalar::Ozet o;
    Kayitlar satirlar = faturalar::suz(_tum, y, ara_metni, b, s, d, &o);
    _goster(anahtar, satirlar, o);
}

QString FaturalarSayfasi::_anahtar() const {
    const auto [bas, bit] = donem->aralik();
    return _yon() + u'|' + (bas ? *bas : QString()) + u'|' + (bit ? *bit : QString()) + u'|' +
           durum->currentData().toString();
}

void FaturalarSayfasi::_goster(const QString& anahtar, const Kayitlar& satirlar,
                               const faturalar::Ozet& o) {
    _gosterilen = anahtar;
    _ozet = o;
    tablo->yukle(satirlar);
    if (!faturalar::arama_hazirla(_tum, 0)) _arama_z->start();
    // Back on the page: the invoice selected when it was left, if still listed.
    _yerlestir(std::exchange(_birakilan_secim, QVariant()));
    ozet->setText(faturalar::ozet_metni(o));
}

void FaturalarSayfasi::_yerlestir(const QVariant& secim) {
    if (!secim.isNull())
        for (int i = 0; i < tablo->proxy->rowCount(); ++i)
            if (const auto r = tablo->_satir(tablo->proxy->index(i, 0));
                r && r->deger(QStringLiteral("id")) == secim) {
                tablo->selectRow(i);
                tablo->scrollTo(tablo->proxy->index(i, 0));
                break;
            }
    // The fixed columns fit their content; the free-text description keeps its set width
    // unless the names need it.
    ortak::sabit_kolonlari_daralt(tablo);
    const QList<ortak::Kolon>& kolonlar = tablo->model_->kolonlar();
    for (int i = 0; i < kolonlar.size(); ++i)
        if (kolonlar[i].baslik == u"Açıklama") {
            tablo->setColumnWidth(i, kolonlar[i].genislik);
            ortak::ada_yer_ver(tablo, i);
        }
}

void FaturalarSayfasi::_ilk_goster(const QString& anahtar, const QString& y, const QString& d,
                                   const QVariant& b, const QVariant& s) {
    if (anahtar == _gosterilen || !ara->text().isEmpty() || tablo->proxy->sortColumn() >= 0)
        return;
    // A screenful of the tallest window, and some to scroll.
    const int n = std::max(100, tablo->viewport()->height() / 20 + 1);
    const std::optional<Kayitlar> ilk = faturalar::ilk_faturalar(ana->v(), y, d, b, s, n);
    if (!ilk) return;
    _gosterilen = anahtar;
    tablo->yukle(*ilk);
    // The invoice selected when the rows were let go, if it is among them (kept for the
    // whole list otherwise).
    _yerlestir(_birakilan_secim);
}

bool FaturalarSayfasi::_oku(const QString& anahtar, const QVariant& b, const QVariant& s) {
    veri::Veri& v = ana->v();
    // The same state of the file and a period covering this one already on its way.
    if (isci->bekliyor() && faturalar::guncel(_bekleyen, v, b, s)) return true;
    // Inside a transaction another connection would not see what it wrote yet. The
    // invoices are counted no further than the threshold.
    if (v.derinlik() > 0 ||
        v.deger(QStringLiteral("SELECT COUNT(*) FROM (SELECT 1 FROM fatura LIMIT ?)"), {isci_esik})
                .toLongLong() < isci_esik) {
        isci->birak();
        _tum = faturalar::tum_faturalar(v, b, s);
        return false;
    }
    // Read on a connection of its own; the rows shown stay until the new ones arrive.
    _bekleyen = faturalar::TumFaturalar{};
    _bekleyen.veri = &v;
    _bekleyen.degisim = yedek::degisim_sayaci(v);
    _bekleyen.bas = b.toString();
    _bekleyen.bit = s.toString();
    ozet->setText(QStringLiteral("Faturalar okunuyor…"));
    // The filters and the search as they are now are run there too: the window then only
    // shows the rows, unless they were changed meanwhile.
    struct Okunan {
        faturalar::TumFaturalar t;
        Kayitlar satirlar;
        faturalar::Ozet ozet;
    };
    const QString ara_metni = ara->text(), y = _yon(), d = durum->currentData().toString();
    isci->baslat(
        v,
        [b, s, y, d, ara_metni](veri::Veri& iv) {
            Okunan o;
            o.t = faturalar::tum_faturalar(iv, b, s);
            faturalar::arama_hazirla(o.t);
            o.satirlar = faturalar::suz(o.t, y, ara_metni, b, s, d, &o.ozet);
            return o;
        },
        [this, vp = &v, degisim = _bekleyen.degisim, anahtar, ara_metni](const Okunan& o) {
            if (&ana->v() != vp) return;  // the file was switched meanwhile
            // The rows held before go once none is shown.
            faturalar::TumFaturalar eski = std::exchange(_tum, o.t);
            _tum.veri = vp;
            _tum.degisim = degisim;
            if (_anahtar() == anahtar && ara->text() == ara_metni &&
                faturalar::guncel(_tum, *vp, _tum.bas, _tum.bit))
                _goster(anahtar, o.satirlar, o.ozet);
            else
                yenile();
            eskiyi_birak(std::move(eski));
        },
        [this](const QString& m) {
            ozet->setText(faturalar::ozet_metni(_ozet));
            ortak::hata(this, QStringLiteral("Faturalar okunamadı: ") + m);
        });
    return true;
}

void FaturalarSayfasi::eskiyi_birak(faturalar::TumFaturalar eski) {
    // A busy year's rows take a good part of a frame to free: that is done on a thread of
    // its own (only the counts of rows still shown go down here).
    if (eski.satirlar.size() < 20000) return;
    std::thread([e = std::move(eski)]() mutable { e = {}; }).detach();
}
