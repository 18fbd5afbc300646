/*
 * Builds small legacy databases and puts two kinds of damage into them. eski_olustur() lays down
 * the empty tables through a normal connection. The other two work on an existing file: one
 * overwrites a table's root page, the other copies the file in the middle of a transaction. Both
 * throw when the damage could not be produced, so a test does not go on with an intact file.
 */
#include "yardim/eski_db.h"

#include <QFile>
#include <QFileInfo>
#include <stdexcept>

#include "cekirdek/veri.h"

namespace yardim {

using veri::Baglanti;

// A legacy database with the tables the import reads; `eksik` tables are left out.
void eski_olustur(const QString& yol, const QStringList& eksik) {
    Baglanti db(yol);
    const auto tablo = [&](const QString& ad, const QString& tanim) {
        if (!eksik.contains(ad)) db.yaz(QStringLiteral("CREATE TABLE ") + ad + tanim);
    };
    // The columns have no declared type, so SQLite keeps each value as it was bound, text as text.
    tablo("ayarlar",
          "(id INTEGER PRIMARY KEY, firma_unvani, firma_adres, firma_telefon, firma_eposta, "
          "firma_vergi_dairesi, firma_vergi_no, firma_iban, logo_yolu)");
    tablo("cariler",
          "(id INTEGER PRIMARY KEY, unvan, tip, telefon, cep_tel, telefon2, vergi_no, bakiye)");
    tablo("urunler",
          "(id INTEGER PRIMARY KEY, ad, kod, birim, satis_fiyati, alis_fiyati, kdv_orani, "
          "para_birimi)");
    tablo("belgeler",
          "(id INTEGER PRIMARY KEY, belge_tipi, durum, cari_id, tarih, belge_no, para_birimi, kur, "
          "not_metni)");
    tablo("belge_satirlari",
          "(id INTEGER PRIMARY KEY, belge_id, urun_adi, urun_id, miktar, birim_fiyat, kdv_orani, "
          "iskonto_orani)");
    tablo("cari_hareketleri",
          "(id INTEGER PRIMARY KEY, cari_id, tarih, belge_no, hareket_tipi, tutar, aciklama, "
          "tahsilat_sekli)");
    tablo("kasalar", "(ad, bakiye, para_birimi)");
    tablo("banka_hesaplari", "(banka_adi, rumuz, bakiye, para_birimi, iban)");
    tablo("cekler", "(durum)");
    tablo("senetler", "(durum)");
}

void eski_tablo_boz(const QString& yol, const QString& tablo) {
    qint64 sayfa = 0, boy = 0;
    {
        Baglanti db(yol);
        sayfa = db.deger("SELECT rootpage FROM sqlite_master WHERE name=?", {tablo}).toLongLong();
        boy = db.deger("PRAGMA page_size").toLongLong();
    }
    QFile f(yol);
    // Pages count from 1: root page 5 with 4096-byte pages starts at byte 16384. An unknown table
    // gives 0, and page 1 holds the file header and schema, so both are refused.
    if (sayfa < 2 || !f.open(QIODevice::ReadWrite) || !f.seek((sayfa - 1) * boy) ||
        f.write(QByteArray(int(boy), '\xee')) != boy)
        throw std::runtime_error("eski_tablo_boz");
}

void eski_yarim_yazma(const QString& yol, const QString& hedef) {
    Baglanti db(yol);
    db.q("PRAGMA journal_mode=DELETE");
    // With so small a cache, changed pages spill into the file before any commit, after their old
    // contents went to the journal.
    db.q("PRAGMA cache_size=1");
    db.q("BEGIN");
    for (int i = 0; i < 400; ++i)
        db.yaz("INSERT INTO cari_hareketleri (tarih, aciklama) VALUES ('2026-01-01', ?)",
               {QString(200, u'x')});
    // Both copies must be taken while the transaction is open, since ending it removes the
    // journal.
    if (QFileInfo(yol + "-journal").size() <= 0 || !QFile::copy(yol, hedef) ||
        !QFile::copy(yol + "-journal", hedef + "-journal"))
        throw std::runtime_error("eski_yarim_yazma");
    db.q("ROLLBACK");
}

}  // namespace yardim
