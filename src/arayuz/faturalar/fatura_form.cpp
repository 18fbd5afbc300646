// Invoice form: window and header, headings and buttons, loading and saving, the
// actions on the stored invoice, and the account, due date, currency and rate.
#include "arayuz/faturalar/fatura_form.h"

#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMutex>
#include <QMutexLocker>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <thread>

#include "arayuz/ana/ana.h"
#include "arayuz/cariler/cari_form.h"
#include "arayuz/faturalar/faturalar.h"
#include "arayuz/ortak/ekran.h"
#include "arayuz/ortak/girdi.h"
#include "arayuz/ortak/tablo.h"
#include "arayuz/ortak/temel.h"
#include "arayuz/tahsilat/odeme_form.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/fatura.h"
#include "cekirdek/para.h"
#include "cekirdek/urun.h"
#include "cekirdek/veri.h"

namespace C = cari;
namespace F = fatura;
namespace T = tema;
namespace U = urun;

namespace {

// Number of rate workers still running. It is raised on the GUI thread and lowered from the
// detached threads, hence atomic.
std::atomic<int> _surenler{0};

// What the core says when a PDF file cannot be written (the file is held open).
const QString PDF_YAZILAMADI = QStringLiteral("PDF dosyası yazılamadı");

}  // namespace

// Link between the form and its rate workers; the form clears `alici` as it dies,
// under the lock a worker holds while it posts its answer.
struct FaturaForm::Kanal {
    // Guards `alici`. The form and each worker share ownership of the channel, so this lock still
    // exists when a worker finishes after the form is gone.
    QMutex kilit;
    fatura_form::KurSinyali* alici = nullptr;
};

// Zero means that the started workers have also let go of their channel and lookup hook, because
// each lowers the count as its last step.
int FaturaForm::_suren_getirmeler() { return _surenler.load(); }

