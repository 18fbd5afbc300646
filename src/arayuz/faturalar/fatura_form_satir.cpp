// Invoice form, line grid and totals: building and reading the rows, keyboard movement
// between the editors, product completion, and the live recalculation through the core.
#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QCompleter>
#include <QFrame>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

#include "arayuz/faturalar/fatura_form.h"
#include "arayuz/ortak/girdi.h"
#include "arayuz/ortak/temel.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/ondalik.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace F = fatura;
namespace T = tema;

namespace {

// Marks the quantity field a completion pick has just put the focus in.
constexpr char SECIMDEN[] = "secimden";

// A value the program writes into an input keeps its exact decimal while the input
// shows the text written then: a price or a discount with more places than the input
// shows is neither cut by the totals nor by saving. The user's own figure replaces it.
void _tam_yaz(ortak::ParaGiris* g, const Ondalik& d) {
    g->setDeger(d);
    g->setProperty("tam", d.sabit());
    g->setProperty("tam_yazi", g->text());
}

// A value the program stored on `o` (a dynamic property), none when it stored none. Only
// the names `o` carries are looked up: a missing one costs no search through the
// properties of its class, which QObject::property makes first.
QVariant _ek(const QObject* o, const char* ad) {
    return o->dynamicPropertyNames().contains(ad) ? o->property(ad) : QVariant();
}

QString _tam_oku(const ortak::ParaGiris* g) {
    const QVariant t = _ek(g, "tam");
    if (t.isValid() && g->property("tam_yazi").toString() == g->text()) return t.toString();
    return g->deger().sabit();
}

// Quantity, price and discount texts of a row: a discount stored as an amount holds
// while they are the ones loaded.
QString _iz(const ortak::ParaGiris* miktar, const ortak::ParaGiris* fiyat,
            const ortak::ParaGiris* isk) {
    return miktar->text() + QChar(0x1F) + fiyat->text() + QChar(0x1F) + isk->text();
}

// A picked product's own price and currency, and the name it was picked by, on its row's
// price field; the text the program wrote there from them and the note saying how.
constexpr char KAYNAK_FIYAT[] = "kaynak_fiyat";
constexpr char KAYNAK_PARA[] = "kaynak_para";
constexpr char KAYNAK_AD[] = "kaynak_ad";
constexpr char CEVRIM_YAZI[] = "cevrim_yazi";
constexpr char CEVRIM_NOTU[] = "cevrim_notu";
constexpr char CEVRIM_ISARETI[] = "cevrim_isareti";
constexpr char YER_TUTUCU[] = "yer_tutucu";  // the field's own placeholder meanwhile
constexpr char KUR_GIRIN[] = "Kur girin";

// Marks a price field as converted (`bekliyor`: waiting for a rate) with `notu` as the
// mark's tooltip; the empty note takes the mark away.
void _cevrim_isareti(ortak::ParaGiris* g, const QString& notu, bool bekliyor) {
    auto* a = g->findChild<QAction*>(CEVRIM_ISARETI, Qt::FindDirectChildrenOnly);
    if (notu.isEmpty()) {
        if (a) a->setVisible(false);
        if (g->toolTip() == g->property(CEVRIM_NOTU).toString()) g->setToolTip(QString());
        if (g->placeholderText() == QLatin1String(KUR_GIRIN))
            g->setPlaceholderText(g->property(YER_TUTUCU).toString());
        return;
    }
    if (!a) {
        a = new QAction(g);
        a->setObjectName(CEVRIM_ISARETI);
        g->addAction(a, QLineEdit::LeadingPosition);
    }
    a->setIcon(T::ikon(bekliyor ? QStringLiteral("uyari") : QStringLiteral("bilgi"),
                       bekliyor ? T::TURUNCU : T::VURGU, 14));
    a->setToolTip(notu);
    a->setVisible(true);
    g->setToolTip(notu);
    const bool yazili = g->placeholderText() == QLatin1String(KUR_GIRIN);
    if (bekliyor && !yazili) {
        g->setProperty(YER_TUTUCU, g->placeholderText());
        g->setPlaceholderText(QString::fromLatin1(KUR_GIRIN));
    } else if (!bekliyor && yazili) {
        g->setPlaceholderText(g->property(YER_TUTUCU).toString());
    }
}

QVariant _bos_degil(const QVariant& d) {
    if (d.isNull() || !d.isValid()) return {};
    if (d.typeId() == QMetaType::QString && d.toString().isEmpty()) return {};
    return d;
}

}  // namespace

QWidget* FaturaForm::Satir::durak(int i) const {
    switch (i) {
        case 0:
            return ad;
        case 1:
            return miktar;
        case 2:
            return birim;
        case 3:
            return fiyat;
        case 4:
            return isk;
        case 5:
            return kdv;
        default:
            return nullptr;
    }
}

// ---- Rows -------------------------------------------------------------------------------

namespace {

// A row whose editors are made when it comes into view keeps, meanwhile, its stored line
// and the record its editors will give in an item under the name cell.
constexpr int BEKLEYEN = Qt::UserRole;
constexpr int BEKLEYEN_KAYIT = Qt::UserRole + 1;

void birim_hazirla(QComboBox* birim) {
    birim->setEditable(true);
    birim->setInsertPolicy(QComboBox::NoInsert);
    birim->addItems(F::BIRIMLER);
}

void kdv_hazirla(QComboBox* kdv) { ortak::kdv_kutusu(kdv); }

}  // namespace

