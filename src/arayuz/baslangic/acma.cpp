// Safe opening of a data file and the recovery-code window.
#include <sqlite3.h>

#include <QApplication>
#include <QClipboard>
#include <QDateTime>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>
#include <atomic>
#include <future>
#include <vector>

#include "arayuz/baslangic/baslangic.h"
#include "arayuz/baslangic/ic.h"
#include "arayuz/ortak/bekleme.h"
#include "arayuz/ortak/ortak.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/cari.h"
#include "cekirdek/deger.h"
#include "cekirdek/rapor.h"

namespace T = tema;

namespace baslangic {

namespace {

// The ordinary pointer over a box or window shown while a caller's wait cursor is up.
class NormalImlec {
  public:
    NormalImlec() : acik_(QApplication::overrideCursor() != nullptr) {
        if (acik_) QApplication::setOverrideCursor(Qt::ArrowCursor);
    }
    ~NormalImlec() {
        if (acik_) QApplication::restoreOverrideCursor();
    }
    NormalImlec(const NormalImlec&) = delete;
    NormalImlec& operator=(const NormalImlec&) = delete;

  private:
    bool acik_;
};

const QString KOPYA_OLMADI = QStringLiteral("Temizlenmiş kopya oluşturulamadı: ");

// A file refused for objects the program does not make: a copy without them is offered
// beside it, and opened as any file is; the file itself stays as it is.
VeriP temiz_kopya_sun(const QString& yol, QWidget* ust, const QString& acik_yol,
                      const QString& bas) {
    const QString soru =
        bas + QStringLiteral(
                  "\n\nBu nesneler çıkarılmış bir kopya dosyanın yanında oluşturulabilir; "
                  "asıl dosya değiştirilmez.");
    if (!ortak::sor(ust, soru,
                    {.evet = QStringLiteral("Temizlenmiş kopya oluştur"),
                     .hayir = QStringLiteral("Kapat")}))
        return {};
    QString kopya;
    auto durum = std::make_shared<ortak::IsDurumu>();
    durum->vazgecilebilir = true;
    try {
        kopya = ortak::uzun_is(
            ust, QStringLiteral("Temizlenmiş kopya oluşturuluyor…"),
            [yol, ad = ortak::dosya_adi(QFileInfo(yol).completeBaseName()), durum] {
                return veri::temiz_kopya(yol, ad, &durum->vazgec);
            },
            durum);
    } catch (const std::exception& e) {
        const QString m = ortak::hata_metni(e);
        if (durum->vazgec) {
            ortak::bilgi(ust, m);
            return {};
        }
        ortak::hata(ust, m.startsWith(KOPYA_OLMADI) ? m : KOPYA_OLMADI + m);
        return {};
    }
    ortak::bilgi(ust, QStringLiteral("Temizlenmiş kopya oluşturuldu:\n") + deger::ayrik(kopya) +
                          QStringLiteral("\n\nAsıl dosya değiştirilmedi. Kopya şimdi açılıyor."));
    return guvenli_ac(kopya, ust, acik_yol);
}

// Builds what the file keeps beside its ledger when it must (the first opening of a busy
// year: seconds) on a thread of its own, each step counted in the waiting window while
// the window answers; only looked at otherwise. One transaction: cut off, the file is as
// it was and is built again at its next opening.
// A file that cannot take them now (a full disk) is still opened; the lists and reports
// that read them say why or read the rows themselves.
void toplamlari_kur(const VeriP& d, QWidget* ust) {
    const auto hazirla = [d] {
        try {
            cari::toplamlari_hazirla(*d);
        } catch (const std::exception&) {
        }
        try {
            rapor::gunluk_hazirla(*d);
        } catch (const std::exception&) {
        }
    };
    bool kurulacak = true;
    try {
        kurulacak = cari::toplamlar_kurulacak(*d) || rapor::gunluk_kurulacak(*d);
    } catch (const std::exception&) {
    }
    if (!kurulacak) {
        hazirla();
        return;
    }
    const NormalImlec imlec;
    auto durum = std::make_shared<ortak::IsDurumu>();
    durum->yaz(QStringLiteral("Veri dosyası hazırlanıyor…"));
    ortak::uzun_is(ust, QStringLiteral("Veri dosyası hazırlanıyor…"), hazirla, durum);
}

}  // namespace

void _varsayilansiz(QDialog* d) {
    for (QPushButton* b : d->findChildren<QPushButton*>()) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
}

bool acilis_denetimi(veri::Veri& v) {
    const Kayitlar tablolar = v.q(QStringLiteral(
        "SELECT name, wr FROM pragma_table_list WHERE schema='main' AND type='table' AND "
        "name NOT LIKE 'sqlite!_%' ESCAPE '!'"));
    std::vector<std::pair<qint64, QString>> denetlenecek;
    for (const Kayit& r : tablolar) {
        const QString ad = r.at(0).toString();
        const QString tirnakli = u'"' + QString(ad).replace(u'"', QStringLiteral("\"\"")) + u'"';
        // A table's size from its largest row id, or for one without row ids by counting
        // no further than the limit.
        const qint64 satir =
            r.at(1).toLongLong()
                ? v.deger(QStringLiteral("SELECT count(*) FROM (SELECT 1 FROM %1 LIMIT %2)")
                              .arg(tirnakli)
                              .arg(ACILISTA_DENETLENEN + 1))
                      .toLongLong()
                : v.deger(QStringLiteral("SELECT COALESCE(MAX(rowid), 0) FROM ") + tirnakli)
                      .toLongLong();
        if (satir <= ACILISTA_DENETLENEN) denetlenecek.emplace_back(satir, ad);
    }
    // The largest first, shared out between the file's connection and two spares, which
    // stay for the first page's reads.
    std::sort(denetlenecek.begin(), denetlenecek.end(),
              [](const auto& a, const auto& b) { return a.first > b.first; });
    std::atomic<size_t> sira{0};
    std::atomic<bool> bozuk{false};
    const auto denetle = [&](veri::Veri& b) {
        try {
            for (size_t i; !bozuk && (i = sira++) < denetlenecek.size();) {
                const QString metin =
                    u'\'' + QString(denetlenecek[i].second).replace(u'\'', QStringLiteral("''")) + u'\'';
                if (b.deger(QStringLiteral("PRAGMA quick_check(%1)").arg(metin)).toString() !=
                    QLatin1String("ok"))
                    bozuk = true;
            }
        } catch (...) {
            bozuk = true;
            throw;
        }
    };
    std::vector<std::future<void>> yanlar;
    const size_t yan = std::min<size_t>(2, denetlenecek.size() / 2);
    for (size_t i = 0; i < yan; ++i)
        yanlar.push_back(std::async(std::launch::async, [&, havuz = v.yardimcilar()] {
            veri::Yardimci y(havuz);
            denetle(*y);
        }));
    std::exception_ptr hata;
    try {
        denetle(v);
    } catch (...) {
        hata = std::current_exception();
    }
    for (auto& f : yanlar) {
        try {
            f.get();
        } catch (...) {
            if (!hata) hata = std::current_exception();
        }
    }
    if (hata) std::rethrow_exception(hata);
    return !bozuk;
}

VeriP yedekten_kurtar(const QString& yol, QWidget* ust, const QString& bas,
                      const std::function<void()>& once) {
    const NormalImlec imlec;
    // Each backup is checked whole: on a busy year that is seconds apiece.
    const QString yedek_yolu = ortak::uzun_is(ust, QStringLiteral("Sağlam yedek aranıyor…"),
                                              [yol] { return yedek::son_saglam(yol); });
    if (yedek_yolu.isEmpty()) {
        ortak::hata(ust, bas + QStringLiteral("\n\nYedekler klasöründe sağlam yedek bulunamadı."));
        return {};
    }
    const QFileInfo yf(yedek_yolu);
    const QString zaman =
        yf.lastModified().toLocalTime().toString(QStringLiteral("dd.MM.yyyy HH:mm"));
    const QString bulunan = bas + QStringLiteral("\n\nSon sağlam yedek: ") +
                            deger::ayrik(yf.fileName()) + QStringLiteral(" (") + zaman +
                            QStringLiteral(")\n");
    // Only another company's or year's backup is left: another year's never put in this
    // file's place, another company's only once the user agreed.
    const auto f = yedek::donem_farki(yol, yedek_yolu, true);
    if (f && f->baska_yil) {
        baska_donem_yedegi(ust, yol, yedek_yolu, *f, bulunan, true);
        return {};
    }
    if (f) {
        if (!baska_firma_onayi(ust, *f, bulunan + u'\n',
                               QStringLiteral("Bozuk dosya silinmez, '.bozuk' uzantısıyla "
                                              "yanında saklanır; veri dosyası")))
            return {};
    } else {
        const QString soru = bulunan + QStringLiteral(
                                           "Bu yedek geri yüklensin mi? (Bozuk dosya silinmez, "
                                           "'.bozuk' uzantısıyla yanında saklanır.)");
        if (!ortak::sor(ust, soru, {.evet = QStringLiteral("Yedeği geri yükle")})) return {};
    }
    const bool baska_firma = f.has_value();
    try {
        if (once) once();
        auto durum = std::make_shared<ortak::IsDurumu>();
        return ortak::uzun_is(
            ust, QStringLiteral("Yedek geri yükleniyor…"),
            [yol, yedek_yolu, durum, baska_firma] {
                const yedek::IlerlemeKapsami k(ortak::yedek_ilerlemesi(durum));
                return yedek::dosyadan_geri_yukle(yol, yedek_yolu, baska_firma);
            },
            durum);
    } catch (const std::exception& e) {
        const QString onek = QStringLiteral("Yedek geri yüklenemedi: ");
        const QString m = ortak::hata_metni(e);
        ortak::hata(ust, m.startsWith(onek) ? m : onek + m);
        return {};
    }
}

VeriP guvenli_ac(const QString& yol, QWidget* ust, const QString& acik_yol, bool kopya_sun) {
    // A file that is not there is told, and nothing is made in its place; a repair that
    // was cut off just before its last rename is finished first.
    const auto yok = [&] { return !QFileInfo(yol).isFile() && !yedek::kurtarilani_yerine_koy(yol); };
    const auto yok_de = [&] {
        const NormalImlec imlec;
        ortak::hata(ust, veri::bulunamadi(yol));
        return VeriP{};
    };
    if (yok()) return yok_de();
    QString neden;
    bool yabanci = false;
    VeriP d;
    try {
        const auto ac = [yol] { return std::make_shared<veri::Veri>(yol, veri::Veri::Acilis::VarOlan); };
        // A large file from elsewhere is read whole for values over the limit: seconds.
        if (veri::degerler_aranacak(yol)) {
            const NormalImlec imlec;
            const QString baslik = QStringLiteral("Veri dosyası denetleniyor…");
            auto durum = std::make_shared<ortak::IsDurumu>();
            d = ortak::uzun_is(
                ust, baslik,
                [ac, durum, baslik] {
                    durum->yaz(baslik);
                    return ac();
                },
                durum);
        } else {
            d = ac();
        }
        if (acilis_denetimi(*d)) {
            donem::kalan_gecicileri_sil(*d);
            try {
                toplamlari_kur(d, ust);
            } catch (const std::exception&) {
            }
            return d;
        }
        d->kapat();
        d.reset();
        neden = QStringLiteral("Veri dosyası bozuk (bütünlük denetimi geçmedi).");
    } catch (const std::exception& e) {
        if (d) d->kapat();
        d.reset();
        if (yok()) return yok_de();
        neden = ortak::hata_metni(e);
        yabanci = dynamic_cast<const veri::YabanciNesneHatasi*>(&e) != nullptr;
    }
    const QString bas =
        QStringLiteral("Veri dosyası açılamadı:\n") + deger::ayrik(yol) + QStringLiteral("\n\n") + neden;
    const NormalImlec imlec;

    // The main window's own file stays where it is; its restore goes through the settings.
    if (!acik_yol.isEmpty() && donem::ayni_yol(yol, acik_yol)) {
        ortak::hata(ust, bas + QStringLiteral(
                                   "\n\nBu dosya şu an programda açık; yedeği geri yüklemek için "
                                   "Ayarlar'daki yedekleme bölümünü kullanın."));
        return {};
    }

    if (yabanci && kopya_sun) return temiz_kopya_sun(yol, ust, acik_yol, bas);
    return yedekten_kurtar(yol, ust, bas);
}

std::unique_ptr<QDialog> kurtarma_penceresi(QWidget* ust, const QString& kod) {
    auto d = std::make_unique<QDialog>(ust);
    d->setWindowTitle(QStringLiteral("Parolanız belirlendi"));
    d->setMinimumWidth(500);
    auto* l = new QVBoxLayout(d.get());
    l->setContentsMargins(24, 22, 24, 18);
    l->setSpacing(10);

    auto* baslik = new QLabel(QStringLiteral("Parolanız belirlendi"));
    baslik->setObjectName(QStringLiteral("baslik"));
    l->addWidget(baslik);

    auto* not_ =
        new QLabel(QStringLiteral("<b>Kurtarma kodunuz</b> — parolanızı unutursanız giriş "
                                  "ekranındaki 'Parolamı unuttum' ile bu "
                                  "kodla yeni parola belirlersiniz. Kâğıda yazıp güvenli bir yerde "
                                  "saklayın; bir daha gösterilmez."));
    not_->setTextFormat(Qt::RichText);
    not_->setWordWrap(true);
    not_->setObjectName(QStringLiteral("etiket"));
    l->addWidget(not_);

    auto* satir = new QHBoxLayout;
    auto* alan = new QLineEdit(kod);
    alan->setObjectName(QStringLiteral("kurtarma_kodu"));
    alan->setReadOnly(true);
    alan->setAlignment(Qt::AlignCenter);
    alan->setStyleSheet(
        QStringLiteral("font-family:Consolas,monospace;font-size:18pt;font-weight:700;color:") +
        QLatin1String(T::VURGU_KOYU) + QStringLiteral(";padding:10px;letter-spacing:2px;"));
    satir->addWidget(alan, 1);
    QPushButton* kopyala = ortak::dugme(QStringLiteral("Kopyala"), QStringLiteral("kopya"));
    QObject::connect(kopyala, &QPushButton::clicked, d.get(),
                     [kod] { QApplication::clipboard()->setText(kod); });
    satir->addWidget(kopyala);
    l->addLayout(satir);

    auto* kutu = new QFrame;
    kutu->setObjectName(QStringLiteral("bilgi"));
    auto* kl = new QVBoxLayout(kutu);
    kl->setContentsMargins(14, 10, 14, 10);
    auto* ipucu = new QLabel(QStringLiteral(
        "<b>Açılışta parola sorulmasın mı istiyorsunuz?</b><br>Programda <b>Ayarlar → Güvenlik</b> "
        "bölümüne gidin, mevcut parolanızı yazıp <b>'Parolayı kaldır'</b> düğmesine basın. Bundan "
        "sonra "
        "giriş ekranında yalnız <b>'Giriş'</b> düğmesine basmanız yeterli olur.<br>Parolayı "
        "istediğiniz "
        "zaman yine aynı yerden yeni parola belirleyerek açabilirsiniz."));
    ipucu->setTextFormat(Qt::RichText);
    ipucu->setWordWrap(true);
    ipucu->setStyleSheet(QStringLiteral("background:transparent;"));
    kl->addWidget(ipucu);
    l->addWidget(kutu);

    auto* alt = new QHBoxLayout;
    alt->addStretch(1);
    QPushButton* tamam =
        ortak::dugme(QStringLiteral("Tamam"), QStringLiteral("tamam"), QStringLiteral("birincil"));
    tamam->setMinimumWidth(120);
    tamam->setDefault(true);
    QObject::connect(tamam, &QPushButton::clicked, d.get(), &QDialog::accept);
    alt->addWidget(tamam);
    l->addLayout(alt);
    return d;
}

void kurtarma_kodu_goster(QWidget* ust, const QString& kod) {
    std::unique_ptr<QDialog> d = kurtarma_penceresi(ust, kod);
    const NormalImlec imlec;
    d->exec();
}

}  // namespace baslangic