// Builds the widgets, connects the signals, fills the fields while _yukleniyor is up, then calls
// the refresh methods once by hand. A stored invoice (fid) takes precedence over a copy, and a
// copy over the blank form; tip_ and cari_id are used for the blank form only.
FaturaForm::FaturaForm(veri::Veri& v_, const QString& yon_, std::optional<qint64> fid_,
                       std::optional<qint64> cari_id, QWidget* ust,
                       std::optional<std::pair<Kayit, Kayitlar>> kopya, const QString& tip_)
    : KayitPenceresi(ust), v(v_), yon(yon_), fid(fid_), _kanal(std::make_shared<Kanal>()) {
    std::optional<Kayit> kayitli;
    if (fid) {
        kayitli = F::getir(v, *fid);
        // The stored direction replaces the argument, and must do so before `satis` is worked out:
        // labels, account list and number hint depend on it.
        yon = kayitli->metin(QStringLiteral("yon"));
    }
    const bool satis = yon == u"satis";
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);
    resize(1180, 760);

    // Products are looked up by name, so of two products with the same name the later one in the
    // list is kept. The names are then sorted apart with the core's own comparison for display
    // order.
    for (const Kayit& u : U::liste(v)) _urunler.insert(u.metin(QStringLiteral("ad")), u);
    _urun_adlari = _urunler.keys();
    std::stable_sort(_urun_adlari.begin(), _urun_adlari.end(),
                     [](const QString& a, const QString& b) { return veri::tr_once(a, b); });

    _vade_elle = false;
    // Raised before a signal is connected, so values set by the program while filling are not
    // taken for the user's; lowered again once the fields are filled.
    _yukleniyor = true;

    // ---- Layout ----
    auto* ana_l = new QVBoxLayout(this);
    ana_l->setContentsMargins(20, 16, 20, 14);
    ana_l->setSpacing(10);

    auto* baslik_l = new QHBoxLayout;
    baslik = new QLabel;
    baslik->setObjectName(QStringLiteral("baslik"));
    baslik->setTextFormat(Qt::PlainText);
    durum = new QLabel;
    durum->setTextFormat(Qt::PlainText);
    durum->hide();
    baslik_l->addWidget(baslik);
    baslik_l->addWidget(durum);
    baslik_l->addStretch();
    ana_l->addLayout(baslik_l);

    auto* izgara = new QGridLayout;
    izgara->setHorizontalSpacing(12);
    izgara->setVerticalSpacing(8);
    const int esnek[] = {3, 1, 1, 1, 1};
    for (int i = 0; i < 5; ++i) izgara->setColumnStretch(i, esnek[i]);

    cari =
        new ortak::CariSecici(v, satis ? QStringLiteral("musteri") : QStringLiteral("tedarikci"));
    yeni_cari_b = new QToolButton;
    yeni_cari_b->setIcon(T::ikon(QStringLiteral("arti"), T::VURGU, 18));
    yeni_cari_b->setToolTip(QStringLiteral("Yeni cari"));
    auto* cari_satir = new QWidget;
    auto* cs = new QHBoxLayout(cari_satir);
    cs->setContentsMargins(0, 0, 0, 0);
    cs->setSpacing(4);
    cs->addWidget(cari, 1);
    cs->addWidget(yeni_cari_b);
    cari_bilgi = new QLabel;
    cari_bilgi->setObjectName(QStringLiteral("etiket"));
    cari_bilgi->setTextFormat(Qt::RichText);
    cari_bilgi->setWordWrap(true);
    auto* cari_blok = new QWidget;
    auto* cb = new QVBoxLayout(cari_blok);
    cb->setContentsMargins(0, 0, 0, 0);
    cb->setSpacing(2);
    cb->addWidget(ortak::alan(satis ? QStringLiteral("Müşteri *") : QStringLiteral("Tedarikçi *"),
                              cari_satir));
    cb->addWidget(cari_bilgi);
    cb->addStretch();
    izgara->addWidget(cari_blok, 0, 0, 2, 2);

    tarih = new ortak::TarihGiris;
    vade = new ortak::TarihGiris;
    izgara->addWidget(ortak::alan(QStringLiteral("Fatura tarihi"), tarih), 0, 2);
    izgara->addWidget(ortak::alan(QStringLiteral("Vade"), vade), 0, 3);
    no = new QLineEdit;
    no->setMaxLength(30);
    no->setMinimumWidth(200);  // room for the number preview
    QWidget* no_alan =
        ortak::alan(satis ? QStringLiteral("Fatura no") : QStringLiteral("Fatura no *"), no,
                    satis ? QStringLiteral("Boş bırakırsanız kesilirken otomatik verilir (seri + "
                                           "yıl + sıra)")
                          : QStringLiteral("Tedarikçinin fatura numarası"));
    no_etiket = no_alan->findChild<QLabel*>();
    izgara->addWidget(no_alan, 0, 4);

    // The type code travels as item data. The form finds an entry by that code and not by the
    // shown text, which can change freely.
    tip = new QComboBox;
    tip->addItem(F::TIPLER.metin(QStringLiteral("SATIS")), QStringLiteral("SATIS"));
    tip->addItem(F::TIPLER.metin(QStringLiteral("IADE")), QStringLiteral("IADE"));
    izgara->addWidget(ortak::alan(QStringLiteral("Fatura tipi"), tip), 1, 2);
    para = new QComboBox;
    para->addItems(para::PARA_BIRIMLERI);
    izgara->addWidget(ortak::alan(QStringLiteral("Para"), para), 1, 3);
    kur = new ortak::ParaGiris(4);
    kur->setDeger(Ondalik(1));
    kur->setEnAzMetin(QStringLiteral("34,5678"));
    // Keeps track of where the rate in the field came from. The date and currency handlers use it
    // to decide whether to fetch again, and _kaydet to decide whether the rate may be stored.
    kur_kaynak = new ortak::KurKaynagi(kur, QStringLiteral("alis"));
    kur_kaynak->para_fn = [this] { return para->currentText(); };
    // A rate typed while one was on its way stays: the answer is dropped.
    kur_kaynak->yazildi = [this] { _kur_birak(); };
    kur_dugme = ortak::dugme(QStringLiteral("TCMB"), {}, {},
                             QStringLiteral("Fatura tarihindeki TCMB döviz alış kuru"));
    // Fixed while the button reads "TCMB": _kur_al swaps the text for a single "…", and without
    // the minimum the button would shrink and the rate field jump.
    kur_dugme->setMinimumWidth(kur_dugme->sizeHint().width());
    auto* kur_satir = new QWidget;
    auto* ks = new QHBoxLayout(kur_satir);
    ks->setContentsMargins(0, 0, 0, 0);
    ks->setSpacing(4);
    ks->addWidget(kur, 1);
    ks->addWidget(kur_dugme);
    // Why a rate fetched on its own did not come: beside the field, not in a box.
    kur_notu = new QLabel;
    kur_notu->setObjectName(QStringLiteral("kur_notu"));
    kur_notu->setTextFormat(Qt::PlainText);
    kur_notu->setStyleSheet(QStringLiteral("color:") + QLatin1String(T::KIRMIZI) + u';');
    kur_notu->hide();
    // Its room is kept while hidden: the header never moves when it comes and goes.
    QSizePolicy notun_yeri = kur_notu->sizePolicy();
    notun_yeri.setRetainSizeWhenHidden(true);
    kur_notu->setSizePolicy(notun_yeri);
    kur_notu->setText(QStringLiteral("Kur alınamadı; elle girin."));
    ks->addWidget(kur_notu);
    // textEdited fires for typing and not for setText, so the note goes away when the user starts
    // entering a rate; the program hides it by itself elsewhere.
    connect(kur, &QLineEdit::textEdited, kur_notu, &QWidget::hide);
    kur_alan = ortak::alan(QStringLiteral("Kur (1 döviz = TL)"), kur_satir);
    kur_alan->hide();
    izgara->addWidget(kur_alan, 1, 4);
    ana_l->addLayout(izgara);

    diger_b =
        ortak::dugme(QStringLiteral("İrsaliye / sipariş bilgileri"), {}, QStringLiteral("duz"));
    ana_l->addWidget(diger_b, 0, Qt::AlignLeft);
    diger = new QWidget;
    auto* dl = new QHBoxLayout(diger);
    dl->setContentsMargins(0, 0, 0, 0);
    dl->setSpacing(12);
    irsaliye = new QLineEdit;
    irsaliye_tarih = new ortak::TarihGiris;
    siparis = new QLineEdit;
    dl->addWidget(ortak::alan(QStringLiteral("İrsaliye no"), irsaliye));
    dl->addWidget(ortak::alan(QStringLiteral("İrsaliye tarihi"), irsaliye_tarih));
    dl->addWidget(ortak::alan(QStringLiteral("Sipariş no"), siparis));
    dl->addStretch();
    diger->hide();
    ana_l->addWidget(diger);

    tablo = new QTableWidget(0, 8);
    tablo->setHorizontalHeaderLabels({QStringLiteral("Mal / hizmet"), QStringLiteral("Miktar"),
                                      QStringLiteral("Birim"), QStringLiteral("Birim fiyat"),
                                      QStringLiteral("İsk. %"), QStringLiteral("KDV"),
                                      QStringLiteral("Tutar"), QString()});
    QHeaderView* bas = tablo->horizontalHeader();
    bas->setSectionResizeMode(K_AD, QHeaderView::Stretch);
    // Indexed by column number. The loop starts at K_MIKTAR, so the leading 0 is not applied: the
    // name column stretches over what the fixed ones leave.
    const int genislik[] = {0, 90, 90, 120, 70, 88, 130, 36};
    for (int k = K_MIKTAR; k <= K_SIL; ++k) {
        bas->setSectionResizeMode(k, QHeaderView::Fixed);
        tablo->setColumnWidth(k, genislik[k]);
    }
    tablo->verticalHeader()->hide();
    ortak::tam_satirlar(tablo, 38);
    tablo->setSelectionMode(QAbstractItemView::NoSelection);
    tablo->setFocusPolicy(Qt::NoFocus);
    tablo->setShowGrid(false);
    // Narrow cells: the editors keep less of their width for padding.
    tablo->setStyleSheet(QStringLiteral("QLineEdit, QComboBox { padding: 4px 5px; }"));
    // Rows that come into view get their editors.
    _gorunum = tablo->viewport();
    // Editors are built when a row comes into view, not when it is added. The viewport filter and
    // the two scroll bar signals below are the triggers: one for scrolling, one for a changed
    // number of rows or table height.
    _gorunum->installEventFilter(this);
    const auto gorunenler = ortak::korumali(this, [this] { _gorunenleri_kur(); });
    connect(tablo->verticalScrollBar(), &QScrollBar::valueChanged, this, gorunenler);
    connect(tablo->verticalScrollBar(), &QScrollBar::rangeChanged, this, gorunenler);
    ana_l->addWidget(tablo, 1);
    kalem_b = ortak::dugme(QStringLiteral("Kalem ekle"), QStringLiteral("arti"),
                           QStringLiteral("duz"), {}, QStringLiteral("Ctrl+Enter"));
    ana_l->addWidget(kalem_b, 0, Qt::AlignLeft);

    auto* alt = new QHBoxLayout;
    alt->setSpacing(16);
    auto* sol = new QVBoxLayout;
    sol->setSpacing(8);
    aciklama = new QPlainTextEdit;
    aciklama->setTabChangesFocus(true);  // Tab moves to the next field
    aciklama->setPlaceholderText(QStringLiteral("Faturada görünecek açıklama / not"));
    aciklama->setFixedHeight(54);
    QWidget* aciklama_alan = ortak::alan(QStringLiteral("Açıklama"), aciklama);
    aciklama_alan->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    sol->addWidget(aciklama_alan);
    uyari = ortak::bilgi_kutusu(QString(), QStringLiteral("uyari"));
    uyari->hide();
    sol->addWidget(uyari);
    sol->addStretch();
    alt->addLayout(sol, 3);
    toplam_kutu = new QFrame;
    toplam_kutu->setObjectName(QStringLiteral("kart"));
    toplam_kutu->setMinimumWidth(360);
    tl = new QGridLayout(toplam_kutu);
    tl->setContentsMargins(16, 12, 16, 12);
    tl->setVerticalSpacing(4);
    alt->addWidget(toplam_kutu, 2);
    ana_l->addLayout(alt);

    auto* dugmeler = new QHBoxLayout;
    islem = ortak::dugme(QStringLiteral("Diğer işlemler"), QStringLiteral("menu"));
    // A new invoice has nothing stored to act on. For a stored one _islem_menusu fills the menu
    // from _basliklar.
    islem->setVisible(bool(fid));
    vazgec_b = ortak::dugme(QStringLiteral("Vazgeç"));
    taslak_b = ortak::dugme(QStringLiteral("Taslak kaydet"), {}, {},
                            QStringLiteral("Cariye işlenmez; sonra kesilir"));
    pdf_b = ortak::dugme(QStringLiteral("Kaydet + PDF"), QStringLiteral("pdf"));
    kes_b = ortak::dugme(QStringLiteral("Faturayı kes"), QStringLiteral("tamam"),
                         QStringLiteral("birincil"), {}, QStringLiteral("Ctrl+S"));
    ortak::kaydet_kisayolu(this, kes_b);
    dugmeler->addWidget(islem);
    dugmeler->addStretch();
    for (QPushButton* b : {vazgec_b, taslak_b, pdf_b, kes_b}) dugmeler->addWidget(b);
    ana_l->addLayout(dugmeler);
    // Enter belongs to the fields: no button of the form is pressed by it.
    for (QPushButton* b : findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }

    connect(yeni_cari_b, &QToolButton::clicked, this,
            ortak::korumali(this, [this] { _yeni_cari(); }));
    // isHidden() looks at the section's own flag, while isVisible() would also be false whenever
    // the form itself is not on screen.
    connect(diger_b, &QPushButton::clicked, this, [this] { diger->setVisible(diger->isHidden()); });
    connect(kalem_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _satir_ekle({}, true); }));
    ortak::kisayol(this, QStringLiteral("Ctrl+Return"), [this] { _satir_ekle({}, true); });
    connect(vazgec_b, &QPushButton::clicked, this, &QDialog::reject);
    connect(taslak_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kaydet(QStringLiteral("taslak")); }));
    connect(pdf_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kaydet(QStringLiteral("kesildi"), true); }));
    connect(kes_b, &QPushButton::clicked, this,
            ortak::korumali(this, [this] { _kaydet(QStringLiteral("kesildi")); }));

    // Created here, so it lives on the GUI thread. Workers emit through it from their own threads,
    // and Qt then queues the connected lambdas to run on the form's thread; they may touch widgets
    // for that reason.
    _kur_sinyal = new fatura_form::KurSinyali;
    _kur_sinyal->setParent(this);
    // From here on workers can reach the form; the destructor takes this pointer back.
    _kanal->alici = _kur_sinyal;
    connect(_kur_sinyal, &fatura_form::KurSinyali::geldi, this,
            [this](const QVariant& k, const QString& m, quint64 n) {
                ortak::dene(this, [&] { _kur_geldi(k, m, n); });
            });
    connect(_kur_sinyal, &fatura_form::KurSinyali::gun_kuru, this,
            [this](const QString& p, const QString& t, const QVariant& k, const QString& m) {
                // Keyed by currency and date, such as "USD|2025-03-14". A failed lookup is kept as
                // well, with no rate but with its message, so the calculation can tell "answered
                // without a rate" from "not answered yet".
                _gun_kurlari.insert(p + u'|' + t,
                                    {k.isValid() && !k.isNull()
                                         ? std::optional<Ondalik>(k.value<Ondalik>())
                                         : std::nullopt,
                                     m});
                ortak::dene(this, [&] { _hesapla(); });
            });
    connect(kur_dugme, &QPushButton::clicked, this, ortak::korumali(this, [this] {
                // _kur_al gives the request its number, so _kur_elle can only be set after it.
                // _kur_geldi compares the two to choose between a message box and the quiet note
                // on failure.
                _kur_al();
                _kur_elle = _kur_istek;
            }));
    connect(para, &QComboBox::currentTextChanged, this,
            [this](const QString& p) { ortak::dene(this, [&] { _para_degisti(p); }); });
    connect(cari, &ortak::CariSecici::cari_degisti, this,
            ortak::korumali(this, [this] { _cari_degisti(false); }));
    connect(tarih, &QDateEdit::dateChanged, this,
            ortak::korumali(this, [this] { _tarih_degisti(); }));
    // A due date changed outside filling counts as the user's and is no longer recalculated.
    // During filling this writes false, which is why _doldur sets _vade_elle after setIso and not
    // before.
    connect(vade, &QDateEdit::dateChanged, this, [this] { _vade_elle = !_yukleniyor; });
    connect(irsaliye_tarih, &QDateEdit::dateChanged, this, [this] {
        if (!_yukleniyor) _irsaliye_tarih_elle = true;
    });
    connect(kur, &ortak::ParaGiris::degisti, this, ortak::korumali(this, [this] { _hesapla(); }));
    connect(tip, &QComboBox::currentIndexChanged, this,
            ortak::korumali(this, [this] { _hesapla(); }));

    // ---- Filling ----
    if (kayitli) {
        _doldur(*kayitli, F::satirlar(v, *fid));
    } else if (kopya) {
        // The copy's number is cleared, since it would otherwise be saved under the number of its
        // source.
        _doldur(kopya->first, kopya->second);
        no->clear();
    } else {
        if (!tip_.isEmpty()) {
            // An unknown type code gives -1 from findData and falls back to the first entry
            // instead of leaving the box empty.
            const int i = tip->findData(tip_);
            tip->setCurrentIndex(i < 0 ? 0 : i);
        }
        if (cari_id) cari->setCari(cari_id);
        // A past year's file takes new invoices on its last day, never in the next year.
        bool yil_var = false;
        const int y = v.deger(QStringLiteral("SELECT deger FROM meta WHERE anahtar='calisma_yili'"))
                          .toString()
                          .toInt(&yil_var);
        // With 2023 stored as the working year and today in 2025, the invoice date starts at
        // 2023-12-31. A missing or non-numeric entry fails toInt and leaves the date field as it
        // was.
        if (yil_var && y > 0 && y < QDate::currentDate().year())
            tarih->setIso(QDate(y, 12, 31).toString(QStringLiteral("yyyy-MM-dd")));
        _satir_ekle();
    }

    // Lowered before the refresh calls, because _para_degisti fetches no rate while it is up. A
    // copy or stored draft in a foreign currency without a usable rate therefore asks for one
    // right on opening.
    _yukleniyor = false;
    _para_degisti(para->currentText());
    // A stored invoice keeps its due date; a new one or a copy gets it from the account's terms.
    _cari_degisti(bool(fid));
    _basliklar();
    _hesapla();
    if (!fid) {
        // With the account already given, the next thing to enter is the first item. first()
        // relies on the blank row added above, which is why a copy is kept out of this branch.
        if (cari_id && !kopya)
            _satirlar().first().ad->setFocus(Qt::OtherFocusReason);
        else
            cari->setFocus(Qt::OtherFocusReason);
    }
    // A cancelled invoice cannot be saved: leaving it asks nothing.
    if (kes_b->isEnabled())
        degisiklik_izle([this] {
            // A new invoice or a draft is kept as a draft; an issued one stays issued.
            _kaydet(taslak_b->isHidden() ? QStringLiteral("kesildi") : QStringLiteral("taslak"));
        });
}