int FaturaForm::_satir_ekle(const Kayit& s, bool odak) {
    const int r = tablo->rowCount();
    tablo->insertRow(r);
    const Satir x = _satir_kur(r, s);
    if (odak) x.ad->setFocus(Qt::OtherFocusReason);
    return r;
}

void FaturaForm::_satirlari_bekle(const Kayitlar& ss) {
    // Editors that are never shown give each row the record its own editors will give
    // once built: the same filling and the same reading.
    QComboBox birim, kdv;
    birim_hazirla(&birim);
    kdv_hazirla(&kdv);
    QLineEdit ad;
    ortak::ParaGiris miktar(0), fiyat(2), isk(2, nullptr, true);
    QLabel tutar;
    const Satir t{&ad, &miktar, &birim, &fiyat, &isk, &kdv, &tutar};
    for (const Kayit& s : ss) {
        // As new: no text, nothing stored on them (the filling writes the other texts).
        for (QLineEdit* e : {&ad, static_cast<QLineEdit*>(&miktar),
                             static_cast<QLineEdit*>(&fiyat), static_cast<QLineEdit*>(&isk)}) {
            for (const QByteArray& n : e->dynamicPropertyNames()) e->setProperty(n, QVariant());
            e->clear();
        }
        miktar.setDeger(Ondalik(1));
        _satir_doldur(t, s);
        const std::optional<Kayit> k = _satir_kaydi(t);
        const int r = tablo->rowCount();
        tablo->insertRow(r);
        auto* b = new QTableWidgetItem;
        b->setFlags(Qt::NoItemFlags);
        b->setData(BEKLEYEN, QVariant::fromValue(s));
        b->setData(BEKLEYEN_KAYIT, k ? QVariant::fromValue(*k) : QVariant());
        tablo->setItem(r, K_AD, b);
        ++_bekleyen;
    }
}

FaturaForm::Satir FaturaForm::_satir_kur(int r, const Kayit& s) {
    if (QTableWidgetItem* b = tablo->takeItem(r, K_AD)) {
        delete b;
        --_bekleyen;
    }

    auto* ad = new QLineEdit;
    ad->setPlaceholderText(QStringLiteral("Ürün / hizmet adı yazın ya da listeden seçin"));
    auto* tamamla = new ortak::TurkceTamamlayici(_urun_adlari, ad);
    ad->setCompleter(tamamla);
    ortak::metin_suz(ad);
    // A name longer than its box shows its beginning once left, not its end.
    connect(ad, &QLineEdit::editingFinished, ad, [ad] {
        if (!ad->hasFocus()) ad->setCursorPosition(0);
    });

    auto* miktar = new ortak::ParaGiris(0);
    miktar->setDeger(Ondalik(1));
    // Made inside the grid: a box placed there later is styled anew, its list included.
    auto* birim = new QComboBox(tablo->viewport());
    birim_hazirla(birim);
    auto* fiyat = new ortak::ParaGiris(2);
    fiyat->setEnCokBasamak(ortak::FIYAT_BASAMAK);
    auto* isk = new ortak::ParaGiris(2, nullptr, true);
    isk->setPlaceholderText(QString());
    isk->setEnAz(Ondalik(0));
    isk->setEnCok(para::YUZ);
    isk->setEnCokBasamak(4);
    auto* kdv = new QComboBox(tablo->viewport());
    kdv_hazirla(kdv);
    const int varsayilan =
        int(para::dec(v.ayar(QStringLiteral("varsayilan_kdv"))).tamsayi().value_or(0));
    const int i = kdv->findData(varsayilan);
    kdv->setCurrentIndex(i < 0 ? 0 : i);
    auto* tutar = new QLabel;
    tutar->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    tutar->setStyleSheet(QStringLiteral("font-weight:600;padding-right:6px;"));
    tutar->setTextFormat(Qt::PlainText);
    auto* sil = new QToolButton;
    sil->setIcon(T::ikon(QStringLiteral("kapat"), T::SOLUK, 16));
    sil->setToolTip(QStringLiteral("Kalemi sil"));
    sil->setAutoRaise(true);
    sil->setFocusPolicy(Qt::NoFocus);

    tablo->setCellWidget(r, K_AD, ad);
    tablo->setCellWidget(r, K_MIKTAR, miktar);
    tablo->setCellWidget(r, K_BIRIM, birim);
    tablo->setCellWidget(r, K_FIYAT, fiyat);
    tablo->setCellWidget(r, K_ISK, isk);
    tablo->setCellWidget(r, K_KDV, kdv);
    tablo->setCellWidget(r, K_TUTAR, tutar);
    tablo->setCellWidget(r, K_SIL, sil);
    // Tab runs from the header into the rows, in their order, before the buttons below:
    // after the nearest built row above.
    QWidget* onceki = siparis;
    for (int q = r - 1; q >= 0; --q) {
        if (QWidget* w = tablo->cellWidget(q, K_KDV)) {
            onceki = w;
            break;
        }
    }
    for (QWidget* x : {static_cast<QWidget*>(ad), static_cast<QWidget*>(miktar),
                       static_cast<QWidget*>(birim), static_cast<QWidget*>(fiyat),
                       static_cast<QWidget*>(isk), static_cast<QWidget*>(kdv)}) {
        if (onceki) setTabOrder(onceki, x);
        onceki = x;
    }

    for (QObject* o :
         {static_cast<QObject*>(ad), static_cast<QObject*>(miktar), static_cast<QObject*>(birim),
          static_cast<QObject*>(fiyat), static_cast<QObject*>(isk), static_cast<QObject*>(kdv),
          static_cast<QObject*>(birim->lineEdit())})
        o->installEventFilter(this);

    const auto hesapla = ortak::korumali(this, [this] { _hesapla(); });
    // ParaGiris reports every edit of the user (and each finished edit) with `degisti`,
    // so each key press recalculates once.
    for (ortak::ParaGiris* g : {miktar, fiyat, isk})
        connect(g, &ortak::ParaGiris::degisti, this, hesapla);
    connect(kdv, &QComboBox::currentIndexChanged, this, hesapla);
    connect(birim, &QComboBox::currentTextChanged, this, hesapla);
    connect(ad, &QLineEdit::textChanged, this, ortak::korumali(this, [this] { _ad_degisti(); }));
    connect(tamamla, qOverload<const QString&>(&QCompleter::activated), this,
            [this, ad](const QString& m) { ortak::dene(this, [&] { _urun_secildi(ad, m); }); });
    connect(sil, &QToolButton::clicked, this,
            ortak::korumali(this, [this, ad] { _satir_sil(ad); }));

    const Satir x{ad, miktar, birim, fiyat, isk, kdv, tutar};
    // An editor made where a removed one was takes its place in these.
    _editorler.insert(ad, x);
    _okunan.remove(ad);
    // Filling a row reports edits: nothing is recomputed from a half-built row.
    const bool eski = _yukleniyor;
    _yukleniyor = true;
    _satir_doldur(x, s);
    _yukleniyor = eski;
    return x;
}

