// Ledger tables of the accounts page, balance texts, the statement and letter PDFs and
// the small texts of the cards and the import summary.
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "arayuz/cariler/cariler.h"
#include "cekirdek/belgeler.h"
#include "cekirdek/cari.h"
#include "cekirdek/para.h"
#include "cekirdek/veri.h"

namespace C = cari;
namespace B = belgeler;

namespace cariler {

namespace {

bool _bos(const QVariant& d) { return !d.isValid() || d.isNull() || d.toString().isEmpty(); }

// A whole amount of a row key; none, empty or unreadable text is 0.
qint64 _tam(const QVariant& d) { return _bos(d) ? 0 : d.toLongLong(); }

// The amount of a key, or no value when it is zero or missing.
QVariant _sifirsiz(const Kayit& r, const QString& k) {
    const qint64 t = _tam(r.deger(k));
    return t ? QVariant(qlonglong(t)) : QVariant();
}

}  // namespace

QString _bakiye_metin(const QVariant& b, const QString& para) {
    const qint64 t = _tam(b);
    if (t == 0) return ortak::para_tr(qint64(0), para);
    const qint64 mutlak = t < 0 ? -t : t;
    return ortak::para_tr(mutlak, para) + (t > 0 ? QStringLiteral(" B") : QStringLiteral(" A"));
}

QList<ortak::Kolon> _hareket_kolonlari() {
    using ortak::Kolon;
    return {
        Kolon{.baslik = QStringLiteral("Tarih"),
              .alan = QStringLiteral("tarih"),
              .tip = QStringLiteral("tarih"),
              .genislik = 100},
        Kolon{.baslik = QStringLiteral("Belge no"),
              .alan = QStringLiteral("belge_no"),
              .genislik = 170},
        Kolon{.baslik = QStringLiteral("Açıklama"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  return QVariant(ortak::kisalt(r.deger(QStringLiteral("aciklama")).toString()));
              }),
              .esnek = true,
              .tam = [](const Kayit& r) { return r.deger(QStringLiteral("aciklama")); }},
        Kolon{.baslik = QStringLiteral("Vade"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  const QVariant vade = r.deger(QStringLiteral("vade"));
                  if (_bos(vade) || vade.toString() == r.deger(QStringLiteral("tarih")).toString())
                      return QVariant(QString());
                  return vade;
              }),
              .tip = QStringLiteral("tarih"),
              .genislik = 100},
        Kolon{.baslik = QStringLiteral("Borç"),
              .alan =
                  Kolon::Fn([](const Kayit& r) { return _sifirsiz(r, QStringLiteral("pb_borc")); }),
              .tip = QStringLiteral("para"),
              .genislik = 120,
              .para_alani = QStringLiteral("pb")},
        Kolon{.baslik = QStringLiteral("Alacak"),
              .alan = Kolon::Fn(
                  [](const Kayit& r) { return _sifirsiz(r, QStringLiteral("pb_alacak")); }),
              .tip = QStringLiteral("para"),
              .genislik = 120,
              .para_alani = QStringLiteral("pb")},
        Kolon{.baslik = QStringLiteral("Bakiye"),
              .alan = QStringLiteral("pb_bakiye"),
              .tip = QStringLiteral("bakiye"),
              .genislik = 140,
              .para_alani = QStringLiteral("pb")},
        Kolon{.baslik = QStringLiteral("TL karşılığı"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  const QVariant b = _sifirsiz(r, QStringLiteral("borc"));
                  return b.isValid() ? b : _sifirsiz(r, QStringLiteral("alacak"));
              }),
              .tip = QStringLiteral("para"),
              .genislik = 120,
              .ipucu = QStringLiteral("İşlem günü kuruyla TL tutarı (muhasebe kaydı)")},
        Kolon{.baslik = QStringLiteral("Kur"),
              .alan = Kolon::Fn([](const Kayit& r) {
                  const QVariant k = r.deger(QStringLiteral("kur"));
                  if (_bos(k)) return QVariant(QString());
                  return QVariant(para::bicim(para::dec(k), 4));
              }),
              .genislik = 80},
    };
}