// Detaches the workers before the members go. A worker that holds the lock finishes posting first;
// one that comes later finds a null receiver and drops its answer. The threads themselves are not
// waited for.
FaturaForm::~FaturaForm() {
    {
        QMutexLocker kilit(&_kanal->kilit);
        _kanal->alici = nullptr;
    }
    // Hiding moves the focus out of an editor, which reports a finished edit: that
    // must reach a whole form, and recalculate nothing.
    _yukleniyor = true;
    hide();
}

// Looks up the parent chain first and then among the top-level windows, for a form opened without
// the main window above it. Returns null when there is none, so callers have to check.
AnaPencere* FaturaForm::_ana() const {
    for (QWidget* w = parentWidget(); w; w = w->parentWidget())
        if (auto* a = qobject_cast<AnaPencere*>(w)) return a;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* a = qobject_cast<AnaPencere*>(w)) return a;
    return nullptr;
}

// ---- Headings and buttons -------------------------------------------------------------------

void FaturaForm::_basliklar() {
    // Works from the stored record and not from the fields, so title, badge and buttons show the
    // saved state even when the number has been edited. Runs at opening and again when the date
    // changes.
    const bool satis = yon == u"satis";
    QString durum_;
    QString b;
    Kayit f;
    if (fid) {
        f = F::getir(v, *fid);
        b = (satis ? QStringLiteral("Satış") : QStringLiteral("Alış")) +
            QStringLiteral(" faturası ") + deger::ayrik(f.metin(QStringLiteral("no")));
        durum_ = f.metin(QStringLiteral("durum"));
    } else {
        b = QStringLiteral("Yeni ") + (satis ? QStringLiteral("satış") : QStringLiteral("alış")) +
            QStringLiteral(" faturası");
    }
    baslik->setText(b);
    setWindowTitle(b);

    struct Rozet {
        const char* anahtar;
        const char* metin;
        const char* renk;
        const char* zemin;
    };
    static const Rozet ROZETLER[] = {{"kesildi", "Kesildi", T::YESIL, T::YESIL_ACIK},
                                     {"taslak", "Taslak", T::TURUNCU, T::TURUNCU_ACIK},
                                     {"iptal", "İptal", T::KIRMIZI, T::KIRMIZI_ACIK}};
    // A new invoice has an empty state, which matches no entry; r stays null and the badge is
    // hidden.
    const Rozet* r = nullptr;
    for (const Rozet& x : ROZETLER)
        if (durum_ == QLatin1String(x.anahtar)) r = &x;
    durum->setObjectName(QStringLiteral("rozet"));
    durum->setText(r ? QString::fromUtf8(r->metin) : QString());
    durum->setStyleSheet(r ? QStringLiteral("color:") + QLatin1String(r->renk) +
                                 QStringLiteral(";background:") + QLatin1String(r->zemin) + u';'
                           : QString());
    durum->setVisible(r != nullptr);

    QString ornek = QStringLiteral("örn. ABC2026000000123");
    if (satis) {
        try {
            // The preview depends on the invoice year: a date of 2025-03-14 passes "2025". It is
            // only a placeholder, so the field stays empty and saving does not take this text as a
            // number. When the core has no number left it throws, and the hint says so instead.
            ornek = QStringLiteral("otomatik: ") +
                    deger::ayrik(F::sonraki_numara(v, {}, tarih->iso().left(4)));
        } catch (const F::FaturaHatasi&) {
            ornek = QStringLiteral("otomatik numara kalmadı: numarayı yazın ya da seriyi değiştirin");
        }
    }
    no->setPlaceholderText(ornek);
    ortak::ipucu_sigsin(no);

    const bool iptal = durum_ == u"iptal";
    // The constructor reads kes_b's enabled state after this to decide whether closing should ask
    // about changes, so this method has to run before that test.
    for (QPushButton* d : {kes_b, pdf_b, taslak_b}) d->setEnabled(!iptal);
    const bool yeni_ya_da_taslak = durum_.isEmpty() || durum_ == u"taslak";
    // The change watcher set up by the constructor also reads this: a hidden draft button makes it
    // save as issued, a shown one as a draft.
    taslak_b->setVisible(yeni_ya_da_taslak);
    const QString kes = yeni_ya_da_taslak ? QStringLiteral("Faturayı kes") : QStringLiteral("Kaydet");
    kes_b->setText(kes);
    kes_b->setToolTip(kes + QStringLiteral("  (Ctrl+S)"));
    if (fid) _islem_menusu(f);
}