void FaturaForm::_satir_doldur(const Satir& x, const Kayit& s) {
    if (s.isEmpty()) return;
    x.ad->setText(s.metin(QStringLiteral("ad")));
    const QString not_ = s.metin(QStringLiteral("aciklama"));
    if (!not_.isEmpty()) x.ad->setToolTip(ortak::duz_ipucu(not_));
    x.ad->setProperty("urun_id", _bos_degil(s.deger(QStringLiteral("urun_id"))));
    x.ad->setProperty("kod", _bos_degil(s.deger(QStringLiteral("kod"))));
    x.ad->setProperty("aciklama", _bos_degil(s.deger(QStringLiteral("aciklama"))));
    x.miktar->setDeger(para::dec(s.deger(QStringLiteral("miktar")), Ondalik(1)));
    QString b = s.metin(QStringLiteral("birim"));
    if (b.isEmpty()) b = QStringLiteral("Adet");
    x.birim->setCurrentText(b);
    _tam_yaz(x.fiyat, para::dec(s.deger(QStringLiteral("fiyat"))));
    const Ondalik oran = para::dec(s.deger(QStringLiteral("iskonto_oran")));
    if (!oran.sifir()) _tam_yaz(x.isk, oran);
    // A discount stored as an amount is kept while the line is not edited.
    const QString isk_tutar = s.metin(QStringLiteral("iskonto_tutar"));
    if (!isk_tutar.isEmpty()) {
        x.isk->setProperty("tutar", isk_tutar);
        x.isk->setProperty("tutar_iz", _iz(x.miktar, x.fiyat, x.isk));
    }
    const int k = int(para::dec(s.deger(QStringLiteral("kdv_oran"))).tamsayi().value_or(0));
    int j = x.kdv->findData(k);
    if (j < 0) {
        x.kdv->addItem(QStringLiteral("%") + QString::number(k), k);
        j = x.kdv->count() - 1;
    }
    x.kdv->setCurrentIndex(j);
    const QString tev = s.metin(QStringLiteral("tevkifat_kod"));
    if (!tev.isEmpty()) {
        x.ad->setProperty("tev_kod", tev);
        x.ad->setProperty("tev_oran", _bos_degil(s.deger(QStringLiteral("tevkifat_oran"))));
        const QString ipucu =
            (deger::ayrik(not_) + QStringLiteral("\nEski kayıt: tevkifat ") + deger::ayrik(tev) +
             QStringLiteral(" (") + deger::ayrik(s.metin(QStringLiteral("tevkifat_oran"))) +
             QStringLiteral(") korunuyor"))
                .trimmed();
        x.ad->setToolTip(ortak::duz_ipucu(ipucu));
    }
}

std::optional<FaturaForm::Satir> FaturaForm::_kurulu(int r) const {
    // A row still being built or removed has no name editor in the grid or none known.
    const QWidget* ad = tablo->cellWidget(r, K_AD);
    const auto i = ad ? _editorler.constFind(ad) : _editorler.constEnd();
    if (i == _editorler.constEnd()) return std::nullopt;
    return *i;
}

const QTableWidgetItem* FaturaForm::_bekleyen_satir(int r) const {
    const QTableWidgetItem* b = _bekleyen > 0 ? tablo->item(r, K_AD) : nullptr;
    return b && b->data(BEKLEYEN).isValid() ? b : nullptr;
}

int FaturaForm::_kur(int ilk, int son) {
    QList<int> bekleyen;
    for (int r = std::max(0, ilk); r <= son && r < tablo->rowCount(); ++r)
        if (_bekleyen_satir(r)) bekleyen << r;
    if (bekleyen.isEmpty()) return 0;
    const auto kur = [&] {
        for (int r : bekleyen) _satir_kur(r, _bekleyen_satir(r)->data(BEKLEYEN).value<Kayit>());
    };
    // The program fills the rows: what they hold is no change of the user.
    if (izleniyor())
        programdan(kur);
    else
        kur();
    _hesapla();  // their amounts
    return int(bekleyen.size());
}

FaturaForm::Satir FaturaForm::_satir(int r) {
    _kur(r, r);
    return _kurulu(r).value_or(Satir{});
}

