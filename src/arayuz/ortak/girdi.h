#pragma once
// Widget kit, inputs and panels: money, exchange-rate and date inputs, the search box,
// the account picker, the segmented choice and the summary card.
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QFrame>
#include <QLineEdit>
#include <QList>
#include <QString>
#include <QVariant>
#include <QWidget>
#include <concepts>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

#include "arayuz/ortak/temel.h"
#include "arayuz/tema/tema.h"
#include "cekirdek/kayit.h"
#include "cekirdek/ondalik.h"

class QButtonGroup;
class QLabel;
class QPushButton;
class QTimer;

namespace veri {
class Veri;
}

namespace ortak {

// ---- Money input ------------------------------------------------------------------------

// Places a typed unit price keeps.
inline constexpr int FIYAT_BASAMAK = 4;

// One-line field for amounts, quantities, percentages and rates typed in Turkish or
// dot notation. Editing finished rewrites the text with `basamak` decimals (0: as
// many as the value needs). `degisti` follows the user's edits and each finished edit,
// never a programmatic change. A rate field (`basamak` 4) takes at most four places; an
// amount field (`basamak` 2) at most the bound of an amount (para::AZAMI_KURUS).
class ParaGiris : public QLineEdit {
    Q_OBJECT
  public:
    explicit ParaGiris(int basamak = 2, QWidget* ust = nullptr, bool bos_olabilir = false);

    // The value as typed (para::dec_tr): empty or unreadable text is 0.
    Ondalik deger() const;
    // The text read whole (para::tr_oku); an empty or blank text reads 0. None when the
    // text is unreadable.
    std::optional<Ondalik> okunan() const;
    // Smallest and largest value the field takes (none: no bound).
    void setEnAz(std::optional<Ondalik> d) { en_az_ = std::move(d); }
    void setEnCok(std::optional<Ondalik> d) { en_cok_ = std::move(d); }
    // A zero (or, without `bos_olabilir`, empty) value cannot be saved: `metin` says why.
    void setSifirSorunu(const QString& metin) { sifir_sorunu_ = metin; }
    // Typed decimals are kept, from `basamak` up to `n` places (more are refused); the
    // program's figures are shown with as many places, at most `n`.
    void setEnCokBasamak(int n) { en_cok_basamak_ = n; }
    int enCokBasamak() const { return en_cok_basamak_; }
    // Why the text cannot be saved ("Sayı okunamadı (ör. 1.250,50)."), or the empty text.
    QString sorun() const;
    // deger() in kuruş, half-up (AralikHatasi beyond 64-bit kuruş).
    qint64 kurus() const;
    // Writes `d` formatted; no value or the empty text empties the field when
    // `bos_olabilir`, else writes zero. Emits nothing.
    void setDeger(const QVariant& d);
    void setDeger(const Ondalik& d);
    template <class T>
    requires std::is_arithmetic_v<T> &&(!std::same_as<T, bool>)void setDeger(T d) {
        if constexpr (std::is_floating_point_v<T>)
            setDeger(QVariant(double(d)));
        else if constexpr (std::is_signed_v<T>)
            setDeger(QVariant(qlonglong(d)));
        else
            setDeger(QVariant(qulonglong(d)));
    }

    int basamak() const { return basamak_; }
    bool bos_olabilir() const { return bos_olabilir_; }
    // Keeps the mark on an empty field, with `metin` as its tooltip (a rate field with no
    // rate); the empty text: an empty field is marked only for what `sorun` says.
    void setBosIsareti(const QString& metin) { bos_isareti_ = metin; }
    // What the mark says now: `sorun`, or the empty field's note.
    QString isaret() const;
    // The field is never narrower than `metin` needs.
    void setEnAzMetin(const QString& metin);
    QSize minimumSizeHint() const override;

  Q_SIGNALS:
    void degisti();

  private:
    void _bicimle();
    void _yaz(const Ondalik& d);
    int basamak_;
    bool bos_olabilir_;
    std::optional<Ondalik> en_az_, en_cok_;
    QString sifir_sorunu_;
    int en_cok_basamak_ = -1;
    // The figure the program wrote (a stored one): while the text still holds it, it saves
    // as it is, even below `en_az` or with more places than the field takes.
    std::optional<Ondalik> kayitli_;
    QString bos_isareti_;
    QString en_az_metin_;
};

// ---- Exchange-rate input ------------------------------------------------------------------

// Where the rate in a rate field comes from, kept as the field's tooltip: none yet (an
// emptied field), the central bank's list fetched for a currency and a date, the user's
// typing, or a stored record. A rate belongs to the currency it was given for (`para_fn`,
// the form's currency when it was typed or stored), a fetched one also to its date.
// Typing in the field makes it "typed" (an emptied field "none") and then calls `yazildi`.
class KurKaynagi : public QObject {
  public:
    enum class Tur { Yok, Liste, Elle, Kayitli };
    // `tur` "satis" or "alis": the kind of the list's rate named in the tooltip.
    KurKaynagi(ParaGiris* alan, const QString& tur);