// Builds a fresh menu on each call, as what can be done depends on the stored state. It is called
// again whenever the headings are renewed, so the previous menu has to be replaced and released.
void FaturaForm::_islem_menusu(const Kayit& f) {
    const QString d = f.metin(QStringLiteral("durum"));
    auto* m = new QMenu(islem);
    // Takes the action as a member function pointer, so each entry goes through the same error
    // guard.
    auto ekle = [&](const QString& metin, const char* ikon, const char* renk,
                    void (FaturaForm::*fn)()) {
        QAction* a =
            m->addAction(T::ikon(QString::fromLatin1(ikon), QLatin1String(renk), 16), metin);
        connect(a, &QAction::triggered, this, ortak::korumali(this, [this, fn] { (this->*fn)(); }));
    };
    ekle(QStringLiteral("PDF"), "pdf", T::SOLUK, &FaturaForm::_pdf);
    // A return is settled the other way round (a sales return is paid back); a settled
    // one offers nothing more.
    if (faturalar::odeme_sunulur(v, f)) {
        ekle(faturalar::odeme_yonu(f) == u"tahsilat" ? QStringLiteral("Tahsilat al")
                                                     : QStringLiteral("Ödeme yap"),
             "tahsilat", T::SOLUK, &FaturaForm::_odeme);
    }
    ekle(QStringLiteral("Kopyala (yeni fatura)"), "kopya", T::SOLUK, &FaturaForm::_kopyala);
    m->addSeparator();
    // A draft can be deleted and an issued invoice cancelled; an already cancelled one gets
    // neither entry.
    if (d == u"taslak") ekle(QStringLiteral("Taslağı sil"), "sil", T::KIRMIZI, &FaturaForm::_sil);
    if (d == u"kesildi")
        ekle(QStringLiteral("Faturayı iptal et"), "iptal", T::KIRMIZI, &FaturaForm::_iptal);
    // The new menu is set before the old one is released, so the button does not point at a dying
    // menu. deleteLater leaves the old one alive until control returns to the event loop, in case
    // it is still handling a click.
    QMenu* eski = islem->menu();
    islem->setMenu(m);
    if (eski) eski->deleteLater();
    islem->show();
}