void FaturaForm::_gorunenleri_kur() {
    if (_bekleyen <= 0 || !tablo->isVisible()) return;
    const int h = tablo->viewport()->height();
    if (h <= 0) return;
    const int n = tablo->rowCount();
    int ilk = tablo->rowAt(0), son = tablo->rowAt(h - 1);
    if (ilk < 0) return;
    if (son < 0) son = n - 1;
    // Two rows more on either side: a step of the wheel mostly finds them built.
    _kur(ilk - 2, son + 2);
}

QList<FaturaForm::Satir> FaturaForm::_satirlar() const {
    const_cast<FaturaForm*>(this)->_kur(0, tablo->rowCount() - 1);
    QList<Satir> l;
    const int n = tablo->rowCount();
    l.reserve(n);
    for (int r = 0; r < n; ++r)
        if (const auto s = _kurulu(r)) l.append(*s);
    return l;
}

std::optional<std::pair<int, int>> FaturaForm::_konum(const QWidget* w) const {
    if (!w) return std::nullopt;
    const int n = tablo->rowCount();
    for (int r = 0; r < n; ++r) {
        const auto s = _kurulu(r);
        if (!s) continue;
        for (int i = 0; i < int(SIRA.size()); ++i) {
            QWidget* x = s->durak(i);
            if (x == w) return std::pair{r, i};
            if (auto* c = qobject_cast<QComboBox*>(x); c && c->isEditable() && c->lineEdit() == w)
                return std::pair{r, i};
        }
    }
    return std::nullopt;
}

void FaturaForm::_odakla(QWidget* w) {
    QWidget* hedef = w;
    if (auto* c = qobject_cast<QComboBox*>(w); c && c->isEditable()) hedef = c->lineEdit();
    hedef->setFocus(Qt::TabFocusReason);
    if (auto* e = qobject_cast<QLineEdit*>(hedef)) e->selectAll();
}

bool FaturaForm::eventFilter(QObject* o, QEvent* e) {
    if (o == _gorunum) {
        switch (e->type()) {
            case QEvent::Show:
                // The discount's longest value whole, in the font its style gives on screen:
                // the cell's padding (8 px a side), the editor's (5 px), frame and margins.
                if (const QWidget* isk = tablo->cellWidget(0, K_ISK)) {
                    const int gen =
                        isk->fontMetrics().horizontalAdvance(QStringLiteral("99,9999")) + 36;
                    if (tablo->columnWidth(K_ISK) < gen) tablo->setColumnWidth(K_ISK, gen);
                }
                [[fallthrough]];
            case QEvent::Resize:
                ortak::dene(this, [&] { _gorunenleri_kur(); });
                break;
            case QEvent::Paint:
                // Rows that came into view without a scroll (rows removed above): built
                // right after this paint.
                if (_bekleyen > 0 && !_kurulum_sirada) {
                    _kurulum_sirada = true;
                    QTimer::singleShot(0, this, ortak::korumali(this, [this] {
                                           _kurulum_sirada = false;
                                           _gorunenleri_kur();
                                       }));
                }
                break;
            default:
                break;
        }
        return QDialog::eventFilter(o, e);
    }
    // A value stored on a row editor (a product link, an exact figure) changes its record.
    if (e->type() == QEvent::DynamicPropertyChange) ++_ozellik_surumu;
    if (e->type() == QEvent::FocusOut) o->setProperty(SECIMDEN, QVariant());
    if (e->type() != QEvent::KeyPress) return QDialog::eventFilter(o, e);
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) return QDialog::eventFilter(o, e);
    const int tus = k->key();
    const bool shift = k->modifiers() & Qt::ShiftModifier;
    const bool ileri =
        tus == Qt::Key_Return || tus == Qt::Key_Enter || (tus == Qt::Key_Tab && !shift);
    const bool geri = tus == Qt::Key_Backtab || (tus == Qt::Key_Tab && shift);
    // A product picked from the list put the focus in the quantity: the Tab or Enter a
    // user presses next to get there keeps it there.
    if (o->property(SECIMDEN).toBool()) {
        o->setProperty(SECIMDEN, QVariant());
        if (ileri) return true;
    }
    if (!ileri && !geri) return QDialog::eventFilter(o, e);
    if (auto* le = qobject_cast<QLineEdit*>(o);
        le && le->completer() && le->completer()->popup() && le->completer()->popup()->isVisible())
        return false;
    const auto konum = _konum(qobject_cast<QWidget*>(o));
    if (!konum) return QDialog::eventFilter(o, e);
    auto [r, i] = *konum;
    const int n = int(SIRA.size());
    if (ileri) {
        if (++i >= n) {
            // Tab from the empty last row leaves the grid for the fields below it.
            if (tus == Qt::Key_Tab && r + 1 >= tablo->rowCount() &&
                _satir(r).ad->text().trimmed().isEmpty()) {
                auto* w = static_cast<QWidget*>(o);
                for (QWidget* x = w->nextInFocusChain(); x && x != w; x = x->nextInFocusChain()) {
                    if (x == tablo || tablo->isAncestorOf(x) || x->window() != this) continue;
                    if (!(x->focusPolicy() & Qt::TabFocus) || !x->isVisible() || !x->isEnabled())
                        continue;
                    x->setFocus(Qt::TabFocusReason);
                    return true;
                }
                return false;
            }
            ++r;
            i = 0;
            if (r >= tablo->rowCount()) _satir_ekle();
        }
    } else if (--i < 0) {
        if (r == 0) return false;
        --r;
        i = n - 1;
    }
    _odakla(_satir(r).durak(i));
    tablo->scrollTo(tablo->model()->index(r, 0));
    return true;
}