    Tur tur() const { return tur_; }
    void yok();
    // The field's rate is a stored one, of the currency `para_fn` gives now.
    void kayitli();
    // The field now holds the rate of `para` for `tarih` (ISO) from the list of `liste_tarihi`.
    void liste(const QString& para, const QString& tarih, const QString& liste_tarihi);
    // Whether the field holds a rate above zero for `para` on `tarih`: typed, stored, or
    // fetched for that currency and date.
    bool gecerli(const QString& para, const QString& tarih) const;
    // The form's currency became `para`: a rate held for another one is emptied, and a
    // foreign currency's empty field is marked. True when the field was emptied.
    bool para_degisti(const QString& para);
    // The currency a rate is given for (the form's current one).
    std::function<QString()> para_fn;

    std::function<void()> yazildi;

  private:
    void _ipucu(const QString& metin);
    ParaGiris* alan_;
    QString tur_adi_;
    Tur tur_ = Tur::Yok;
    QString para_, tarih_;  // what the rate was given for (a typed or stored one: no date)
};

// The tooltip and mark of a rate field without a rate.
extern const QString KUR_YOK_IPUCU;

// Refusal of a save whose rate field (caption `alan`) holds no rate of `para` for `tarih`.
QString kur_yok_mesaji(const QString& alan, const QString& para, const QString& tarih);

// Runs a rate lookup `bul` (a copy of the `kur` hook; on a worker thread) and turns its
// failures into an answer without a rate and with the message for the user.
KurCevabi kur_sor(
    const std::function<KurCevabi(const QString&, const QString&, const QString&)>& bul,
    const QString& para, const QString& tarih, const QString& tur);

// Rate in lira for one unit of the form's currency, typed or fetched with "TCMB" for the
// form's date (`tarih_fn`, ISO; none: today). The lookup runs on a worker thread through
// the `kur` hook; an answer reaches only a living widget and only for its latest request
// and its current currency; one that comes for a date no longer shown asks again for the
// shown one. A fetched rate is asked again when the currency or the date changes; a typed
// one is never replaced but by a click on "TCMB".
class KurGiris : public QWidget {
    Q_OBJECT
  public:
    explicit KurGiris(const QString& tur = QStringLiteral("satis"),
                      std::function<QString()> tarih_fn = {}, QWidget* ust = nullptr);
    ~KurGiris() override;

    // Changes the currency; into a foreign currency with no positive rate held, or with
    // a fetched one, fetches.
    void set_para(const QString& p);
    // The form's date changed: a fetched rate, or one on its way, is asked again.
    void tarih_degisti();
    // The field holds a rate for the currency and the form's date (KurKaynagi::gecerli).
    bool gecerli() const;
    KurKaynagi* kaynak() const { return kaynak_; }
    const QString& para() const { return para_; }
    // Changes the currency without fetching (a form loading stored values).
    void para_koy(const QString& p) { para_ = p; }
    Ondalik deger() const;
    // What keeps the typed rate from being saved (the inner field's).
    QString sorun() const;
    // Writes the rate with 4 decimals, as a stored one; emits nothing.
    void setDeger(const QVariant& d);
    void setDeger(const Ondalik& d);
    // Starts a fetch (nothing for "TRY").
    void al();

    ParaGiris* giris;
    QPushButton* dugme;
    // Beside the field: why a rate the form fetched by itself did not come (hidden else).
    QLabel* uyari;

    // Fetches still running on worker threads (for tests).
    static int _suren_getirmeler();

  Q_SIGNALS:
    void degisti();

  private:
    struct Kanal;
    // Result of fetch `no` for currency `pb` and date `gun`, on the GUI thread.
    void _kur_geldi(quint64 no, const QString& pb, const QString& gun, const KurCevabi& c);
    QString _tarih() const;
    // Forgets the fetch on its way (its answer will be dropped).
    void _bekleme_birak();
    // A rate written by the program counts as stored (none when not above zero).
    void _kayitli();

