// The collections page and the cheque and note moves.
#include "arayuz/tahsilat/tahsilat_sayfasi.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "arayuz/ana/ana.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/isci.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/odeme.h"
#include "cekirdek/rapor.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace O = odeme;
namespace T = tema;
using ortak::Kolon;

namespace {

// The fixed columns take what their texts need, a description no more than its own width:
// the account's name gets the rest.
void _kolonlari_sigdir(ortak::Tablo* t) {
    // The shrink has to come first, because the loop compares the widths it leaves behind. A
    // description column stretched to 300 by a long text goes back to its own 120. A table without
    // a column of that heading, such as the one for cheques and notes, leaves the loop unchanged.
    ortak::sabit_kolonlari_daralt(t);
    const QList<ortak::Kolon>& k = t->model_->kolonlar();
    for (int i = 0; i < k.size(); ++i)
        if (k[i].baslik == u"Açıklama" && t->columnWidth(i) > k[i].genislik)
            t->setColumnWidth(i, k[i].genislik);
}

// Value of a row's `yon` that marks money coming in. The code below compares against this one
// value and treats a row with any other direction as a payment.
const QString TAHSILAT = QStringLiteral("tahsilat");

// A paper is open while a received one is still held ("portfoy") or a given one is still unpaid
// ("verildi"). The overdue colour and the "acik" filter of yenile() both rely on this test, so a
// new open state has to be added here.
bool acik_durum(const QString& d) { return d == u"portfoy" || d == u"verildi"; }

// The amount in the row's currency; an export adds its lira worth beside it.
Kolon tutar_kolonu() {
    return Kolon{.baslik = QStringLiteral("Tutar"),
                 .alan = "tutar",
                 .tip = QStringLiteral("para"),
                 .genislik = 120,
                 .para_alani = QStringLiteral("para"),
                 .tl_alani = QStringLiteral("tl_tutar")};
}

// `alan` is either the name of a row field or a function that builds the text from the row. Only
// the "Cari" column is `esnek`; the others carry a fixed width.
QList<Kolon> kayit_kolonlari() {
    return {
        Kolon{.baslik = QStringLiteral("Tarih"),
              .alan = "tarih",
              .tip = QStringLiteral("tarih"),
              .genislik = 100},
        Kolon{.baslik = QStringLiteral("No"), .alan = "no", .genislik = 130},
        Kolon{.baslik = QStringLiteral("Tür"),
              .alan =
                  [](const Kayit& r) {
                      return r.metin(QStringLiteral("yon")) == TAHSILAT ? QStringLiteral("Tahsilat")
                                                                        : QStringLiteral("Ödeme");
                  },
              .genislik = 80,
              .renk =
                  [](const Kayit& r) {
                      return QVariant(QString::fromLatin1(
                          r.metin(QStringLiteral("yon")) == TAHSILAT ? T::YESIL : T::TURUNCU));
                  }},
        Kolon{.baslik = QStringLiteral("Cari"), .alan = "unvan", .esnek = true},
        Kolon{.baslik = QStringLiteral("Şekil"),
              .alan =
                  [](const Kayit& r) {
                      return O::etiket(O::SEKILLER, r.metin(QStringLiteral("sekil")));
                  },
              .genislik = 124},  // "Havale / EFT" whole
        Kolon{.baslik = QStringLiteral("Hesap / evrak"),
              .alan =
                  [](const Kayit& r) {
                      // A named account wins over paper details. Without an account, a row with no
                      // due date is not treated as a paper and the cell stays empty. Otherwise
                      // number and state are joined, with "-" for a missing number: "No 1234567 ·
                      // Portföyde" or "No - · Portföyde".
                      const QString h = r.metin(QStringLiteral("hesap_ad"));
                      if (!h.isEmpty()) return h;
                      if (r.metin(QStringLiteral("evrak_vade")).isEmpty()) return QString();
                      QString no = r.metin(QStringLiteral("evrak_no"));
                      if (no.isEmpty()) no = QStringLiteral("-");
                      // The state is looked up with anahtar_mi() before its label is asked for, so
                      // a key that is not in the list leaves the text after the dot empty.
                      const QString d = r.metin(QStringLiteral("evrak_durum"));
                      return QStringLiteral("No ") + no + QStringLiteral(" · ") +
                             (O::anahtar_mi(O::EVRAK_DURUM, d) ? O::etiket(O::EVRAK_DURUM, d)
                                                               : QString());
                  },
              .genislik = 180},  // "No 1234567 · Portföyde" whole
        // Narrow enough that the account's title keeps its width at 1366 px.
        Kolon{.baslik = QStringLiteral("Açıklama"), .alan = "aciklama", .genislik = 120},
        tutar_kolonu(),
    };
}

QList<Kolon> evrak_kolonlari() {
    return {
        Kolon{.baslik = QStringLiteral("Vade"),
              .alan = "evrak_vade",
              .tip = QStringLiteral("tarih"),
              .genislik = 100,
              .renk =
                  [](const Kayit& r) {
                      // The dates are compared as text, which gives calendar order for ISO dates:
                      // "2024-03-09" sorts before "2024-03-10". The comparison is strict, so a
                      // paper due today is not yet overdue, and one that is settled or returned is
                      // not coloured however old it is.
                      const bool gecti = r.metin(QStringLiteral("evrak_vade")) < veri::bugun() &&
                                         acik_durum(r.metin(QStringLiteral("evrak_durum")));
                      return gecti ? QVariant(QString::fromLatin1(T::KIRMIZI)) : QVariant();
                  }},
        Kolon{.baslik = QStringLiteral("Tür"),
              .alan =
                  [](const Kayit& r) {
                      return (r.metin(QStringLiteral("yon")) == TAHSILAT
                                  ? QStringLiteral("Alınan ")
                                  : QStringLiteral("Verilen ")) +
                             (r.metin(QStringLiteral("sekil")) == u"cek" ? QStringLiteral("çek")
                                                                         : QStringLiteral("senet"));
                  },
              .genislik = 100},
        Kolon{.baslik = QStringLiteral("Evrak no"), .alan = "evrak_no", .genislik = 110},
        Kolon{.baslik = QStringLiteral("Banka / şube"), .alan = "evrak_banka", .genislik = 150},
        Kolon{.baslik = QStringLiteral("Cari"), .alan = "unvan", .esnek = true},
        Kolon{.baslik = QStringLiteral("Keşideci"), .alan = "evrak_borclu", .genislik = 140},
        Kolon{.baslik = QStringLiteral("Durum"),
              .alan =
                  [](const Kayit& r) {
                      return O::etiket(O::EVRAK_DURUM, r.metin(QStringLiteral("evrak_durum")));
                  },
              .genislik = 120},
        tutar_kolonu(),
    };
}

// Lira totals of the collections and of the payments among `rows`.
std::pair<para::Toplam, para::Toplam> toplamlar(const Kayitlar& satirlar) {
    // Sums `tl_tutar` rather than the amount in the row's own currency, so rows in different
    // currencies can be added up. Collections of 500 and 300 with a payment of 200 give {800,
    // 200}; an empty list gives two zero totals.
    para::Toplam al, ve;
    for (const Kayit& r : satirlar)
        (r.metin(QStringLiteral("yon")) == TAHSILAT ? al : ve) += r.tam(QStringLiteral("tl_tutar"));
    return {al, ve};
}

}  // namespace