// ---- PDF and payment --------------------------------------------------------------------------

void FaturaForm::_pdf() {
    // Prints what is stored, not what is typed, and needs fid to be set. Edits made in the form
    // appear in the document only after they are saved.
    const Kayit f = F::getir(v, *fid);
    const QString unvan = v.deger(QStringLiteral("SELECT unvan FROM cari WHERE id=?"),
                                  {f.deger(QStringLiteral("cari_id"))})
                              .toString();
    const QString yol = ortak::cikti_klasoru(v, QStringLiteral("Faturalar")) + u'/' +
                        faturalar::belge_adi(f.deger(QStringLiteral("no")), unvan);
    try {
        belgeler::fatura_pdf(v, *fid, yol);
    } catch (const hata::Hata& e) {
        // The catch takes the core's general error type, so the unwritable file is recognised by
        // the start of its message. PDF_YAZILAMADI has to stay in step with the core's text;
        // otherwise the error is rethrown as a different one.
        if (!e.mesaj().startsWith(PDF_YAZILAMADI)) throw;
        ortak::hata(
            this, QStringLiteral("PDF yazılamadı; aynı dosya başka bir programda açık olabilir."));
        return;
    }
    ortak::ac(yol);
}

void FaturaForm::_odeme() {
    const Kayit f = F::getir(v, *fid);
    const QString oy = faturalar::odeme_yonu(f);
    // The lira total less what is already paid: 120000 with 50000 paid offers 70000. At zero or
    // below no amount is passed to the payment form.
    const qint64 kalan = f.tam(QStringLiteral("tl_tutar")) - F::odenen(v, *fid);
    // Opened over this form, which stays open; the pages and the account line are
    // renewed once the payment is saved.
    OdemeForm d(v, oy, f.tam(QStringLiteral("cari_id")), std::nullopt, *fid, this,
                kalan > 0 ? std::optional<qint64>(kalan) : std::nullopt);
    if (ortak::pencere_ac(d) != QDialog::Accepted) return;
    if (AnaPencere* ana = _ana()) ana->degisti();
    // Renews the balance in the account line; true leaves the due date alone, as a payment does
    // not change the terms.
    _cari_degisti(true);
    ortak::bildir(this, QStringLiteral("Kaydedildi."));
}

// ---- Loading and saving ---------------------------------------------------------------------

void FaturaForm::_doldur(const Kayit& f, const Kayitlar& ss) {
    // Called while _yukleniyor is up, so the signals set off here neither fetch a rate nor mark a
    // date as typed. It serves a stored invoice and a copy alike; fid tells the two apart.
    auto bos = [](const QVariant& d) { return d.isNull() || d.toString().isEmpty(); };
    if (!bos(f.deger(QStringLiteral("cari_id")))) {
        const qint64 cid = f.deger(QStringLiteral("cari_id")).toLongLong();
        // The invoice's own account stays choosable even when it is inactive now.
        if (fid) _cari_listede_tut(cid);
        cari->setCari(cid);
    }
    tarih->setIso(f.metin(QStringLiteral("tarih")));
    if (!bos(f.deger(QStringLiteral("vade")))) {
        vade->setIso(f.metin(QStringLiteral("vade")));
        // A stored due date is treated like a typed one and stands. That of a copy is not, so the
        // constructor's later _cari_degisti recalculates it from the copy's date and the account's
        // terms.
        _vade_elle = bool(fid);
    }
    no->setText(f.metin(QStringLiteral("no")));
    // Whatever is not "IADE", an empty type included, is shown as a sale type.
    const QString t = f.metin(QStringLiteral("tip")) == u"IADE" ? QStringLiteral("IADE")
                                                                : QStringLiteral("SATIS");
    const int ti = tip->findData(t);
    tip->setCurrentIndex(ti < 0 ? 0 : ti);
    QString p = f.metin(QStringLiteral("para"));
    if (p.isEmpty()) p = QStringLiteral("TRY");
    if (para->findText(p) >= 0) para->setCurrentText(p);
    // A stored (or copied) rate stands; 0 or 1 in a foreign currency is no rate, shown as
    // an empty field.
    const Ondalik k = para::dec(f.deger(QStringLiteral("kur")), Ondalik(0));
    // For example, USD at 34.5 is kept as a stored rate; USD at 1 goes to the other branch, where
    // the field is marked as having no rate and the constructor's _para_degisti then fetches one.
    if (p != u"TRY" && k > Ondalik(0) && k != Ondalik(1)) {
        kur->setDeger(k);
        kur_kaynak->kayitli();
    } else {
        // The lira's own 1; in a foreign currency the field is emptied and marked.
        kur->setDeger(Ondalik(1));
        // Forget the source first, then announce the currency: the 1 just set is right for the
        // lira, but in a foreign currency it must not pass for a rate.
        kur_kaynak->yok();
        kur_kaynak->para_degisti(p);
    }
    irsaliye->setText(f.metin(QStringLiteral("irsaliye_no")));
    const QString it = f.metin(QStringLiteral("irsaliye_tarih"));
    if (!it.isEmpty()) {
        irsaliye_tarih->setIso(it);
        // The signal handler ignores changes during filling, so a stored delivery note date has to
        // be marked as given here.
        _irsaliye_tarih_elle = true;
    }
    siparis->setText(f.metin(QStringLiteral("siparis_no")));
    // This section starts hidden; it is opened when it holds something, so stored values are not
    // overlooked.
    if (!bos(f.deger(QStringLiteral("irsaliye_no"))) ||
        !bos(f.deger(QStringLiteral("siparis_no"))) || !it.isEmpty())
        diger->show();
    aciklama->setPlainText(f.metin(QStringLiteral("aciklama")));
    // The row count, the pending counter and the two row caches describe the same table and are
    // reset together; what is left in one would otherwise be applied to the new rows.
    tablo->setRowCount(0);
    _bekleyen = 0;
    _editorler.clear();
    _okunan.clear();
    // The stored items go in first, so the blank row for further entry lands below them.
    _satirlari_bekle(ss);
    _satir_ekle();
}