    QString tur_;
    std::function<QString()> tarih_fn_;
    QString para_ = QStringLiteral("TRY");
    quint64 son_istek_ = 0;
    bool bekliyor_ = false;
    KurKaynagi* kaynak_;
    quint64 acilis_istegi_ = 0;  // the latest fetch asked before its dialog watched for changes
    quint64 elle_istek_ = 0;  // the fetch the user asked for with the button
    std::shared_ptr<Kanal> kanal_;
};

// ---- Date input and search box ------------------------------------------------------------

// Date shown as dd.MM.yyyy with a calendar, exchanged as ISO text. Typed text is read
// whole when editing finishes (d.M.yyyy with ".", "/" or "-", or eight digits); an
// impossible date stays shown as typed, marked, and is never moved to another day.
class TarihGiris : public QDateEdit {
    Q_OBJECT
  public:
    explicit TarihGiris(const QString& iso = {}, QWidget* ust = nullptr);
    // The shown date; while the shown text is no date, the last valid one.
    QString iso() const;
    // Reads the first ten characters as yyyy-MM-dd; anything else changes nothing.
    void setIso(const QString& iso);
    // The shown text read as a date; none when it is no date (or before 1900).
    std::optional<QDate> okunan() const;
    // Why the shown text cannot be saved, or the empty text.
    QString sorun() const;
    QValidator::State validate(QString& girdi, int& konum) const override;
    void fixup(QString& girdi) const override;

  protected:
    QDateTime dateTimeFromText(const QString& metin) const override;

  protected:
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void showEvent(QShowEvent* e) override;
    // Tab leaves the field, as in any one-line field, instead of walking its sections.
    bool focusNextPrevChild(bool sonraki) override;

  private:
    // Typed text becomes the date when it is one, and is marked when it is not.
    void _isle();
    // Puts typed text back that the editor replaced with the last valid date.
    void _geri_koy(const QString& yazilan);
    void _yazi(const QString& metin, int imlec);
};

// Before a record into the ledger or a cash or bank account dated `tarih` (ISO) is saved: a
// date outside the working year (donem::yil_disi_uyarisi, `ad` naming the record) is asked
// about over `ust`; false, the focus in `odak`, when the user keeps it from being saved.
bool yil_disi_onay(QWidget* ust, veri::Veri& v, const QString& tarih, const QString& ad,
                   QWidget* odak = nullptr);
inline bool yil_disi_onay(QWidget* ust, veri::Veri& v, TarihGiris* tarih, const QString& ad) {
    return yil_disi_onay(ust, v, tarih->iso(), ad, tarih);
}
// `kaydet` (the core's save) of a record dated `tarih`: outside the working year the
// core's own refusals come before the question, as `kaydet` runs first in a transaction
// that is undone; then `yil_disi_onay`, then `kaydet` for good. False when the user kept
// it from being saved; the core's refusals are thrown.
bool yil_disi_kaydet(QWidget* ust, veri::Veri& v, const QString& tarih, const QString& ad,
                     QWidget* odak, const std::function<void()>& kaydet);

// Marks a field whose value cannot be used (red frame, `sorun` as its tooltip); the empty
// `sorun` takes the mark off and gives the field its own tooltip back.
void isaretle(QWidget* alan, const QString& sorun);
// What keeps the value of a kit field (ParaGiris, KurGiris, TarihGiris) from being
// saved; the empty text for any other widget.
QString girdi_sorunu(const QWidget* alan);

// A field checked before a save, named by `ad` or else by its caption (`alan`).
struct Girdi {
    Girdi(QWidget* alan_, QString ad_ = {}) : alan(alan_), ad(std::move(ad_)) {}
    QWidget* alan;
    QString ad;
};
// Before a save: the first of `alanlar` whose value cannot be used is marked, named in an
// error box over `ust` ("<name>: <what is wrong>") and given the focus, its tab or table
// cell brought into view; false then. Null, hidden and disabled fields are skipped.
bool girdiler_gecerli(QWidget* ust, const QList<Girdi>& alanlar);

// Title, name and code fields: typed or pasted control characters and bidirectional
// overrides are dropped, and at most `en_cok` characters are taken.
inline constexpr int BASLIK_EN_COK = 250;
void metin_suz(QLineEdit* alan, int en_cok = BASLIK_EN_COK);
// `metin` without control characters (line breaks kept with `satirlar`) and bidirectional
// overrides.
QString suzulmus(const QString& metin, bool satirlar = false);

// Fills `kutu` with the VAT rates ("%20" … "%0", the rate as item data). Typed digits, with
// or without "%", pick the rate equal to them, else the first starting with them.
void kdv_kutusu(QComboBox* kutu);

// Search field that reports its text 250 ms after the last change.
class AramaKutusu : public QLineEdit {
    Q_OBJECT
  public:
    explicit AramaKutusu(const QString& ipucu = QStringLiteral("Ara…"), QWidget* ust = nullptr);
    QTimer* _z;