void FaturaForm::_satir_sil(QLineEdit* ad) {
    for (int r = 0; r < tablo->rowCount(); ++r) {
        if (tablo->cellWidget(r, K_AD) == ad) {
            _editorler.remove(ad);
            _okunan.remove(ad);
            _kaynakli.remove(ad);
            // Removing the row moves the focus, which finishes an edit: nothing is
            // recomputed from a half-removed row.
            const bool eski = _yukleniyor;
            _yukleniyor = true;
            tablo->removeRow(r);
            _yukleniyor = eski;
            break;
        }
    }
    if (tablo->rowCount() == 0) _satir_ekle();
    _gorunenleri_kur();
    _hesapla();
}

void FaturaForm::_ad_degisti() {
    if (_yukleniyor) return;
    const int n = tablo->rowCount();
    if (n > 0) {
        const QTableWidgetItem* b = _bekleyen_satir(n - 1);
        auto* son = qobject_cast<QLineEdit*>(tablo->cellWidget(n - 1, K_AD));
        if (b ? b->data(BEKLEYEN_KAYIT).isValid() : son && !son->text().trimmed().isEmpty())
            _satir_ekle();
    }
    _hesapla();
}

void FaturaForm::_urun_secildi(QLineEdit* ad, const QString& metin) {
    const auto u = _urunler.constFind(metin);
    if (u == _urunler.constEnd()) return;
    for (int r = 0; r < tablo->rowCount(); ++r) {
        if (tablo->cellWidget(r, K_AD) != ad) continue;
        const auto kurulu = _kurulu(r);
        if (!kurulu) break;
        const Satir& s = *kurulu;
        ad->setProperty("urun_id", _bos_degil(u->deger(QStringLiteral("id"))));
        ad->setProperty("kod", _bos_degil(u->deger(QStringLiteral("kod"))));
        QString b = u->metin(QStringLiteral("birim"));
        if (b.isEmpty()) b = QStringLiteral("Adet");
        s.birim->setCurrentText(b);
        const Ondalik fiyat = para::dec(u->deger(yon == u"satis" ? QStringLiteral("satis_fiyat")
                                                                 : QStringLiteral("alis_fiyat")));
        _kaynakli.remove(ad);
        _cevrim_isareti(s.fiyat, {}, false);
        for (const char* n : {KAYNAK_FIYAT, KAYNAK_PARA, KAYNAK_AD, CEVRIM_YAZI, CEVRIM_NOTU})
            s.fiyat->setProperty(n, QVariant());
        if (!fiyat.sifir()) {
            // The price is in the product's currency: it goes in converted into the
            // invoice's, kept for the currency, rate and date the invoice may still take.
            QString pb = u->metin(QStringLiteral("para")).trimmed().toUpper();
            if (pb.isEmpty()) pb = QStringLiteral("TRY");
            s.fiyat->setProperty(KAYNAK_FIYAT, fiyat.sabit());
            s.fiyat->setProperty(KAYNAK_PARA, pb);
            s.fiyat->setProperty(KAYNAK_AD, metin);
            s.fiyat->setProperty(CEVRIM_YAZI, s.fiyat->text());
            _kaynakli.insert(ad);
            _fiyat_cevir(s);
        }
        const int k = int(para::dec(u->deger(QStringLiteral("kdv"))).tamsayi().value_or(0));
        const int j = s.kdv->findData(k);
        s.kdv->setCurrentIndex(j < 0 ? 0 : j);
        s.miktar->setFocus(Qt::OtherFocusReason);
        s.miktar->selectAll();
        s.miktar->setProperty(SECIMDEN, true);
        break;
    }
    _hesapla();
}

