#pragma once
// The schema objects of the reports' kept day summary, as the engine keeps their text:
// the reports module builds them, the data store counts them as the program's own.
//
// Per invoice and payment date (the stored text itself) the day's figures; the file's
// triggers mark a date whose rows changed as stale, and a stale date is read from the
// invoices and payments themselves until the summary is brought up to date.

namespace rapor_sema {

// The date `X` marked stale for the kind `T` ('f' invoices, 'o' payments), when it is a
// text (no other kind falls in a period).
#define TR_BAYAT(T, X)                                                                      \
    "INSERT INTO rapor_bayat (tur, gun) SELECT '" T "', " X " WHERE typeof(" X ")='text' ON " \
    "CONFLICT (tur, gun) DO NOTHING;"
// The date of the invoice `F` (an id), when it is a text.
#define TR_BAYAT_FATURA(F)                                                                   \
    "INSERT INTO rapor_bayat (tur, gun) SELECT 'f', tarih FROM fatura WHERE id=" F " AND "    \
    "typeof(tarih)='text' ON CONFLICT (tur, gun) DO NOTHING;"

inline constexpr const char* const TABLOLAR[][2] = {
    // Per date and kind ('f:' or 'o:' and the direction) the lira sum of the issued
    // invoices (returns negative) or of the valid payments, as the dashboard sums them.
    {"rapor_gun",
     "CREATE TABLE rapor_gun (gun TEXT NOT NULL, tur TEXT NOT NULL, tutar INTEGER NOT NULL, "
     "PRIMARY KEY (gun, tur)) WITHOUT ROWID"},
    // Per date, direction and VAT rate the lira base, VAT and withholding of the issued
    // invoices, each invoice's sums per rate converted once.
    {"rapor_kdv",
     "CREATE TABLE rapor_kdv (gun TEXT NOT NULL, yon TEXT NOT NULL, oran INTEGER NOT NULL, "
     "matrah INTEGER NOT NULL, kdv INTEGER NOT NULL, tevkifat INTEGER NOT NULL, PRIMARY KEY "
     "(gun, yon, oran)) WITHOUT ROWID"},
    // The stale dates of each kind: an invoice's date stales its VAT too.
    {"rapor_bayat",
     "CREATE TABLE rapor_bayat (tur TEXT NOT NULL, gun TEXT NOT NULL, PRIMARY KEY (tur, gun)) "
     "WITHOUT ROWID"},
    // A stale date's payments read without a scan of them all.
    {"ix_odeme_tarih", "CREATE INDEX ix_odeme_tarih ON odeme(tarih)"},
};

// Name, table, text. A row replaced by INSERT OR REPLACE goes without the delete
// trigger: the before-insert ones mark its date.
inline constexpr const char* const TETIKLER[][3] = {
    {"rapor_fatura_ekle", "fatura",
     "CREATE TRIGGER rapor_fatura_ekle AFTER INSERT ON fatura BEGIN " TR_BAYAT(
         "f", "NEW.tarih") " END"},
    {"rapor_fatura_yerine", "fatura",
     "CREATE TRIGGER rapor_fatura_yerine BEFORE INSERT ON fatura BEGIN " TR_BAYAT_FATURA(
         "NEW.id") " END"},
    {"rapor_fatura_sil", "fatura",
     "CREATE TRIGGER rapor_fatura_sil AFTER DELETE ON fatura BEGIN " TR_BAYAT(
         "f", "OLD.tarih") " END"},
    {"rapor_fatura_degis", "fatura",
     "CREATE TRIGGER rapor_fatura_degis AFTER UPDATE OF id, yon, tip, tarih, kur, tl_tutar, "
     "durum ON fatura BEGIN " TR_BAYAT("f", "OLD.tarih") " " TR_BAYAT("f", "NEW.tarih") " END"},
    {"rapor_satir_ekle", "fatura_satir",
     "CREATE TRIGGER rapor_satir_ekle AFTER INSERT ON fatura_satir BEGIN " TR_BAYAT_FATURA(
         "NEW.fatura_id") " END"},
    {"rapor_satir_yerine", "fatura_satir",
     "CREATE TRIGGER rapor_satir_yerine BEFORE INSERT ON fatura_satir BEGIN " TR_BAYAT_FATURA(
         "(SELECT s.fatura_id FROM fatura_satir s WHERE s.id=NEW.id)") " END"},
    {"rapor_satir_sil", "fatura_satir",
     "CREATE TRIGGER rapor_satir_sil AFTER DELETE ON fatura_satir BEGIN " TR_BAYAT_FATURA(
         "OLD.fatura_id") " END"},
    {"rapor_satir_degis", "fatura_satir",
     "CREATE TRIGGER rapor_satir_degis AFTER UPDATE OF fatura_id, kdv_oran, tutar, kdv, "
     "tevkifat ON fatura_satir BEGIN " TR_BAYAT_FATURA("OLD.fatura_id") " " TR_BAYAT_FATURA(
         "NEW.fatura_id") " END"},
    {"rapor_odeme_ekle", "odeme",
     "CREATE TRIGGER rapor_odeme_ekle AFTER INSERT ON odeme BEGIN " TR_BAYAT(
         "o", "NEW.tarih") " END"},
    {"rapor_odeme_yerine", "odeme",
     "CREATE TRIGGER rapor_odeme_yerine BEFORE INSERT ON odeme BEGIN " TR_BAYAT(
         "o", "(SELECT o.tarih FROM odeme o WHERE o.id=NEW.id)") " END"},
    {"rapor_odeme_sil", "odeme",
     "CREATE TRIGGER rapor_odeme_sil AFTER DELETE ON odeme BEGIN " TR_BAYAT(
         "o", "OLD.tarih") " END"},
    {"rapor_odeme_degis", "odeme",
     "CREATE TRIGGER rapor_odeme_degis AFTER UPDATE OF yon, tarih, tl_tutar, durum, sekil, "
     "aciklama ON odeme BEGIN " TR_BAYAT("o", "OLD.tarih") " " TR_BAYAT("o", "NEW.tarih") " END"},
};

#undef TR_BAYAT
#undef TR_BAYAT_FATURA

}  // namespace rapor_sema
