// The program: the start-up sequence on the real start screen and main window.
#include <QApplication>
#include <QFileInfo>

#include "arayuz/ana/ana.h"
#include "arayuz/baslangic/baslangic.h"
#include "arayuz/ortak/ortak.h"
#include "baslat.h"
#include "baslat_ic.h"
#include "cekirdek/deger.h"
#include "cekirdek/veri.h"

namespace {

QVariantMap ayar_haritasi() {
    QVariantMap m;
    for (const auto& [k, d] : ana::kullanici_ayar_oku()) m.insert(k, d);
    return m;
}

// A later start handed over files while this copy runs.
void dosya_geldi(QWidget* pencere, const QStringList& dosyalar) {
    auto* w = qobject_cast<AnaPencere*>(pencere);
    if (!w) return;  // the start screen is still open: it only came to the front
    const QString yol = baslat::_acilacak(dosyalar, w->v().yol);
    if (yol.isEmpty()) return;
    // Never switch the file under an open record dialog: only the windows come up.
    if (w->modal_acik()) return;
    const QString soru = deger::ayrik(QFileInfo(yol).fileName()) +
                         QStringLiteral(" dosyası açılsın mı?\n\nŞu an açık olan dosya: ") +
                         deger::ayrik(QFileInfo(w->v().yol).fileName());
    if (!ortak::sor(w, soru, {.evet = QStringLiteral("Aç")})) return;
    try {
        Giris g(baslat::_son_dosyalar(yol, w->kullanici_ayar.deger("son_dosyalar")), yol, w, w->v().yol);
        if (g.exec() == QDialog::Accepted && g.v) w->veri_degistir(g.v);
    } catch (const std::exception& e) {
        ortak::hata(w, QStringLiteral("Dosya açılamadı: ") + QString::fromUtf8(e.what()));
    }
}

}  // namespace

int main(int argc, char** argv) {
    baslat::Ekranlar e;
    e.ayar_oku = ayar_haritasi;
    e.giris = [](const QStringList& son, const QString& secili, QWidget* ust) -> baslat::VeriP {
        Giris g(son, secili, ust);
        return g.exec() == QDialog::Accepted ? g.v : nullptr;
    };
    e.ana_pencere = [](baslat::VeriP v) -> QWidget* { return new AnaPencere(std::move(v)); };
    // The recent files written on a worker: the first page does not wait for the disk.
    e.kuruldu = [](QWidget* p) { static_cast<AnaPencere*>(p)->son_dosya_kaydet(true); };
    e.basladi = [](QWidget* p) {
        auto* w = static_cast<AnaPencere*>(p);
        w->gunluk_yedek();
        w->guncelleme_baslat();
    };
    e.dosya_geldi = dosya_geldi;
    e.devredildi = [](const QString& m) { ortak::bilgi(nullptr, m); };
    return baslat::calistir(argc, argv, e);
}