QString _kalem_metni(const Kayit& k, const QString& para) {
    const QString sembol = para::SEMBOL.value(para, para);
    QStringList ekler;
    if (_tam(k.deger(QStringLiteral("iskonto"))) != 0)
        ekler << QStringLiteral("isk. %") +
                     para::miktar_bicim(para::dec(k.deger(QStringLiteral("iskonto_oran"))));
    const qint64 kdv = _tam(k.deger(QStringLiteral("kdv_oran")));
    if (kdv != 0) ekler << QStringLiteral("KDV %") + QString::number(kdv);
    QString birim = k.metin(QStringLiteral("birim"));
    if (birim.isEmpty()) birim = QStringLiteral("Adet");

    QString s = QStringLiteral("   \u2022  ") + k.metin(QStringLiteral("ad"));
    const QString aciklama = k.metin(QStringLiteral("aciklama"));
    if (!aciklama.isEmpty()) s += QStringLiteral(" \u2014 ") + aciklama;
    s += QStringLiteral(":  ") + para::miktar_bicim(para::dec(k.deger(QStringLiteral("miktar"))));
    if (birim != u"Adet") s += u' ' + birim;
    s += QStringLiteral(" \u00D7 ") + para::bicim(para::dec(k.deger(QStringLiteral("fiyat"))));
    s += QStringLiteral(" = ") + para::bicim(para::tutar(_tam(k.deger(QStringLiteral("tutar")))));
    s += u' ' + sembol;
    if (!ekler.isEmpty()) s += QStringLiteral("  (") + ekler.join(QStringLiteral(", ")) + u')';
    return s;
}

void _hareket_yukle(ortak::Tablo* tablo, Kayitlar satirlar, const QString& pb, veri::Veri* v,
                    bool kalemler) {
    if (kalemler && v) {
        C::kalem_ekle(*v, satirlar);
        Kayitlar yeni;
        yeni.reserve(satirlar.size());
        for (const Kayit& r : satirlar) {
            yeni << r;
            const QVariant kl = r.deger(QStringLiteral("kalemler"));
            if (!kl.isValid()) continue;
            const Kayit f = r.deger(QStringLiteral("fatura")).value<Kayit>();
            QString fpb = f.metin(QStringLiteral("para"));
            if (fpb.isEmpty()) fpb = QStringLiteral("TRY");
            const QVariant fid = r.deger(QStringLiteral("fatura_id"));
            for (const Kayit& k : kl.value<Kayitlar>()) {
                Kayit s;
                s.ayarla(QStringLiteral("_kalem"), true);
                s.ayarla(QStringLiteral("_soluk"), true);
                s.ayarla(QStringLiteral("tarih"), QVariant());
                s.ayarla(QStringLiteral("belge_no"), QString());
                s.ayarla(QStringLiteral("vade"), QVariant());
                s.ayarla(QStringLiteral("aciklama"), _kalem_metni(k, fpb));
                s.ayarla(QStringLiteral("pb_bakiye"), QVariant());
                s.ayarla(QStringLiteral("fatura_id"), fid);
                yeni << s;
            }
        }
        satirlar = std::move(yeni);
    }
    tablo->yukle(satirlar, false);
    for (int k : TL_KOLONLARI) tablo->setColumnHidden(k, pb == u"TRY");
    bool vade = false;
    for (const Kayit& r : satirlar) {
        const QVariant d = r.deger(QStringLiteral("vade"));
        if (!_bos(d) && d.toString() != r.deger(QStringLiteral("tarih")).toString()) {
            vade = true;
            break;
        }
    }
    tablo->setColumnHidden(VADE_KOLONU, !vade);

    // The fixed columns shrink to their content, so the description keeps the room they
    // would leave empty.
    ortak::sabit_kolonlari_daralt(tablo);
}

// ---- PDF documents ------------------------------------------------------------------------