// ---- Page --------------------------------------------------------------------------------

TahsilatSayfasi::TahsilatSayfasi(AnaPencere* ana_) : Sayfa(ana_) {
    setObjectName(QStringLiteral("sayfa"));
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(24, 16, 24, 16);
    l->setSpacing(12);

    // Wraps where the window is too narrow for the views and the buttons in one row.
    auto* ust = new ortak::AkisDuzeni;
    // The keys decide what yenile() shows: "evrak" switches to the table of cheques and notes,
    // while the others are handed to the core as the direction, the empty one for "Tümü".
    gor = new ortak::Segment({{QString(), QStringLiteral("Tümü")},
                              {QStringLiteral("tahsilat"), QStringLiteral("Tahsilatlar")},
                              {QStringLiteral("odeme"), QStringLiteral("Ödemeler")},
                              {QStringLiteral("evrak"), QStringLiteral("Çek / senet")}});
    connect(gor, &ortak::Segment::secildi, this, ortak::korumali(this, [this] { yenile(); }));
    ust->addWidget(gor);
    ust->saga_yasla();
    // The filters take a row of their own: with the buttons in one row the window's
    // default width would clip them.
    auto* suzgec = new QHBoxLayout;
    ara = new ortak::AramaKutusu(QStringLiteral("Cari, makbuz no, evrak no…"));
    connect(ara, &ortak::AramaKutusu::arandi, this, ortak::korumali(this, [this] { yenile(); }));
    suzgec->addWidget(ara, 1);
    donem = new ortak::DonemSecici(QStringLiteral("bu_yil"),
                                   [this] { ortak::dene(this, [this] { yenile(); }); });
    suzgec->addWidget(donem);
    sekil = new QComboBox;
    // This entry has no data, so currentData() reads as an empty text and yenile() passes an empty
    // kind. The box is filled before its signal is connected: the first item moves the index from
    // -1 to 0, which would otherwise call yenile() before the tables below exist.
    sekil->addItem(QStringLiteral("Tüm şekiller"));
    for (const auto& [k, e] : O::SEKILLER) sekil->addItem(e, k);
    connect(sekil, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { yenile(); }));
    suzgec->addWidget(sekil);
    evrak_durum = new QComboBox;
    // "acik" stands for two states at once and is resolved in yenile(). "Tümü" below has no data
    // and therefore reads as an empty state; the entries after it carry the key of a single state.
    evrak_durum->addItem(QStringLiteral("Portföydekiler / ödenmeyenler"), QStringLiteral("acik"));
    evrak_durum->addItem(QStringLiteral("Tümü"));
    for (const auto& [k, e] : O::EVRAK_DURUM) evrak_durum->addItem(e, k);
    connect(evrak_durum, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { yenile(); }));
    suzgec->addWidget(evrak_durum);
    suzgec->addStretch(1);
    menu_b = ortak::menu_dugmesi(
        QString(),
        {ortak::Secenek(
            QStringLiteral("Listeyi Excel'e aktar"),
            [this] {
                // The cast holds because the stack is given just the two tables, both of type
                // ortak::Tablo. Taking the current one makes the export follow the view on screen.
                auto* t = static_cast<ortak::Tablo*>(yigin->currentWidget());
                // The footer as the last row: its text, and for the records the net in lira.
                Kayit alt{{t == tablo ? "Tarih" : "Vade", QStringLiteral("TOPLAM")},
                          {"Cari", ozet->text()}};
                // The net is worked out from the rows loaded into the table, so it matches the
                // exported list when a search has narrowed it. Papers get the footer text without
                // a net figure.
                if (t == tablo) {
                    const auto [al, ve] = toplamlar(t->satirlar());
                    alt["Tutar (TL)"] = QVariant::fromValue(para::tutar(al - ve));
                }
                ortak::excel_aktar(this, *t, QStringLiteral("Tahsilat ve ödemeler"), ana->v(), {},
                                   alt);
            },
            QStringLiteral("excel"))},
        QStringLiteral("menu"));
    ust->addWidget(menu_b);
    odeme_b = ortak::dugme(QStringLiteral("Ödeme yap"), QStringLiteral("arti"), {}, {},
                           QStringLiteral("F4"));
    connect(odeme_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { ana->yeni_odeme(QStringLiteral("odeme")); }));
    ust->addWidget(odeme_b);
    tahsilat_b = ortak::dugme(QStringLiteral("Tahsilat al"), QStringLiteral("arti"),
                              QStringLiteral("birincil"), {}, QStringLiteral("F3"));
    connect(tahsilat_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { ana->yeni_odeme(QStringLiteral("tahsilat")); }));
    ust->addWidget(tahsilat_b);
    l->addLayout(ust);
    l->addLayout(suzgec);

    yigin = new QStackedWidget;
    tablo =
        new ortak::Tablo(kayit_kolonlari(), nullptr, [this](const Kayit& r) { return _menu(r); });
    evrak = new ortak::Tablo(evrak_kolonlari(), nullptr,
                             [this](const Kayit& r) { return _evrak_menu(r); });
    // Both tables carry the payment record's `id` in their rows, so a double click opens the same
    // form from either view. A double click that brings no row does nothing.
    for (ortak::Tablo* t : {tablo, evrak}) {
        connect(t, &ortak::Tablo::cift_tik, this, [this](const std::optional<Kayit>& r) {
            if (r) ortak::dene(this, [&] { ana->odeme_ac(r->tam(QStringLiteral("id"))); });
        });
        yigin->addWidget(t);
    }
    l->addWidget(yigin, 1);
    ozet = new QLabel;
    ozet->setObjectName(QStringLiteral("etiket"));
    ozet->setTextFormat(Qt::PlainText);
    l->addWidget(ozet);
    isci = new ortak::Isci(this);
}