  Q_SIGNALS:
    void arandi(const QString& metin);
};

// ---- Completion by Turkish letters ------------------------------------------------------------

// Completer that offers the entries of `kaynak` containing the typed text, letters matched
// by the rule of the search boxes (veri::tr_kucuk: i with İ, ı with I). It reads the
// entries through a folding layer of its own: a model set on it later is searched with
// Qt's case folding, so a combo box given a new model gets a new completer.
class TurkceTamamlayici : public QCompleter {
    Q_OBJECT
  public:
    explicit TurkceTamamlayici(QAbstractItemModel* kaynak, QObject* ust = nullptr);
    explicit TurkceTamamlayici(const QStringList& adlar, QObject* ust = nullptr);

    QStringList splitPath(const QString& yol) const override;
    QString pathFromIndex(const QModelIndex& i) const override;
};

// ---- Account picker ---------------------------------------------------------------------------

// Puts the focus on the field after `w` in the Tab order, past buttons; false when there
// is none.
bool sonraki_alana_gec(QWidget* w);
// Puts `l`, in its order, just before `hedef` in the Tab order (choices above a form's
// first field, built after it).
void sekme_once(QWidget* hedef, const QList<QWidget*>& l);

// Editable drop-down of the active accounts (optionally of kind `tur`: "musteri" or
// "tedarikci"); typed text names an account only when it equals an entry's text. Enter on
// a picked account moves on to the next field.
class CariSecici : public QComboBox {
    Q_OBJECT
  public:
    explicit CariSecici(veri::Veri& v, const QString& tur = {}, QWidget* ust = nullptr);

    // Re-reads the list; selects `sec`, or without it the account chosen before.
    void yenile(std::optional<qint64> sec = std::nullopt);
    std::optional<qint64> cari_id() const;
    void setCari(std::optional<qint64> cid);
    // Adds an entry the list does not hold (an account not listed) to this picker alone.
    void ekle(const QString& metin, qint64 cid);

    veri::Veri& v;
    QString tur;

  private:
    // The list every picker of the file and kind shares while the file is unchanged.
    std::shared_ptr<QAbstractItemModel> ortak_;

  Q_SIGNALS:
    void cari_degisti(std::optional<qint64> id);
};

// ---- Segmented choice and summary card
// ------------------------------------------------------------

// Joined toggle buttons of which exactly one is on; one Tab stop, the arrows move the
// choice, a ring shows the focus.
class Segment : public QWidget {
    Q_OBJECT
  public:
    // Options as (key, label) in display order.
    explicit Segment(const QList<std::pair<QString, QString>>& secenekler, QWidget* ust = nullptr);

    // Turns `anahtar` on; with `sinyal` also announces it. Unknown keys do nothing.
    void sec(const QString& anahtar, bool sinyal = false);
    // Key of the option that is on, or none.
    std::optional<QString> secili() const;
    // The button of an option (nullptr for an unknown key).
    QPushButton* dugmesi(const QString& anahtar) const;

    QButtonGroup* grup;
    QList<std::pair<QString, QPushButton*>> dugmeler;  // in option order
    QWidget* odak_cercevesi;  // the ring shown while the group has the focus

  Q_SIGNALS:
    void secildi(const QString& anahtar);

  protected:
    // Left / Up and Right / Down choose the neighbouring option, Home and End the first
    // and the last; the buttons take no focus of their own.
    void keyPressEvent(QKeyEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;
    void focusOutEvent(QFocusEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
};

// Summary card: title, optional icon, large value and subtitle; white, or a gradient of
// tema::KART_RENK when `dolgu` is given. Texts are shown as plain text.
class Kart : public QFrame {
    Q_OBJECT
  public:
    explicit Kart(const QString& baslik, const QString& ikon_ad = {},
                  const QString& renk = QString::fromLatin1(tema::VURGU), QWidget* ust = nullptr,
                  const QString& dolgu = {});

    // Value, subtitle and (white card only) the value's colour; empty: the sheet's.
    void ayarla(const QString& deger_metni, const QString& alt_metni = {},
                const QString& renk = {});
    // Shorter: narrower margins and a smaller value, for a page on a low screen.
    void sik(bool sik);
    // The subtitle, cut to the card's width; the whole of it is `alt_metni`.
    void alt_yaz(const QString& metin);
    QString alt_metni() const;

    QString dolgu;
    QLabel* lb;
    QLabel* deger;
    QLabel* alt;
    QLabel* ikon = nullptr;

  Q_SIGNALS:
    void tiklandi();

  private:
    void _deger_stili();
    void _alt_kisalt();
    QString renk_;
    bool sik_ = false;

  protected:
    void mousePressEvent(QMouseEvent* e) override;
    bool eventFilter(QObject* o, QEvent* e) override;
};

}  // namespace ortak