namespace {

// The name `govde` + `son` in at most 80 characters: `govde` gives way.
QString _adi(const QString& govde, const QString& son) {
    QString g = ortak::dosya_adi(govde);
    g = g.left(qMax<qsizetype>(0, 80 - son.size())).trimmed();
    return ortak::dosya_adi(g + son);
}

QString _bugun() { return QDate::currentDate().toString(QStringLiteral("yyyyMMdd")); }

const QString PDF_YAZILAMADI = QStringLiteral("PDF yazılamadı; dosya açık olabilir.");

// False when `yol` cannot be written: its folder refuses files or an existing file at
// it cannot be opened for writing (typically held by a viewer).
bool _yazilabilir(const QString& yol) {
    const QFileInfo fi(yol);
    if (!QFileInfo(fi.absolutePath()).isWritable()) return false;
    if (!fi.exists()) return true;
    if (fi.isDir()) return false;
    QFile f(yol);
    return f.open(QIODevice::ReadWrite);  // opens without truncating
}

// Writes through `yaz` and opens the result; a target that cannot be written is reported.
void _pdf(QWidget* ust, const QString& yol, const std::function<void()>& yaz) {
    if (!_yazilabilir(yol)) {
        ortak::hata(ust, PDF_YAZILAMADI);
        return;
    }
    try {
        yaz();
    } catch (const C::CariHatasi&) {
        throw;
    } catch (const hata::DegerHatasi& e) {
        // The writer's own failure to put the file in place.
        if (!e.mesaj().startsWith(QStringLiteral("PDF dosyası yazılamadı"))) throw;
        ortak::hata(ust, PDF_YAZILAMADI);
        return;
    }
    ortak::ac(yol);
}

}  // namespace

QString _ekstre_adi(const QString& unvan, const QString& gun, bool detayli) {
    return _adi(QStringLiteral("Ekstre ") + unvan,
                u' ' + gun + (detayli ? QString() : QStringLiteral(" ozet"))) +
           QStringLiteral(".pdf");
}

QString _mutabakat_adi(const QString& unvan, const QString& gun) {
    return _adi(QStringLiteral("Mutabakat ") + unvan, u' ' + gun) + QStringLiteral(".pdf");
}

void ekstre_pdf(QWidget* ust, veri::Veri& v, qint64 cid, const QString& bas, const QString& bit,
                bool detayli) {
    const Kayit c = C::getir(v, cid);
    const QString klasor = ortak::cikti_klasoru(v, QStringLiteral("Ekstreler"));
    const QString yol =
        QDir(klasor).filePath(_ekstre_adi(c.metin(QStringLiteral("unvan")), _bugun(), detayli));
    _pdf(ust, yol, [&] { B::ekstre_pdf(v, cid, yol, bas, bit, detayli); });
}

void mutabakat_pdf(QWidget* ust, veri::Veri& v, qint64 cid) {
    const Kayit c = C::getir(v, cid);
    const QString klasor = ortak::cikti_klasoru(v, QStringLiteral("Mutabakat"));
    const QString yol =
        QDir(klasor).filePath(_mutabakat_adi(c.metin(QStringLiteral("unvan")), _bugun()));
    _pdf(ust, yol, [&] { B::mutabakat_pdf(v, cid, yol); });
}

// ---- Small texts ----------------------------------------------------------------------------

QString _tahsilat_alt(qint64 ay, qint64 onceki) {
    if (onceki == 0) return QStringLiteral("Bu ayın tahsilatları");
    // (ay - onceki) × 100 ÷ onceki, its magnitude rounded half to even, exactly.
    const qint64 fark = ay - onceki;
    const bool eksi = (fark < 0) != (onceki < 0) && fark != 0;
    const unsigned long long pay = (unsigned long long)(fark < 0 ? -fark : fark) * 100ULL;
    const unsigned long long payda = (unsigned long long)(onceki < 0 ? -onceki : onceki);
    unsigned long long q = pay / payda;
    const unsigned long long r = pay % payda;
    if (2 * r > payda || (2 * r == payda && (q & 1))) ++q;
    return QString(eksi ? QStringLiteral("\u25BC") : QStringLiteral("\u25B2")) +
           QStringLiteral(" %") + QString::number(q) + QStringLiteral(" geçen aya göre");
}

QString _aktarim_ozeti(int eklenen, int atlanan, const QStringList& uyarilar) {
    QString m = QString::number(eklenen) + QStringLiteral(" cari eklendi, ") +
                QString::number(atlanan) + QStringLiteral(" atlandı.");
    if (!uyarilar.isEmpty()) {
        m += QStringLiteral("\n\n") + uyarilar.mid(0, 15).join(u'\n');
        if (uyarilar.size() > 15) m += QStringLiteral("\n\u2026");
    }
    return m;
}

QString tur_etiketi(const QString& tur) {
    for (const auto& [k, e] : cari::TURLER)
        if (k == tur) return e;
    return {};
}

}  // namespace cariler