bool FaturaForm::_fiyat_cevir(const Satir& s) {
    // The user's own figure, or another name than the product's: the price is the user's.
    if (s.fiyat->text() != _ek(s.fiyat, CEVRIM_YAZI).toString() ||
        s.ad->text() != s.fiyat->property(KAYNAK_AD).toString()) {
        _cevrim_isareti(s.fiyat, {}, false);
        for (const char* n : {KAYNAK_FIYAT, KAYNAK_PARA, KAYNAK_AD, CEVRIM_YAZI, CEVRIM_NOTU})
            s.fiyat->setProperty(n, QVariant());
        return false;
    }
    const Ondalik kaynak = para::dec(s.fiyat->property(KAYNAK_FIYAT));
    const QString kp = s.fiyat->property(KAYNAK_PARA).toString();
    const QString pb = para->currentText();
    const QString t = tarih->iso();
    const QString ilk = para::bicim(kaynak, std::max(2, std::min(kaynak.basamak(),
                                                               ortak::FIYAT_BASAMAK))) +
                        u' ' + kp;
    QString notu;
    std::optional<Ondalik> fiyat;
    if (kp == pb) {
        fiyat = kaynak;
    } else {
        // Lira for one unit of the invoice's currency: its own rate.
        std::optional<Ondalik> fatura_kuru;
        if (pb == u"TRY")
            fatura_kuru = Ondalik(1);
        else if (const auto k = kur->okunan(); k && !k->sifir() && !kur->text().trimmed().isEmpty())
            fatura_kuru = *k;
        // Lira for one unit of the product's currency.
        std::optional<Ondalik> urun_kuru;
        QString kaynak_notu;
        if (kp == u"TRY") {
            urun_kuru = Ondalik(1);
        } else if (kp == pb) {
            urun_kuru = fatura_kuru;
        } else {
            const QString anahtar = kp + u'|' + t;
            const auto g = _gun_kurlari.constFind(anahtar);
            const QString gun = QDate::fromString(t, Qt::ISODate).toString(u"dd.MM.yyyy");
            if (g == _gun_kurlari.constEnd()) {
                _gun_kuru_iste(kp, t);
                notu = QStringLiteral("Ürünün fiyatı ") + ilk + QStringLiteral("; ") + gun +
                       u' ' + kp + QStringLiteral(" kuru bekleniyor.");
            } else if (!g->first) {
                notu = QStringLiteral("Ürünün fiyatı ") + ilk + QStringLiteral("; ") + gun +
                       u' ' + kp + QStringLiteral(" kuru alınamadı (") + g->second +
                       QStringLiteral("). Birim fiyatı ") + pb + QStringLiteral(" olarak girin.");
            } else {
                urun_kuru = *g->first;
                kaynak_notu = gun + u' ' + kp + QStringLiteral(" kuru ") +
                              para::bicim(*g->first, 4);
            }
        }
        if (notu.isEmpty() && !fatura_kuru) {
            notu = QStringLiteral("Ürünün fiyatı ") + ilk +
                   QStringLiteral("; çevirmek için faturanın kurunu girin.");
        } else if (notu.isEmpty() && urun_kuru) {
            fiyat = para::yuvarla(kaynak * *urun_kuru / *fatura_kuru, ortak::FIYAT_BASAMAK);
            QStringList kurlar;
            if (!kaynak_notu.isEmpty()) kurlar << kaynak_notu;
            if (pb != u"TRY")
                kurlar << QStringLiteral("fatura kuru ") + para::bicim(*fatura_kuru, 4);
            notu = QStringLiteral("Ürünün fiyatı ") + ilk + QStringLiteral("; ") +
                   kurlar.join(QStringLiteral(", ")) + QStringLiteral(" ile çevrildi.");
        }
    }
    if (fiyat) {
        if (_tam_oku(s.fiyat) != fiyat->sabit() || s.fiyat->text().isEmpty()) _tam_yaz(s.fiyat, *fiyat);
        // Not converted: no mark.
        if (kp == pb) notu.clear();
    } else if (!s.fiyat->text().isEmpty()) {
        s.fiyat->clear();
    }
    // Written only when they change: a value stored on an editor makes every row be read
    // again for the totals.
    if (_ek(s.fiyat, CEVRIM_YAZI).toString() != s.fiyat->text())
        s.fiyat->setProperty(CEVRIM_YAZI, s.fiyat->text());
    const QVariant eski = _ek(s.fiyat, CEVRIM_NOTU);
    if (!eski.isValid() || eski.toString() != notu) {
        _cevrim_isareti(s.fiyat, notu, !fiyat);
        s.fiyat->setProperty(CEVRIM_NOTU, notu);
    }
    return true;
}

void FaturaForm::_fiyatlari_cevir() {
    for (auto i = _kaynakli.begin(); i != _kaynakli.end();) {
        const auto s = _editorler.constFind(*i);
        if (s == _editorler.constEnd() || !_fiyat_cevir(*s))
            i = _kaynakli.erase(i);
        else
            ++i;
    }
}

QString FaturaForm::_cevrim_notu(const Satir& s) {
    return _ek(s.fiyat, CEVRIM_NOTU).toString();
}

bool FaturaForm::_girdiler_gecerli() {
    QList<ortak::Girdi> alanlar{tarih, vade, irsaliye_tarih, kur};
    // A row whose editors are not made yet holds the figures the program wrote: readable.
    for (int r = 0; r < tablo->rowCount(); ++r) {
        const auto k = _kurulu(r);
        if (!k) continue;
        const Satir& s = *k;
        if (s.ad->text().trimmed().isEmpty()) continue;
        const QString n = QString::number(r + 1) + QStringLiteral(". kalem, ");
        alanlar << ortak::Girdi(s.miktar, n + QStringLiteral("Miktar"))
                << ortak::Girdi(s.fiyat, n + QStringLiteral("Birim fiyat"))
                << ortak::Girdi(s.isk, n + QStringLiteral("İsk. %"));
    }
    return ortak::girdiler_gecerli(this, alanlar);
}

Kayitlar FaturaForm::_satir_verisi() const {
    Kayitlar l;
    for (int r = 0; r < tablo->rowCount(); ++r) {
        if (const QTableWidgetItem* b = _bekleyen_satir(r)) {
            const QVariant k = b->data(BEKLEYEN_KAYIT);
            if (k.isValid()) l.append(k.value<Kayit>());
        } else if (const auto s = _kurulu(r)) {
            if (auto k = _satir_kaydi(*s)) l.append(std::move(*k));
        }
    }
    return l;
}

Kayitlar FaturaForm::_satir_verisi(const QList<Satir>& satirlar) const {
    Kayitlar l;
    l.reserve(satirlar.size());
    for (const Satir& s : satirlar)
        if (auto k = _satir_kaydi(s)) l.append(std::move(*k));
    return l;
}

std::optional<Kayit> FaturaForm::_satir_kaydi_son(const Satir& s) {
    Okunan& o = _okunan[s.ad];
    QStringList m{s.ad->text(), s.miktar->text(), s.birim->currentText(), s.fiyat->text(),
                  s.isk->text()};
    const int k = s.kdv->currentIndex();
    if (!o.metinler.isEmpty() && o.surum == _ozellik_surumu && o.kdv == k && o.metinler == m)
        return o.kayit;
    o = Okunan{std::move(m), k, _ozellik_surumu, _satir_kaydi(s)};
    return o.kayit;
}