// Selects a view from outside the page. A name other than these three is ignored and the current
// view stays, so "Tümü" cannot be chosen through here.
void TahsilatSayfasi::filtre(const QString& ad) {
    if (ad == u"tahsilat" || ad == u"odeme" || ad == u"evrak") gor->sec(ad);
}

// Redraws the page from the current filters. Cheques and notes are read from the core on each
// call. Records are kept in `okunan_` and read again only when needed, so typing in the search box
// filters rows already in memory. A read on the worker ends this call early; its answer calls
// yenile() again to do the drawing.
void TahsilatSayfasi::yenile() {
    const QString g = gor->secili().value_or(QString());
    const bool evrak_gorunumu = g == u"evrak";
    yigin->setCurrentWidget(evrak_gorunumu ? static_cast<QWidget*>(evrak) : tablo);
    // The hidden filters keep their values, so returning to a view brings back its earlier
    // selection. The search box serves both views.
    sekil->setVisible(!evrak_gorunumu);
    donem->setVisible(!evrak_gorunumu);
    evrak_durum->setVisible(evrak_gorunumu);
    veri::Veri& v = ana->v();

    if (evrak_gorunumu) {
        // The core call takes one state, while "acik" covers both "portfoy" and "verildi". All
        // states are therefore read for it, and the loop drops the rows that are not open.
        const QString d = evrak_durum->currentData().toString();
        Kayitlar satirlar = O::evraklar(v, d == u"acik" ? QString() : d);
        Kayitlar kalan;
        const QString s = ara->text().trimmed();
        // The search text and the row text must go through the same tr_kucuk(), or differences in
        // case would hide matches.
        const QString f = veri::tr_kucuk(s);
        for (const Kayit& r : satirlar) {
            if (d == u"acik" && !acik_durum(r.metin(QStringLiteral("evrak_durum")))) continue;
            if (!s.isEmpty()) {
                // The four fields are joined with spaces and searched as one text. A search may
                // therefore run across a border: a title ending in "yapı" followed by paper number
                // "123" is found by "yapı 123".
                const QString metin = veri::tr_kucuk(QStringList{
                    r.metin(QStringLiteral("unvan")), r.metin(QStringLiteral("evrak_no")),
                    r.metin(QStringLiteral("evrak_banka")), r.metin(QStringLiteral("evrak_borclu"))}
                                                         .join(u' '));
                if (!metin.contains(f)) continue;
            }
            kalan << r;
        }
        evrak->yukle(kalan);
        _kolonlari_sigdir(evrak);
        const auto [al, ve] = toplamlar(kalan);
        ozet->setText(QString::number(kalan.size()) + QStringLiteral(" evrak  ·  alınan ") +
                      ortak::para_tr(al) + QStringLiteral("  ·  verilen ") + ortak::para_tr(ve));
        // A record read still running on the worker is not stopped here. When it arrives it fills
        // `okunan_` and calls yenile(), which draws whichever view is selected by then.
        return;
    }

    // An open end of the period has no value and becomes an empty text in the key below.
    const auto [bas, bit] = donem->aralik();
    // Read again when a filter other than the search changed, or the file (this connection's
    // writes, another's, another file).
    const QStringList anahtar{g, bas.value_or(QString()), bit.value_or(QString()),
                              sekil->currentData().toString()};
    // The file's state is taken before the rows are read and stored with them. A write that lands
    // during the read makes the stored state older than the next one taken, so the rows are read
    // again instead of passing for current. Without a state nothing can be compared, and each call
    // reads anew.
    const std::optional<rapor::Durum> durum = rapor::durum(v);
    if (!okunan_ || !durum || okunan_->durum != durum || okunan_->anahtar != anahtar) {
        // May run on a worker thread: it captures copies of the filters, not the page or its
        // widgets, and uses the `iv` it is handed instead of the page's own connection.
        const auto oku = [g, anahtar](veri::Veri& iv) {
            auto o = std::make_shared<Okunan>();
            o->anahtar = anahtar;
            // The positions follow the order in which `anahtar` was built: 1 is the start date, 2
            // the end date, 3 the kind. Reordering that list would silently change the filters
            // here.
            o->satirlar = O::liste(iv, g, {}, anahtar[1], anahtar[2], 0, anahtar[3]);
            o->metinler.reserve(size_t(o->satirlar.size()));
            // One search text per row in the same order: the search below pairs `metinler[i]` with
            // `satirlar[i]`, so neither list may be sorted or trimmed alone.
            for (const Kayit& r : o->satirlar) o->metinler.push_back(O::arama_metinleri(r));
            return o;
        };
        // Inside a transaction another connection would not see what it wrote yet.
        if (!durum || v.derinlik() > 0 || !ortak::Isci::agir(v)) {
            // The direct read replaces any request still on its way, so the worker and the note of
            // what it was asked for are cleared together before the new rows are stored.
            isci->birak();
            bekleyen_.reset();
            okunan_ = std::move(*oku(v));
            okunan_->durum = durum;
        } else {
            // The rows shown stay until the new ones arrive.
            if (isci->bekliyor() && bekleyen_ && bekleyen_->first == anahtar &&
                bekleyen_->second == *durum)
                return;
            // Remembers what was asked for. Another yenile() with the same filters and the same
            // file state returns above without starting the read again, while a changed filter or
            // a write goes on to start a new one. `durum` has a value here, since the other branch
            // takes the case without one.
            bekleyen_.emplace(anahtar, *durum);
            ozet->setText(QStringLiteral("Kayıtlar okunuyor…"));
            isci->baslat(
                v, oku,
                [this, vp = &v, durum](const std::shared_ptr<Okunan>& o) {
                    // Cleared before anything else, so that the yenile() below does not take this
                    // finished request for one still pending.
                    bekleyen_.reset();
                    if (&ana->v() != vp) return;  // the file was switched meanwhile
                    okunan_ = std::move(*o);
                    // This is the state captured when the read was started, not the present one.
                    // If filters and file are unchanged, the yenile() that follows finds matching
                    // rows and draws them; if either changed meanwhile, it sees the difference and
                    // reads once more.
                    okunan_->durum = durum;
                    ortak::dene(this, [this] { yenile(); });
                },
                [this](const QString& m) {
                    // With the request forgotten, the next yenile() can try again. `okunan_` and
                    // the table keep their earlier rows; the footer is cleared because it would go
                    // on saying that records are being read.
                    bekleyen_.reset();
                    ozet->clear();
                    ortak::hata(this, QStringLiteral("Kayıtlar okunamadı: ") + m);
                });
            return;
        }
    }
    // From here on `okunan_` holds rows for the current filters, and only the search is left to
    // apply. The text is folded once, and the row texts were prepared with the read, so a
    // keystroke costs no database access.
    const QString aranan = ara->text();
    Kayitlar satirlar;
    if (aranan.isEmpty()) {
        satirlar = okunan_->satirlar;
    } else {
        const QString katli = O::arama_katla(aranan);
        for (qsizetype i = 0; i < okunan_->satirlar.size(); ++i)
            if (O::aranan(okunan_->metinler[size_t(i)], katli)) satirlar << okunan_->satirlar[i];
    }
    tablo->yukle(satirlar);
    _kolonlari_sigdir(tablo);
    // Totals come from the rows left after the search, so the footer agrees with the table. With
    // 800 collected and 200 paid the net is 600; it turns negative when payments are larger.
    const auto [al, ve] = toplamlar(satirlar);
    ozet->setText(QString::number(satirlar.size()) + QStringLiteral(" kayıt  ·  tahsilat ") +
                  ortak::para_tr(al) + QStringLiteral("  ·  ödeme ") + ortak::para_tr(ve) +
                  QStringLiteral("  ·  net ") + ortak::para_tr(al - ve));
}

