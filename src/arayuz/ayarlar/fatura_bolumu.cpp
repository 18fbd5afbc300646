// Settings dialog: the invoice tab (series and its counter, VAT preset, receipt
// prefixes, cash-limit warning, invoice note).
#include <QComboBox>
#include <QDate>
#include <QGridLayout>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>

#include "arayuz/ayarlar/ayarlar.h"
#include "arayuz/ortak/ortak.h"
#include "cekirdek/fatura.h"
#include "cekirdek/para.h"

namespace F = fatura;

// Builds the tab from the stored settings. The inputs are kept in members of the dialog, so their
// values can be read after this returns, and no setting is written from here. The page comes back
// without a parent, so the caller has to place it in one.
QWidget* AyarlarDialog::_fatura() {
    auto* w = new QWidget;
    auto* g = new QGridLayout(w);
    g->setContentsMargins(4, 14, 4, 4);
    g->setHorizontalSpacing(12);
    g->setVerticalSpacing(10);
    auto ayar = [this](const char* k) { return v().ayar(QString::fromLatin1(k)).toString(); };

    seri = new QLineEdit(ayar("fatura_seri"));
    seri->setMaxLength(3);
    // The mask turns typed letters into capitals and takes a letter or digit in each of the three
    // places, so "bx1" becomes "BX1".
    seri->setInputMask(QStringLiteral(">NNN"));
    g->addWidget(
        ortak::alan(QStringLiteral("Fatura seri öneki (3 karakter)"), seri,
                    QStringLiteral("Fatura numarası elle yazılmazsa otomatik verilir: seri "
                                   "+ yıl + 9 haneli sıra, örn. BXR2026000000001.")),
        0, 0);

    const int yil = QDate::currentDate().year();
    // The counter is looked up under the prefix and the calendar year together, so a new year or a
    // new prefix has a counter of its own. The value is read once: typing another series in the
    // field does not change the number shown beside it.
    const QString onek = F::numara_oneki(v(), {}, yil).first;
    sira = new QSpinBox;
    // The range has to be set before the value, because a new spin box stops at 99 and would cut a
    // stored 1250 down to that. The upper end is the largest nine-digit number, which still fits
    // an int.
    sira->setRange(0, 999999999);
    sira->setValue(int(v().sayac_bak(QStringLiteral("fatura:%1:%2").arg(onek).arg(yil))));
    g->addWidget(
        ortak::alan(QStringLiteral("Son kullanılan sıra no (%1)").arg(yil), sira,
                    QStringLiteral("Başka programdan geçiyorsanız son kestiğiniz fatura "
                                   "sırasını yazın; sonraki fatura bir fazlasıyla başlar.")),
        0, 1);

    kdv = new QComboBox;
    ortak::kdv_kutusu(kdv);
    // Text that gives no whole number becomes -1. A rate outside 0 to 100 is not looked up, which
    // also keeps the cast to int exact. Both cases, and a rate the box does not offer, end as
    // index -1, and qMax turns that into 0, the first entry. So "150" selects the first entry
    // rather than leaving the box blank.
    const qint64 oran = para::dec(ayar("varsayilan_kdv")).tamsayi().value_or(-1);
    kdv->setCurrentIndex(qMax(oran >= 0 && oran <= 100 ? kdv->findData(int(oran)) : -1, 0));
    g->addWidget(ortak::alan(QStringLiteral("Yeni kalemde KDV"), kdv,
                             QStringLiteral("Faturaya eklenen yeni satırın KDV oranı; satırda "
                                            "değiştirilebilir")),
                 0, 2);

    tah_seri = new QLineEdit(ayar("tahsilat_seri"));
    ode_seri = new QLineEdit(ayar("odeme_seri"));
    g->addWidget(ortak::alan(QStringLiteral("Tahsilat makbuzu öneki"), tah_seri), 1, 0);
    g->addWidget(ortak::alan(QStringLiteral("Tediye makbuzu öneki"), ode_seri), 1, 1);

    nakit_sinir = new ortak::ParaGiris(0);
    nakit_sinir->setDeger(para::dec(ayar("nakit_uyari_sinir")));
    g->addWidget(ortak::alan(QStringLiteral("Nakit uyarı sınırı (TL)"), nakit_sinir,
                             QStringLiteral("Bu tutarı aşan nakit tahsilat / ödemede banka "
                                            "aracılığı hatırlatılır (VUK 459)")),
                 2, 0);

    fnot = new QPlainTextEdit(ayar("fatura_notu"));
    fnot->setTabChangesFocus(true);  // Tab moves to the next field
    fnot->setFixedHeight(64);
    fnot->setPlaceholderText(
        QStringLiteral("Her satış faturasının altına yazılacak not (ödeme koşulları vb.)"));
    g->addWidget(ortak::alan(QStringLiteral("Fatura alt notu"), fnot), 3, 0, 1, 3);

    g->addWidget(ortak::bilgi_kutusu(QStringLiteral(
                     "<b>Ön muhasebe:</b> Program faturaları cari takibi için kaydeder ve yazdırır "
                     "(kâğıt fatura / proforma). e-Fatura / e-Arşiv düzenlemez; e-belge "
                     "kullanıyorsanız resmi faturayı GİB portalında ya da entegratörünüzde kesip "
                     "numarasını buraya yazabilirsiniz.")),
                 4, 0, 1, 3);
    // The empty row 5 takes the spare height, which keeps the fields together at the top.
    g->setRowStretch(5, 1);
    return w;
}