std::optional<Kayit> FaturaForm::_satir_kaydi(const Satir& s) const {
    // One list of names for every line record (with and without a discount amount).
    static const auto adlar = std::make_shared<QStringList>(QStringList{
        QStringLiteral("ad"), QStringLiteral("urun_id"), QStringLiteral("kod"),
        QStringLiteral("aciklama"), QStringLiteral("miktar"), QStringLiteral("birim"),
        QStringLiteral("fiyat"), QStringLiteral("iskonto_oran"), QStringLiteral("kdv_oran"),
        QStringLiteral("tevkifat_kod"), QStringLiteral("tevkifat_oran")});
    static const auto adlar_tutarli = [] {
        QStringList l = *adlar;
        l.insert(8, QStringLiteral("iskonto_tutar"));
        return std::make_shared<QStringList>(l);
    }();
    const QString ad = s.ad->text().trimmed();
    if (ad.isEmpty()) return std::nullopt;
    QVariant bag = _ek(s.ad, "urun_id");
    QVariant kod = _ek(s.ad, "kod");
    const auto u = _urunler.constFind(ad);
    if (u == _urunler.constEnd()) {
        bag = {};
    } else if (!_bos_degil(bag).isNull() &&
               bag.toLongLong() != u->deger(QStringLiteral("id")).toLongLong()) {
        // The name now names another product: the link and its code follow it.
        bag = u->deger(QStringLiteral("id"));
        kod = _bos_degil(u->deger(QStringLiteral("kod")));
    }
    bag = _bos_degil(bag);
    const Ondalik miktar = s.miktar->deger();
    const QString birim = s.birim->currentText().trimmed();
    QList<QVariant> d;
    d.reserve(12);
    d << ad << bag << (bag.isNull() ? QVariant() : _bos_degil(kod))
      << _bos_degil(_ek(s.ad, "aciklama")) << miktar.sabit()
      << (birim.isEmpty() ? QStringLiteral("Adet") : birim)
      << (s.fiyat->text().trimmed().isEmpty() ? QStringLiteral("0") : _tam_oku(s.fiyat))
      << (s.isk->text().trimmed().isEmpty() ? QStringLiteral("0") : _tam_oku(s.isk));
    const QVariant isk_tutar = _ek(s.isk, "tutar");
    const bool tutarli = isk_tutar.isValid() &&
                         s.isk->property("tutar_iz").toString() == _iz(s.miktar, s.fiyat, s.isk);
    if (tutarli) d << isk_tutar;
    d << s.kdv->currentData().toLongLong() << _bos_degil(_ek(s.ad, "tev_kod"))
      << _bos_degil(_ek(s.ad, "tev_oran"));
    return Kayit(tutarli ? adlar_tutarli : adlar, std::move(d));
}

// ---- Totals and warnings --------------------------------------------------------------

Kayit FaturaForm::_baslik_verisi() const {
    auto kirp = [](const QString& s) -> QVariant {
        const QString t = s.trimmed();
        return t.isEmpty() ? QVariant() : QVariant(t);
    };
    Kayit f;
    f["yon"] = yon;
    const auto cid = cari->cari_id();
    f["cari_id"] = cid ? QVariant(qlonglong(*cid)) : QVariant();
    f["tarih"] = tarih->iso();
    f["vade"] = vade->iso();
    f["no"] = kirp(no->text());
    f["tip"] = tip->currentData();
    f["para"] = para->currentText();
    f["kur"] = para->currentText() == u"TRY" ? QStringLiteral("1") : kur->deger().sabit();
    f["irsaliye_no"] = kirp(irsaliye->text());
    f["irsaliye_tarih"] = !irsaliye->text().trimmed().isEmpty() || _irsaliye_tarih_elle
                              ? QVariant(irsaliye_tarih->iso())
                              : QVariant();
    f["siparis_no"] = kirp(siparis->text());
    f["aciklama"] = kirp(aciklama->toPlainText());
    return f;
}