// ---- Record menu -----------------------------------------------------------------------------

ortak::MenuOgeleri TahsilatSayfasi::_menu(const Kayit&) {
    // The entries are the same for every record, so the row is not needed to build them; each
    // action receives its row when it is chosen.
    return {
        {QStringLiteral("Aç / düzenle"),
         [this](const Kayit& r) { ana->odeme_ac(r.tam(QStringLiteral("id"))); },
         QStringLiteral("duzenle")},
        {QStringLiteral("Makbuz PDF"), [this](const Kayit& r) { makbuz(r); },
         QStringLiteral("pdf")},
        {QStringLiteral("Cariyi aç"),
         [this](const Kayit& r) { ana->cari_ac(r.tam(QStringLiteral("cari_id"))); },
         QStringLiteral("cari")},
        ortak::AYRAC_SATIR,
        {QStringLiteral("İptal et"), [this](const Kayit& r) { iptal(r); }, QStringLiteral("iptal")},
    };
}

void TahsilatSayfasi::makbuz(const Kayit& r) {
    tahsilat::makbuz_yaz(this, ana->v(), r.tam(QStringLiteral("id")));
}

void TahsilatSayfasi::iptal(const Kayit& r) {
    if (!ortak::sor(this,
                    deger::ayrik(r.metin(QStringLiteral("no"))) +
                        QStringLiteral(" kaydı iptal edilsin mi? Cari ve kasa / banka hareketi "
                                       "geri alınır."),
                    {.evet = QStringLiteral("İptal et"), .tehlikeli = true}))
        return;
    // A refusal by the core is shown and ends the call, so the main window is told of a change
    // only after the cancellation went through.
    try {
        O::iptal(ana->v(), r.tam(QStringLiteral("id")));
    } catch (const std::exception& e) {
        ortak::hata(this, ortak::hata_metni(e));
        return;
    }
    ana->degisti();
}