// Runs the checks one after another and stores in a single call at the end. Each early return
// leaves the form open with its entries and nothing written. `istenen` is the state asked for; the
// stored state may override it further down.
void FaturaForm::_kaydet(const QString& istenen, bool pdf) {
    QString hedef = istenen;
    Kayit f = _baslik_verisi();
    if (f.bos(QStringLiteral("cari_id"))) {
        ortak::hata(this, QStringLiteral("Cari seçin."));
        cari->setFocus(Qt::OtherFocusReason);
        return;
    }
    if (!_girdiler_gecerli()) return;
    const QString pb = para->currentText();
    // The check gets both currency and date, because a rate that suited one day need not suit the
    // invoice date now shown. Lira invoices skip it.
    if (pb != u"TRY" && !kur_kaynak->gecerli(pb, tarih->iso())) {
        ortak::hata(this,
                    ortak::kur_yok_mesaji(QStringLiteral("Kur (1 döviz = TL)"), pb, tarih->iso()));
        kur->setFocus(Qt::OtherFocusReason);
        return;
    }
    const Kayitlar ss = _satir_verisi();
    if (ss.isEmpty()) {
        ortak::hata(this, QStringLiteral("En az bir kalem girin."));
        return;
    }
    // One question covers all zero-priced items. A zero price is allowed, as for goods given free,
    // but has to be confirmed.
    const bool sifir_fiyat = std::any_of(ss.begin(), ss.end(), [](const Kayit& s) {
        return para::dec(s.deger(QStringLiteral("fiyat"))).sifir();
    });
    if (sifir_fiyat &&
        !ortak::sor(this, QStringLiteral("Fiyatı sıfır olan kalem var. Yine de kaydedilsin mi?"),
                    {.evet = QStringLiteral("Kaydet")}))
        return;
    // Asked only when a purchase is issued: its number comes from the supplier and cannot be made
    // up here. A sale left without one is numbered when issued, and a draft can wait.
    if (yon == u"alis" && hedef == u"kesildi" && f.bos(QStringLiteral("no")) &&
        !ortak::sor(
            this,
            QStringLiteral("Tedarikçinin fatura numarası girilmedi. Numarasız kaydedilsin mi?"),
            {.evet = QStringLiteral("Kaydet")})) {
        no->setFocus(Qt::OtherFocusReason);
        return;
    }
    // An issued invoice stays issued even if a draft was asked for. The state is read from the
    // store at this moment, not from the buttons, which show it as it was when the headings were
    // last drawn.
    if (fid && F::getir(v, *fid).metin(QStringLiteral("durum")) == u"kesildi")
        hedef = QStringLiteral("kesildi");
    try {
        // Filled by the callback, which may not run at all: yil_disi_kaydet returns false when the
        // save is not carried out, and the form then stays open. An id of 0 passed to the core
        // stands for a new invoice.
        qint64 yeni = 0;
        if (!ortak::yil_disi_kaydet(this, v, f.metin(QStringLiteral("tarih")),
                                    QStringLiteral("Fatura"), tarih,
                                    [&] { yeni = F::kaydet(v, f, ss, hedef, fid.value_or(0)); }))
            return;
        // Set only after the save succeeded, so a new invoice that failed is still new on the next
        // try instead of pointing at a record that does not exist.
        fid = yeni;
    } catch (...) {
        // Whatever the save threw is shown here and the form stays open, so the entries are not
        // lost.
        ortak::hata(this, ortak::hata_metni(std::current_exception()));
        return;
    }
    // Comes after fid is set, since _pdf reads the stored invoice by it, and before accept(),
    // while the form can still be the parent of a message.
    if (pdf) _pdf();
    accept();
}

// ---- Cancelling, deleting, copying ------------------------------------------------------------

void FaturaForm::_iptal() {
    if (!ortak::sor(this, QStringLiteral("Fatura iptal edilsin mi? Cari hesaptan düşülür."),
                    {.evet = QStringLiteral("İptal et"), .tehlikeli = true}))
        return;
    // Works on the stored invoice by id; changes typed but not saved are left out. accept() then
    // closes the form with the same result as a save, so the opener sees it as a change.
    F::iptal(v, *fid);
    accept();
}

void FaturaForm::_sil() {
    if (!ortak::sor(this, QStringLiteral("Taslak silinsin mi?"),
                    {.evet = QStringLiteral("Sil"), .tehlikeli = true}))
        return;
    // As with cancelling, accept() reports the deletion to the opener as a completed change.
    F::sil(v, *fid);
    accept();
}

void FaturaForm::_kopyala() {
    auto kopya = F::kopyala(v, *fid);
    const QString kopya_yon = kopya.first.metin(QStringLiteral("yon"));
    // The parent and the main window are fetched before this form closes. The copy is opened over
    // that parent, because a child of a closed form would have a hidden window as its owner.
    QWidget* ust = parentWidget();
    AnaPencere* ana = _ana();
    // Hands over to the copy without a question.
    QDialog::reject();
    FaturaForm yeni(v, kopya_yon, std::nullopt, std::nullopt, ust, std::move(kopya));
    if (ortak::pencere_ac(yeni) == QDialog::Accepted && ana) ana->degisti();
}

// ---- Account, due date, currency and rate ---------------------------------------------------