void FaturaForm::_hesapla() {
    if (_yukleniyor) return;
    if (!_kaynakli.isEmpty()) _fiyatlari_cevir();
    // The amount label of each row (none before its editors are made) and whether it has
    // a name.
    struct Yer {
        QLabel* tutar;
        bool adli;
    };
    QList<Yer> yerler;
    Kayitlar veri;
    const int n = tablo->rowCount();
    yerler.reserve(n);
    veri.reserve(n);
    for (int r = 0; r < n; ++r) {
        if (const QTableWidgetItem* b = _bekleyen_satir(r)) {
            const QVariant k = b->data(BEKLEYEN_KAYIT);
            if (k.isValid()) veri.append(k.value<Kayit>());
            yerler.append({nullptr, k.isValid()});
        } else if (const auto s = _kurulu(r)) {
            const std::optional<Kayit> k = _satir_kaydi_son(*s);
            if (k) veri.append(*k);
            yerler.append({s->tutar, k.has_value()});
        }
    }
    const QString pb = para->currentText();
    const QString kur_metin = pb == u"TRY" ? QStringLiteral("1") : kur->deger().sabit();

    // Everything shown is worked out first; a figure the core cannot compute or write
    // leaves the screen as the last run left it.
    struct Satir_ {
        QString etiket;
        QString tutar;
        bool vurgu;
    };
    F::Hesap h;
    QStringList tutarlar;
    QList<Satir_> toplamlar;
    QString tl_metin, yazi;
    // A figure beyond the bound of an amount shows as none, never as the last run's.
    const auto sinir_disi = [&] {
        for (const Yer& y : yerler)
            if (y.tutar) y.tutar->setText(QString());
        for (QLabel* d : std::as_const(_kart_degerleri)) d->setText(QStringLiteral("—"));
        if (_kart_yazi) _kart_yazi->setText(para::TUTAR_BUYUK);
    };
    try {
        h = F::hesapla(veri, kur_metin, _hesap_bellegi);
        if (!F::sinirda(h)) {
            sinir_disi();
            return;
        }
        int imlec = 0;
        tutarlar.reserve(yerler.size());
        for (const Yer& y : yerler) {
            if (!y.adli || imlec >= h.satirlar.size()) {
                tutarlar << QString();
                continue;
            }
            const qint64 t = h.satirlar[imlec++].tam("tutar");
            tutarlar << (y.tutar ? ortak::para_tr(t, pb) : QString());
        }
        toplamlar.append(
            {QStringLiteral("Mal / hizmet toplamı"), ortak::para_tr(h.ara_toplam, pb), false});
        if (h.iskonto != 0)
            toplamlar.append({QStringLiteral("İskonto"), ortak::para_tr(-h.iskonto, pb), false});
        toplamlar.append({QStringLiteral("KDV matrahı"), ortak::para_tr(h.matrah, pb), false});
        QList<F::KdvPayi> paylar = h.kdv_dagilim;
        std::stable_sort(paylar.begin(), paylar.end(),
                         [](const F::KdvPayi& a, const F::KdvPayi& b) { return a.oran > b.oran; });
        for (const F::KdvPayi& p : paylar)
            toplamlar.append({QStringLiteral("KDV %") + QString::number(p.oran),
                              ortak::para_tr(p.kdv, pb), false});
        toplamlar.append({QStringLiteral("Genel toplam"), ortak::para_tr(h.odenecek, pb), true});
        if (pb != u"TRY") tl_metin = ortak::para_tr(h.tl_tutar);
        yazi = para::yaziyla(h.odenecek, pb);
    } catch (const ::AralikHatasi&) {
        sinir_disi();
        return;
    } catch (const std::exception&) {
        return;
    }

    for (int r = 0; r < yerler.size(); ++r)
        if (yerler[r].tutar) yerler[r].tutar->setText(tutarlar[r]);

    if (pb != u"TRY") toplamlar.append({QStringLiteral("TL karşılığı"), tl_metin, false});
    QStringList etiketler;
    for (const Satir_& t : toplamlar) etiketler << t.etiket;
    // The same rows as last time: only their figures change (the common case while
    // typing); otherwise the card is laid out anew.
    if (etiketler != _kart_etiketleri) {
        while (QLayoutItem* o = tl->takeAt(0)) {
            if (QWidget* w = o->widget()) {
                w->hide();
                w->deleteLater();
            }
            delete o;
        }
        _kart_degerleri.clear();
        const QString soluk = QStringLiteral("color:") + QLatin1String(T::SOLUK) + u';';
        int satir = 0;
        for (const Satir_& t : toplamlar) {
            auto* e = new QLabel(t.etiket, toplam_kutu);
            e->setTextFormat(Qt::PlainText);
            auto* d = new QLabel(toplam_kutu);
            d->setTextFormat(Qt::PlainText);
            d->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
            if (t.vurgu) {
                e->setStyleSheet(QStringLiteral("font-weight:600;font-size:11pt;padding-top:6px;"));
                d->setStyleSheet(QStringLiteral("font-weight:700;font-size:15pt;color:") +
                                 QLatin1String(T::VURGU_KOYU) +
                                 QStringLiteral(";padding-top:6px;"));
            } else {
                e->setStyleSheet(soluk);
            }
            tl->addWidget(e, satir, 0);
            tl->addWidget(d, satir, 1);
            _kart_degerleri << d;
            ++satir;
        }
        _kart_yazi = new QLabel(toplam_kutu);
        _kart_yazi->setTextFormat(Qt::PlainText);
        _kart_yazi->setWordWrap(true);
        _kart_yazi->setObjectName(QStringLiteral("etiket"));
        tl->addWidget(_kart_yazi, satir, 0, 1, 2);
        _kart_etiketleri = etiketler;
    }
    for (int i = 0; i < toplamlar.size(); ++i) _kart_degerleri[i]->setText(toplamlar[i].tutar);
    _kart_yazi->setText(yazi);

    const Kayit f = _baslik_verisi();
    QStringList uyarilar;
    if (!h.satirlar.isEmpty()) uyarilar = F::uyarilar(v, f, h);
    if (yon == u"alis" && f.bos(QStringLiteral("no")))
        uyarilar << QStringLiteral("Tedarikçinin fatura numarasını girin.");
    // How each converted price came, or which rate it waits for, beside the warnings.
    if (!_kaynakli.isEmpty()) {
        for (int r = 0; r < n; ++r) {
            const auto s = _kurulu(r);
            if (!s || !_kaynakli.contains(s->ad)) continue;
            const QString notu = _cevrim_notu(*s);
            if (!notu.isEmpty())
                uyarilar << QString::number(r + 1) + QStringLiteral(". kalem: ") + notu;
        }
    }
    QStringList html;
    for (const QString& u : uyarilar) html << u.toHtmlEscaped();
    uyari->etiket->setText(html.join(QStringLiteral("<br/>")));
    uyari->setVisible(!uyarilar.isEmpty());
}