// ---- Cheques and notes -------------------------------------------------------------------------

ortak::MenuOgeleri TahsilatSayfasi::_evrak_menu(const Kayit& r) {
    // Offers the moves that fit the paper's direction and state. A received paper in the portfolio
    // can be collected, endorsed, bounced or returned; from any other state it can only go back to
    // the portfolio. A given paper moves from "verildi" to paid or returned.
    const bool alinan = r.metin(QStringLiteral("yon")) == TAHSILAT;
    const QString d = r.metin(QStringLiteral("evrak_durum"));
    ortak::MenuOgeleri m;
    // `m` is captured by reference because this helper runs only while the menu is being built.
    // The inner action runs later, when the entry is chosen, so it holds its own copy of `yeni`.
    const auto git = [this, &m](const QString& etiket, const QString& yeni, const QString& ikon) {
        m << ortak::MenuOgesi(
            etiket, [this, yeni](const Kayit& x) { evrak_durum_yap(x, yeni); }, ikon);
    };
    if (alinan) {
        if (d == u"portfoy") {
            git(QStringLiteral("Tahsil edildi"), QStringLiteral("tahsil"), QStringLiteral("tamam"));
            git(QStringLiteral("Ciro et (tedarikçiye ver)…"), QStringLiteral("ciro"),
                QStringLiteral("cari"));
            git(QStringLiteral("Karşılıksız / protesto"), QStringLiteral("karsiliksiz"),
                QStringLiteral("uyari"));
            git(QStringLiteral("Müşteriye iade"), QStringLiteral("iade"), QStringLiteral("geri"));
        } else {
            git(QStringLiteral("Portföye geri al"), QStringLiteral("portfoy"),
                QStringLiteral("geri"));
        }
    } else if (d == u"verildi") {
        git(QStringLiteral("Ödendi (hesaptan çıktı)"), QStringLiteral("odendi"),
            QStringLiteral("tamam"));
        git(QStringLiteral("İade alındı"), QStringLiteral("iade"), QStringLiteral("geri"));
    } else if (!r.metin(QStringLiteral("aciklama")).contains(QStringLiteral("ciro:"))) {
        // Reached for a given paper that is no longer "verildi". One whose description contains
        // "ciro:" gets no way back here and is left with the two entries below.
        git(QStringLiteral("Ödenmedi olarak geri al"), QStringLiteral("verildi"),
            QStringLiteral("geri"));
    }
    m << ortak::AYRAC_SATIR;
    m << ortak::MenuOgesi(
        QStringLiteral("Kaydı aç"),
        [this](const Kayit& x) { ana->odeme_ac(x.tam(QStringLiteral("id"))); },
        QStringLiteral("duzenle"));
    m << ortak::MenuOgesi(
        QStringLiteral("Cariyi aç"),
        [this](const Kayit& x) { ana->cari_ac(x.tam(QStringLiteral("cari_id"))); },
        QStringLiteral("cari"));
    return m;
}