void FaturaForm::_cari_listede_tut(qint64 cid) {
    // An account already listed is left alone, so it does not appear twice.
    if (cari->findData(QVariant(qlonglong(cid))) >= 0) return;
    const auto r = v.q1(QStringLiteral("SELECT unvan, vergi_no FROM cari WHERE id=?"), {cid});
    if (!r) return;
    QString metin = r->metin(QStringLiteral("unvan"));
    const QString vn = r->metin(QStringLiteral("vergi_no"));
    if (!vn.isEmpty()) metin += QStringLiteral("  ·  ") + vn;
    // Adding an entry to an empty combo box selects it and would report a changed account; the
    // caller makes the choice itself afterwards.
    const QSignalBlocker kilit(cari);
    cari->ekle(metin, cid);
}

// Refreshes everything that hangs on the account: the currency, the line under the field and,
// unless vade_koru is set, the due date. Without an account it clears the line and leaves the rest
// as it is.
void FaturaForm::_cari_degisti(bool vade_koru) {
    const auto cid = cari->cari_id();
    if (!cid) {
        cari_bilgi->setText(QString());
        return;
    }
    const Kayit c = C::getir(v, *cid);
    const qint64 b = C::bakiye(v, *cid);
    // Two balances are used below: pbb, in the account's own currency pb, is the one shown, while
    // b is compared with the risk limit.
    const auto [pb, pbb] = C::bakiye_pb(v, *cid);
    if (pb != u"TRY") {
        // An account kept in a foreign currency fixes the invoice currency. The text is changed
        // before the box is locked, and the change runs _para_degisti, which may start fetching a
        // rate.
        if (para->currentText() != pb) para->setCurrentText(pb);
        para->setEnabled(false);
        para->setToolTip(QStringLiteral("Bu cari ") + pb +
                         QStringLiteral(" hesabıyla çalışıyor; faturası ") + pb +
                         QStringLiteral(" kesilir."));
    } else if (!para->isEnabled()) {
        // Coming from a foreign currency account, the box is released but its currency is left for
        // the user to change.
        para->setEnabled(true);
        para->setToolTip(QString());
    }

    // The label shows rich text, so the stored values are escaped; a "<" in a tax office name
    // would otherwise be read as markup. The coloured spans below are the form's own.
    QStringList parcalar;
    const QString vno = c.metin(QStringLiteral("vergi_no"));
    // Ten digits make a company tax number (VKN); other lengths are labelled as a personal number
    // (TCKN), which has eleven.
    if (!vno.isEmpty())
        parcalar << (vno.size() == 10 ? QStringLiteral("VKN ") : QStringLiteral("TCKN ")) +
                        vno.toHtmlEscaped();
    const QString vd = c.metin(QStringLiteral("vergi_dairesi"));
    if (!vd.isEmpty()) parcalar << QStringLiteral("V.D. ") + deger::ayrik(vd).toHtmlEscaped();
    const QString il = c.metin(QStringLiteral("il"));
    if (!il.isEmpty()) parcalar << deger::ayrik(il).toHtmlEscaped();
    // The sign is shown as a letter: -5000 is printed as the amount 5000 followed by A, and +5000
    // followed by B.
    if (pbb == 0)
        parcalar << QStringLiteral("bakiye 0");
    else
        parcalar << QStringLiteral("bakiye ") +
                        ortak::para_tr(pbb < 0 ? -pbb : pbb, pb).toHtmlEscaped() +
                        (pbb > 0 ? QStringLiteral(" B") : QStringLiteral(" A"));
    const qint64 risk = c.tam(QStringLiteral("risk_limit"));
    // A limit of 0 means no limit. Reaching the limit is still allowed: with 100000 a balance of
    // 100000 gives no warning, 100001 does.
    if (risk != 0 && b > risk)
        parcalar << QStringLiteral("<span style='color:") + QLatin1String(T::KIRMIZI) +
                        QStringLiteral("'>risk limiti aşıldı (") +
                        ortak::para_tr(risk).toHtmlEscaped() + QStringLiteral(")</span>");
    if (yon == u"satis" && vno.isEmpty())
        parcalar << QStringLiteral("<span style='color:") + QLatin1String(T::TURUNCU) +
                        QStringLiteral("'>vergi / TC no yok</span>");
    cari_bilgi->setText(parcalar.join(QStringLiteral("  ·  ")));

    // The due date follows the account only while the user has not set it.
    if (!vade_koru && !_vade_elle) _vade_hesapla();
}

// Invoice date plus the account's days: 2025-01-20 with 30 days gives 2025-02-19. Without an
// account, or with no days stored, the due date equals the invoice date.
void FaturaForm::_vade_hesapla() {
    qint64 gun = 0;
    if (const auto cid = cari->cari_id())
        gun = v.deger(QStringLiteral("SELECT vade_gun FROM cari WHERE id=?"), {*cid}).toLongLong();
    const QDate d = QDate::fromString(tarih->iso(), QStringLiteral("yyyy-MM-dd")).addDays(gun);
    // The flag is raised so that the date handler does not take this change for the user's; if it
    // did, the due date would stop following the account after its first calculation. The old
    // value is put back instead of false because the form may still be filling.
    const bool eski = _yukleniyor;
    _yukleniyor = true;
    vade->setIso(d.toString(QStringLiteral("yyyy-MM-dd")));
    _yukleniyor = eski;
}

// Order of work: due date, rate, headings, totals. The headings are renewed because the number
// preview depends on the year. While filling none of this happens; the constructor does the
// refresh at the end.
void FaturaForm::_tarih_degisti() {
    if (!_vade_elle && !_yukleniyor) _vade_hesapla();
    if (!_yukleniyor) {
        // A fetched rate, or one on its way, belongs to the old date: ask for the new one.
        if (para->currentText() != u"TRY" &&
            (_kur_bekliyor || kur_kaynak->tur() == ortak::KurKaynagi::Tur::Liste))
            _kur_al();
        _basliklar();
        _hesapla();
    }
}

void FaturaForm::_yeni_cari() {
    const auto cid = _cari_formu_ac(
        Kayit{{"tur", yon == u"satis" ? QStringLiteral("musteri") : QStringLiteral("tedarikci")}});
    if (!cid) return;
    // The new account is not in the list yet, so the list is renewed before the account is chosen.
    cari->yenile(cid);
    cari->setCari(cid);
}

// Gives nothing when the account form is closed without saving, which the caller takes as "keep
// the present account".
std::optional<qint64> FaturaForm::_cari_formu_ac(const Kayit& varsayilan) {
    CariForm k(v, std::nullopt, this, varsayilan);
    if (ortak::pencere_ac(k) != QDialog::Accepted) return std::nullopt;
    return k.cid;
}

