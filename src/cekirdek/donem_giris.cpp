// The login user, its recovery code and the support reset.
#include <QDateTime>
#include <QFileInfo>
#include <QRegularExpression>

#include "cekirdek/donem.h"
#include "cekirdek/ic.h"
#include "cekirdek/sifre.h"

namespace donem {

namespace {

// A missing setting and an empty one both come back as empty text, so the callers test only
// isEmpty().
QString ayar_metni(veri::Veri& v, const char* k) {
    const QVariant d = v.ayar(QString::fromLatin1(k));
    return d.isNull() ? QString() : d.toString();
}

QString _kurtarma_kodu();

}  // namespace

// ---- Records ----------------------------------------------------------------------

QString _ozet(const QString& metin, const QString& tuz_) {
    // With no salt given, a new record is being made and 16 random bytes become 32 hex digits;
    // _ozet_dogru passes the stored salt instead, to repeat the same derivation.
    QString tuz = tuz_;
    if (tuz.isEmpty()) tuz = sifre::hex(sifre::rastgele(16));
    const auto tuz_bayt = sifre::hex_coz(tuz);
    if (!tuz_bayt) throw hata::DegerHatasi(QStringLiteral("Parola kaydı okunamadı."));
    const QByteArray anahtar = sifre::pbkdf2_sha256(metin.toUtf8(), *tuz_bayt, PBKDF2_TEKRAR, 32);
    // The repeat count is not part of the record, so changing PBKDF2_TEKRAR makes the records
    // already stored fail to match.
    return QStringLiteral("pbkdf2$") + tuz + QLatin1Char('$') + sifre::hex(anahtar);
}

bool _ozet_dogru(const QString& metin, const QVariant& kayit_) {
    const QString kayit = kayit_.isNull() ? QString() : kayit_.toString();
    const QStringList alan = kayit.split('$');
    if (alan.size() != 3) return false;
    // An empty salt has to be refused here, because _ozet would draw a random one for it; a salt
    // that is not hex would make _ozet throw instead of giving false.
    if (alan[1].isEmpty() || !sifre::hex_coz(alan[1])) return false;
    const QString yeni = _ozet(metin, alan[1]);
    // The whole record is compared, so a different prefix fails as well as a different key.
    return sifre::esit(yeni.toUtf8(), kayit.toUtf8());
}

// Shared by the login and by _eslesme, so a change here alters both which user names are accepted
// and which cards of two years are paired by name.
QString _ad_norm(const QString& ad) { return veri::tr_kucuk(ad.trimmed()); }

namespace {

void _kontrol(const QString& ad, const QString& sifre_) {
    // toUcs4 counts code points, so a character outside the basic plane counts once, not as two
    // UTF-16 units. The name is measured trimmed, the password exactly as typed.
    if (ad.trimmed().toUcs4().size() < 2) throw hata::DegerHatasi(QStringLiteral("Kullanıcı adı en az 2 karakter olmalı."));
    if (sifre_.toUcs4().size() < 4) throw hata::DegerHatasi(QStringLiteral("Parola en az 4 karakter olmalı."));
}

}  // namespace

// ---- State ------------------------------------------------------------------------

QString kullanici(veri::Veri& v) { return ayar_metni(v, "kullanici_adi"); }
bool parolasiz(veri::Veri& v) { return ayar_metni(v, "kullanici_sifre") == PAROLASIZ; }
bool kullanici_var(veri::Veri& v) {
    return !ayar_metni(v, "kullanici_adi").isEmpty() && !ayar_metni(v, "kullanici_sifre").isEmpty();
}

bool giris_dogru(veri::Veri& v, const QString& ad, const QString& sifre_) {
    if (!kullanici_var(v)) return false;
    // For a file marked as having no password, neither the name nor the password given is looked
    // at.
    if (parolasiz(v)) return true;
    if (_ad_norm(ad) != _ad_norm(kullanici(v))) return false;
    return _ozet_dogru(sifre_, ayar_metni(v, "kullanici_sifre"));
}

bool eski_sifre_dogru(veri::Veri& v, const QString& sifre_) {
    const QString k = ayar_metni(v, "acilis_sifre");
    // Without a stored opening password there is nothing to ask for, so whatever is typed is
    // accepted.
    if (k.isEmpty()) return true;
    return _ozet_dogru(sifre_, k);
}

// ---- Writing into every year file ------------------------------------------------------

namespace {

// The open file is written first, in its own transaction; an error there reaches the caller before
// another year is touched. The other years are then tried one by one, and an engine error in one
// only adds its name to `atlanan`, which may be null.
void _yaz_tum_yillar(veri::Veri& v, const QList<std::pair<QString, QString>>& alanlar, QStringList* atlanan) {
    v.islem([&] {
        for (const auto& [k, d] : alanlar) v.ayar_yaz(k, d);
    });
    for (const auto& [yil_, yol] : yil_dosyalari(v)) {
        Q_UNUSED(yil_);
        if (ayni_yol(yol, v.yol)) continue;
        try {
            // A file that vanished since the listing is reported, never created empty.
            veri::Baglanti b(yol, veri::Baglanti::Kip::VarOlan);
            // Another year's file holding an object the program does not make is left as it is.
            if (!veri::yabanci_nesne(b).isEmpty()) {
                if (atlanan) *atlanan << QFileInfo(yol).fileName();
                continue;
            }
            try {
                // One transaction for the fields, so a year file cannot end up with the new name
                // beside the old password record.
                b.q("BEGIN");
                for (const auto& [k, d] : alanlar)
                    b.yaz("INSERT OR REPLACE INTO ayar (anahtar, deger) VALUES (?, ?)", {k, d});
                b.q("COMMIT");
            } catch (const hata::MotorHatasi&) {
                // ROLLBACK fails too if BEGIN never succeeded; that second error is swallowed so
                // that the `throw` below passes on the first one.
                try {
                    b.q("ROLLBACK");
                } catch (const hata::MotorHatasi&) {
                }
                throw;
            }
        } catch (const hata::MotorHatasi&) {
            // The file keeps its previous login; the caller learns which one.
            if (atlanan) *atlanan << QFileInfo(yol).fileName();
        }
    }
}

}  // namespace

// ---- Writers ------------------------------------------------------------------------

QString kullanici_olustur(veri::Veri& v, const QString& ad, const QString& sifre_, QStringList* atlanan) {
    // Checked before anything is generated or written, so a refused name or password leaves the
    // existing login as it was.
    _kontrol(ad, sifre_);
    const QString kod = _kurtarma_kodu();
    // The recovery code is hashed without its hyphens, the form kurtarma_ile_sifirla reduces a
    // typed code to. Only the hash is stored; the returned text is the caller's one chance to show
    // the code.
    _yaz_tum_yillar(v,
                    {{"kullanici_adi", ad.trimmed()},
                     {"kullanici_sifre", _ozet(sifre_)},
                     {"kurtarma_ozet", _ozet(QString(kod).remove('-'))},
                     {"acilis_sifre", QString("")}},
                    atlanan);
    return kod;
}

void kullanici_degistir(veri::Veri& v, const QString& eski_sifre, const QString& yeni_ad, const QString& yeni_sifre,
                        QStringList* atlanan) {
    if (!_ozet_dogru(eski_sifre, ayar_metni(v, "kullanici_sifre")))
        throw hata::DegerHatasi(QStringLiteral("Mevcut parola yanlış."));
    // An empty new password means only the name changes: the password record is left out of the
    // fields below, and the recovery code stays valid in either case.
    if (!yeni_sifre.isEmpty())
        _kontrol(yeni_ad, yeni_sifre);
    else if (yeni_ad.trimmed().toUcs4().size() < 2)
        throw hata::DegerHatasi(QStringLiteral("Kullanıcı adı en az 2 karakter olmalı."));
    QList<std::pair<QString, QString>> alanlar{{"kullanici_adi", yeni_ad.trimmed()}};
    if (!yeni_sifre.isEmpty()) alanlar.append({"kullanici_sifre", _ozet(yeni_sifre)});
    _yaz_tum_yillar(v, alanlar, atlanan);
}

void parola_kaldir(veri::Veri& v, const QString& sifre_, QStringList* atlanan) {
    if (parolasiz(v)) return;
    if (!_ozet_dogru(sifre_, ayar_metni(v, "kullanici_sifre")))
        throw hata::DegerHatasi(QStringLiteral("Mevcut parola yanlış."));
    _yaz_tum_yillar(v, {{"kullanici_sifre", PAROLASIZ}, {"kurtarma_ozet", QString("")}}, atlanan);
}

QString parola_belirle(veri::Veri& v, const QString& yeni_sifre, const QString& ad, QStringList* atlanan) {
    // No current password is asked for here, so this path must stay closed once one is set.
    if (!parolasiz(v))
        throw hata::DegerHatasi(QStringLiteral("Parola zaten tanımlı; değiştirmek için mevcut parolayı kullanın."));
    return kullanici_olustur(v, ad.isEmpty() ? kullanici(v) : ad, yeni_sifre, atlanan);
}

// ---- Recovery code ------------------------------------------------------------------

namespace {

QString _kurtarma_kodu() {
    QString s;
    for (int i = 0; i < 12; ++i) {
        // Hyphens go in before the 5th and 9th characters: 12 characters in three groups of four,
        // 14 with the hyphens.
        if (i == 4 || i == 8) s += '-';
        s += KURTARMA_ALFABE[sifre::rastgele_sira(int(KURTARMA_ALFABE.size()))];
    }
    return s;
}

}  // namespace

QString kurtarma_ile_sifirla(veri::Veri& v, const QString& kod, const QString& yeni_ad, const QString& yeni_sifre,
                             QStringList* atlanan) {
    // Typed hyphens, spaces and lower case are forgiven. This works only while KURTARMA_ALFABE
    // holds no lower-case letters, since the code was hashed as generated.
    QString temiz = kod;
    temiz.remove('-');
    temiz.remove(' ');
    temiz = temiz.toUpper();
    if (!_ozet_dogru(temiz, ayar_metni(v, "kurtarma_ozet")))
        throw hata::DegerHatasi(QStringLiteral("Kurtarma kodu yanlış."));
    // Creating the login again also replaces the recovery record, so the code just used gives way
    // to the one returned.
    return kullanici_olustur(v, yeni_ad, yeni_sifre, atlanan);
}

QString kurtarma_yenile(veri::Veri& v, const QString& sifre_, QStringList* atlanan) {
    if (!_ozet_dogru(sifre_, ayar_metni(v, "kullanici_sifre"))) throw hata::DegerHatasi(QStringLiteral("Parola yanlış."));
    const QString kod = _kurtarma_kodu();
    _yaz_tum_yillar(v, {{"kurtarma_ozet", _ozet(QString(kod).remove('-'))}}, atlanan);
    return kod;
}

// ---- Support reset ------------------------------------------------------------------

const QString SIFIRLAMA_ONEK = QStringLiteral("TARVELO-RIZU-SIFIRLAMA|");

// Returned by reference to a function-local static, so an assignment through it changes the key
// for later checks in the process.
QString& sifirlama_acik() {
    // Public key of support's signing key (no secret); the private key is held by support.
    static QString anahtar = QStringLiteral("b1f20e97b6cdf65ba93d0a17431da8fe40ebdff22014493be3a39d486178cdb2");
    return anahtar;
}

// 64 hex digits are the 32 bytes of an Ed25519 public key; only the length is tested here, the
// digits when destek_ile_sifirla decodes them.
bool destek_sifirlama_acik() { return sifirlama_acik().size() == 64; }

namespace {

// Stored as "code|time". `var` and `okunur` are kept apart so that a missing request and an
// expired or unreadable one get different messages.
struct Talep {
    QString kod;
    QDateTime zaman;
    bool var = false;       // two parts
    bool okunur = false;    // time readable
};

Talep talep_oku(veri::Veri& v) {
    const QStringList p = ayar_metni(v, "sifirlama_talep").split('|');
    Talep t;
    if (p.size() != 2) return t;
    t.var = true;
    t.kod = p[0];
    t.zaman = QDateTime::fromString(p[1], Qt::ISODate);
    // 19 is the length of yyyy-MM-ddTHH:mm:ss; Qt's ISO parsing also takes shorter forms such as a
    // bare date, which are refused here.
    t.okunur = t.zaman.isValid() && p[1].size() == 19;
    return t;
}

bool gecerli(const Talep& t) {
    if (!t.okunur) return false;
    const qint64 gecen = t.zaman.secsTo(QDateTime::currentDateTime());
    return gecen < qint64(TALEP_GECERLILIK_GUN) * 86400;  // a future time counts as valid
}

}  // namespace

QString talep_kodu(veri::Veri& v, bool yeni) {
    if (!yeni) {
        // A request still valid is handed out again, because support's answer is tied to its code;
        // a new code makes an answer to the earlier one useless.
        const Talep t = talep_oku(v);
        if (t.var && gecerli(t)) return t.kod;
    }
    const auto kod = sifre::hex_coz(firma_kod(v).left(8));
    if (!kod || kod->size() != 4) throw hata::DegerHatasi(QStringLiteral("Firma kodu okunamadı."));
    // 4 bytes of the firm code and 5 random ones are 72 bits, which need 15 characters at 5 bits
    // each; the three groups of five leave the padding out.
    const QString b32 = sifre::base32(*kod + sifre::rastgele(5));  // 15 characters and "="
    const QString k = b32.left(5) + '-' + b32.mid(5, 5) + '-' + b32.mid(10, 5);
    // Written to the open file only, unlike the login, so the answer has to be entered in the same
    // year's file.
    v.ayar_yaz("sifirlama_talep",
               k + '|' + QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")));
    return k;
}

QString destek_ile_sifirla(veri::Veri& v, const QString& sifirlama_kodu, const QString& yeni_ad,
                           const QString& yeni_sifre, QStringList* atlanan) {
    if (!destek_sifirlama_acik())
        throw hata::DegerHatasi(QStringLiteral("Destek ile sıfırlama bu sürümde etkin değil."));
    const Talep t = talep_oku(v);
    if (!t.var) throw hata::DegerHatasi(QStringLiteral("Önce talep kodu alın."));
    if (!gecerli(t))
        throw hata::DegerHatasi(QStringLiteral("Talep kodunun süresi doldu; yeni talep kodu alıp desteğe iletin."));
    QString temiz = sifirlama_kodu.toUpper();
    static const QRegularExpression disinda(QStringLiteral("[^A-Z2-7]"));
    // Hyphens, spaces and padding are dropped, then the padding is rebuilt to a multiple of 8: a
    // 64-byte signature gives 103 characters and gets one "=".
    temiz.remove(disinda);
    while (temiz.size() % 8) temiz += '=';
    const QByteArray imza = sifre::base32_coz(temiz).value_or(QByteArray());
    const auto acik = sifre::hex_coz(sifirlama_acik());
    // The signed text uses the stored request code, hyphens included, so support must sign exactly
    // these bytes.
    const QByteArray mesaj = (SIFIRLAMA_ONEK + t.kod).toUtf8();
    if (!acik || !sifre::ed25519_dogrula(*acik, mesaj, imza))
        throw hata::DegerHatasi(
            QStringLiteral("Sıfırlama kodu geçersiz (bu talep koduna ait değil ya da eksik yazıldı)."));
    // Checked before the request is overwritten, although kullanici_olustur checks again: a name
    // or password that is too short must not use up the request.
    _kontrol(yeni_ad, yeni_sifre);
    v.ayar_yaz("sifirlama_talep", QString(""));
    return kullanici_olustur(v, yeni_ad, yeni_sifre, atlanan);
}

}  // namespace donem