// Asks what the new state needs, then hands the move to the core. Collected, paid and endorsed go
// through the dialog; bounced and returned need a confirmation; "portfoy" and "verildi", which
// undo a move, are carried out without a question.
void TahsilatSayfasi::evrak_durum_yap(const Kayit& r, const QString& yeni) {
    veri::Veri& v = ana->v();
    // Both stay empty unless the dialog supplies them, and the date stays today's for the states
    // that do not ask for one.
    QVariant hesap_id, ciro;
    QString tarih = veri::bugun();
    if (yeni == u"tahsil" || yeni == u"odendi" || yeni == u"ciro") {
        EvrakIslem d(v, yeni, this, r.metin(QStringLiteral("para")));
        if (ortak::pencere_ac(d) != QDialog::Accepted) return;
        // The account box has no entries when endorsing, or when no account takes the paper's
        // currency; `hesap_id` then stays empty.
        if (d.hesap->count()) hesap_id = d.hesap->currentData();
        if (d.cari) {
            const auto c = d.cari->cari_id();
            if (c) ciro = qlonglong(*c);
        }
        tarih = d.tarih->iso();
    } else if (yeni == u"karsiliksiz" || yeni == u"iade") {
        if (!ortak::sor(this,
                        QStringLiteral("Evrak tutarı cari hesaba geri yansıtılacak. Devam "
                                       "edilsin mi?"),
                        {.evet = QStringLiteral("Devam")}))
            return;
    }
    try {
        // The core call is wrapped so that it can be run directly or handed to yil_disi_kaydet()
        // along with the date. If that returns false, the method ends without announcing a change.
        const auto isle = [&] {
            O::evrak_durum(v, r.tam(QStringLiteral("id")), yeni, hesap_id, tarih, ciro);
        };
        // A state that books a row (today's when no date is asked) follows the working
        // year; going back to the portfolio only takes rows away.
        const bool yazar = yeni == u"tahsil" || yeni == u"odendi" || yeni == u"ciro" ||
                           yeni == u"karsiliksiz" || yeni == u"iade";
        if (!yazar)
            isle();
        else if (!ortak::yil_disi_kaydet(this, v, tarih, QStringLiteral("İşlem"), nullptr, isle))
            return;
    } catch (const std::exception& e) {
        ortak::hata(this, ortak::hata_metni(e));
        return;
    }
    ana->degisti();
}