// Runs on a change of currency and once from the constructor. It shows or hides the rate field,
// settles the rate for the new currency and recalculates in either case.
void FaturaForm::_para_degisti(const QString& p) {
    kur_alan->setVisible(p != u"TRY");
    if (p == u"TRY") {
        // The lira needs no lookup: the rate is 1, and a request still on its way is given up so
        // that its answer cannot overwrite that 1.
        kur->setDeger(Ondalik(1));
        kur_kaynak->yok();
        kur_notu->hide();
        _kur_birak();
    } else {
        // A rate held for another currency is emptied and marked.
        kur_kaynak->para_degisti(p);
        // No rate yet (an emptied field, a stored 0 or 1), or one on its way for the old
        // currency: fetch.
        if (!_yukleniyor && (_kur_bekliyor || kur_kaynak->tur() == ortak::KurKaynagi::Tur::Yok))
            _kur_al();
    }
    _onceki_para = p;
    _hesapla();
}

// Gives up the pending request without stopping its thread. Raising the number is enough: if
// request 5 is on its way the counter becomes 6, and _kur_geldi ignores answer 5. The button is
// restored here because that ignored answer will not do it.
void FaturaForm::_kur_birak() {
    if (!_kur_bekliyor) return;
    ++_kur_istek;
    _kur_bekliyor = false;
    kur_dugme->setEnabled(true);
    kur_dugme->setText(QStringLiteral("TCMB"));
}

// Starts a lookup and returns at once; the answer arrives in _kur_geldi. Several workers may run
// at the same time, and the rising request number decides which answer counts.
void FaturaForm::_kur_al() {
    const QString pb = para->currentText();
    const QString t = tarih->iso();
    const quint64 istek = ++_kur_istek;
    // A request made before change watching begins belongs to the opening of the form. Its number
    // is remembered so that its answer, though it comes later, is not counted as an edit.
    if (!izleniyor()) _kur_acilis = istek;
    // Currency and date are kept as they were asked for; both may change before the answer comes,
    // and _kur_geldi compares them with the fields.
    _kur_istek_para = pb;
    _kur_istek_tarih = t;
    _kur_bekliyor = true;
    kur_dugme->setEnabled(false);
    kur_dugme->setText(QStringLiteral("…"));

    // The lookup hook is copied here, on the GUI thread; the worker owns its copy.
    auto bul = ortak::kancalar().kur;
    ++_surenler;
    // The thread is detached and may outlive the form, so it captures copies and the shared
    // channel but not `this`.
    std::thread([kanal = _kanal, bul = std::move(bul), pb, t, istek]() mutable {
        // The slow lookup runs outside the lock. Held during it, the lock would make closing the
        // form wait for the answer.
        const ortak::KurCevabi c = ortak::kur_sor(bul, pb, t, QStringLiteral("alis"));
        {
            // Held from the null check to the end of the emit, so the form cannot take the
            // receiver away in between. The emit only queues the answer, so the lock is held
            // briefly.
            QMutexLocker kilit(&kanal->kilit);
            if (fatura_form::KurSinyali* s = kanal->alici)
                Q_EMIT s->geldi(c.kur ? QVariant::fromValue(*c.kur) : QVariant(), c.metin, istek);
        }
        // The channel and the hook are released by hand before the count drops; left to the end of
        // the lambda, they would still be alive when _suren_getirmeler() already reads zero.
        kanal.reset();
        bul = nullptr;
        --_surenler;
    }).detach();
}

// Fetches a rate for the calculation without touching the rate field or its button. The key is
// noted before the thread starts, so repeated calls for the same currency and day ask once, also
// when that lookup fails.
void FaturaForm::_gun_kuru_iste(const QString& pb, const QString& t) {
    if (_gun_kuru_istenen.contains(pb + u'|' + t)) return;
    _gun_kuru_istenen.insert(pb + u'|' + t);
    auto bul = ortak::kancalar().kur;
    ++_surenler;
    std::thread([kanal = _kanal, bul = std::move(bul), pb, t]() mutable {
        const ortak::KurCevabi c = ortak::kur_sor(bul, pb, t, QStringLiteral("alis"));
        {
            QMutexLocker kilit(&kanal->kilit);
            // The answer carries its own currency and date and needs no request number: arriving
            // late, it is still filed under the right key.
            if (fatura_form::KurSinyali* s = kanal->alici)
                Q_EMIT s->gun_kuru(pb, t, c.kur ? QVariant::fromValue(*c.kur) : QVariant(),
                                   c.metin);
        }
        kanal.reset();
        bul = nullptr;
        --_surenler;
    }).detach();
}

void FaturaForm::_kur_geldi(const QVariant& k, const QString& m, quint64 istek) {
    // A newer request is on its way, or the user typed a rate: this answer is stale.
    if (istek != _kur_istek) return;
    // Only the newest request gets this far, so the button is not released by an old answer while
    // another lookup is running.
    _kur_bekliyor = false;
    kur_dugme->setEnabled(true);
    kur_dugme->setText(QStringLiteral("TCMB"));
    // The currency changed while the rate was on its way.
    if (_kur_istek_para != para->currentText()) return;
    // The date changed: the rate of the date shown is asked for instead.
    if (_kur_istek_tarih != tarih->iso()) {
        // If the rate was asked for 2025-03-10 and the field now shows 2025-03-11, this answer is
        // dropped and a new request starts, which disables the button again.
        _kur_al();
        return;
    }
    if (!k.isValid() || k.isNull()) {
        // Asked for with the button: a box; fetched on its own: the note.
        if (_kur_elle == istek) {
            kur_notu->hide();
            ortak::hata(this, m + QStringLiteral("\n\nKuru elle girebilirsiniz."));
        } else {
            kur_notu->setText(QStringLiteral("Kur alınamadı; elle girin."));
            kur_notu->setToolTip(ortak::duz_ipucu(m));
            kur_notu->show();
        }
        // Announces the currency once more, so that a rate left over from a different one does not
        // stand after a failed lookup.
        kur_kaynak->para_degisti(para->currentText());
        return;
    }
    kur_notu->hide();
    // Shared by both ways of filling below. The value is set first and its source noted after it;
    // with the source set to the list, a later change of date fetches the rate again.
    const auto doldur = [&] {
        // Four decimals, as the field was created with: 34.567812 becomes 34.5678.
        kur->setDeger(para::yuvarla(k.value<Ondalik>(), 4));
        kur_kaynak->liste(_kur_istek_para, _kur_istek_tarih, m);
        _hesapla();
    };
    // A rate asked for while the form was being filled is no entry of the user.
    if (istek == _kur_acilis)
        programdan(doldur);
    else
        doldur();
}