// ---- State dialog ----------------------------------------------------------------------------

EvrakIslem::EvrakIslem(veri::Veri& v_, const QString& yeni, QWidget* ust, const QString& para)
    : QDialog(ust), v(v_) {
    // Collects the date and, depending on the new state, an account or a supplier. It writes
    // nothing itself: evrak_durum_yap() reads the widgets after the dialog is accepted.
    setWindowTitle(O::etiket(O::EVRAK_DURUM, yeni));
    setMinimumWidth(440);
    auto* l = new QVBoxLayout(this);
    l->setContentsMargins(20, 18, 20, 16);
    l->setSpacing(10);
    tarih = new ortak::TarihGiris;
    l->addWidget(ortak::alan(QStringLiteral("Tarih"), tarih));
    // Created for every state, so the caller can ask for its count without checking the pointer.
    hesap = new QComboBox;
    if (yeni == u"tahsil" || yeni == u"odendi") {
        for (const Kayit& h : O::hesaplar(v)) {
            // Only the accounts the core books this paper's currency on.
            if (!O::hesaba_islenir(h.metin(QStringLiteral("para")), para)) continue;
            const QString tur = h.metin(QStringLiteral("tur"));
            // The text is for display; the account's id travels as the item's data, which the
            // caller reads through currentData().
            hesap->addItem(
                deger::ayrik(h.metin(QStringLiteral("ad"))) + QStringLiteral("  ·  ") +
                    (O::anahtar_mi(O::HESAP_TURLERI, tur) ? O::etiket(O::HESAP_TURLERI, tur)
                                                          : QString()),
                h[QStringLiteral("id")]);
        }
        l->addWidget(ortak::alan(
            yeni == u"tahsil" ? QStringLiteral("Hangi hesaba?") : QStringLiteral("Hangi hesaptan?"),
            hesap));
    } else {
        // The box is not placed in the layout here, so it is given the dialog as its parent
        // explicitly and is deleted along with it.
        hesap->hide();
        hesap->setParent(this);
    }
    if (yeni == u"ciro") {
        // The picker is created for endorsing alone. _tamam() and evrak_durum_yap() test the
        // pointer to know whether a supplier was asked for.
        cari = new ortak::CariSecici(v);
        l->addWidget(ortak::alan(QStringLiteral("Kime ciro edildi? (tedarikçi)"), cari));
    }
    // Return confirms (the default button), not "Vazgeç".
    const ortak::OnaySatiri dl = ortak::onay_satiri(this, QStringLiteral("Tamam"));
    vazgec_b = dl.vazgec;
    tamam_b = dl.tamam;
    connect(tamam_b, &QPushButton::clicked, this, ortak::korumali(this, [this] { _tamam(); }));
    l->addLayout(dl.satir);
}

// Lets the dialog close only with usable input. Either failed check returns before accept(), so
// the dialog stays open with what was entered, and an accepted endorsement has a supplier chosen.
void EvrakIslem::_tamam() {
    if (!ortak::girdiler_gecerli(this, {tarih})) return;
    if (cari && !cari->cari_id()) {
        ortak::hata(this, QStringLiteral("Cari seçin."));
        return;
    }
    accept();
}
