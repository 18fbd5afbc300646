#pragma once
// The schema objects the accounts module keeps beside the ledger (the per-account
// totals, their marks and indexes, the invoices' stamp), as the engine keeps their
// text: the module builds them, the data store counts them as the program's own.

namespace cari_sema {

// Rows in no currency count in the group '' and add nothing to its foreign-currency
// sum, so `para=c.para` on a group gives exactly what the ledger's own expression
// gives row by row.
#define TR_DOVIZ(R)                                                                    \
    "CASE WHEN " R ".para IS NULL THEN 0 WHEN " R ".alacak>0 THEN -COALESCE(" R        \
    ".doviz_tutar,0) ELSE COALESCE(" R ".doviz_tutar,0) END"

#define TR_EKLE(R)                                                                         \
    "INSERT INTO cari_toplam (cari_id, para, borc, alacak, eksi_borc, eksi_alacak, doviz, " \
    "n, son_tarih) VALUES (" R ".cari_id, COALESCE(" R ".para,''), COALESCE(" R            \
    ".borc,0), COALESCE(" R ".alacak,0), MIN(COALESCE(" R ".borc,0),0), MIN(COALESCE(" R  \
    ".alacak,0),0), " TR_DOVIZ(R) ", 1, " R                                               \
    ".tarih) ON CONFLICT (cari_id, para) DO UPDATE SET borc=borc+excluded.borc, "          \
    "alacak=alacak+excluded.alacak, eksi_borc=eksi_borc+excluded.eksi_borc, "              \
    "eksi_alacak=eksi_alacak+excluded.eksi_alacak, doviz=doviz+excluded.doviz, n=n+1, "    \
    "son_tarih=CASE WHEN son_tarih IS NULL OR excluded.son_tarih>son_tarih THEN "          \
    "excluded.son_tarih ELSE son_tarih END;"

// Marks an account whose rows changed, with a number that only grows.
#define TR_ISARET(R)                                                                    \
    "INSERT INTO cari_isaret (cari_id, sira) VALUES (" R ".cari_id, (SELECT "            \
    "COALESCE(MAX(sira),0)+1 FROM cari_isaret)) ON CONFLICT (cari_id) DO UPDATE SET "    \
    "sira=excluded.sira;"

// The ledger's row count, one more or one fewer: what the totals count together is
// told complete by this one row, never by counting the ledger.
#define TR_SAY(ISARET) "UPDATE hareket_sayisi SET n=n" ISARET "1 WHERE id=1;"

// The latest date is looked up again only when the removed row held it.
#define TR_CIKAR(R)                                                                          \
    "UPDATE cari_toplam SET borc=borc-COALESCE(" R ".borc,0), alacak=alacak-COALESCE(" R    \
    ".alacak,0), eksi_borc=eksi_borc-MIN(COALESCE(" R ".borc,0),0), "                       \
    "eksi_alacak=eksi_alacak-MIN(COALESCE(" R ".alacak,0),0), doviz=doviz-(" TR_DOVIZ(R)    \
    "), n=n-1, son_tarih=CASE WHEN " R ".tarih<son_tarih THEN son_tarih ELSE (SELECT "      \
    "MAX(h.tarih) FROM hareket h WHERE h.cari_id=" R ".cari_id AND "                    \
    "COALESCE(h.para,'')=COALESCE(" R ".para,'')) END WHERE cari_id=" R                      \
    ".cari_id AND para=COALESCE(" R ".para,''); DELETE FROM cari_toplam WHERE cari_id=" R   \
    ".cari_id AND para=COALESCE(" R ".para,'') AND n<=0;"

// A row replaced by INSERT OR REPLACE (another program's, say) is deleted without the
// delete trigger: its share is taken out before the new row is counted. A plain INSERT
// that meets the same id fails, and what this did goes with the statement.
#define TR_YERINE                                                                            \
    "INSERT INTO cari_toplam (cari_id, para, borc, alacak, eksi_borc, eksi_alacak, doviz, "  \
    "n, son_tarih) SELECT o.cari_id, COALESCE(o.para,''), -COALESCE(o.borc,0), "             \
    "-COALESCE(o.alacak,0), -MIN(COALESCE(o.borc,0),0), -MIN(COALESCE(o.alacak,0),0), "      \
    "-(" TR_DOVIZ("o") "), -1, NULL FROM hareket o WHERE o.id=NEW.id ON CONFLICT (cari_id, "  \
    "para) DO UPDATE SET borc=borc+excluded.borc, alacak=alacak+excluded.alacak, "           \
    "eksi_borc=eksi_borc+excluded.eksi_borc, eksi_alacak=eksi_alacak+excluded.eksi_alacak, " \
    "doviz=doviz+excluded.doviz, n=n+excluded.n, son_tarih=(SELECT MAX(h.tarih) FROM "       \
    "hareket h WHERE h.cari_id=excluded.cari_id AND COALESCE(h.para,'')=excluded.para AND "  \
    "h.id<>NEW.id); DELETE FROM cari_toplam WHERE n<=0 AND cari_id=(SELECT cari_id FROM "    \
    "hareket WHERE id=NEW.id); INSERT INTO cari_isaret (cari_id, sira) SELECT cari_id, "     \
    "(SELECT COALESCE(MAX(sira),0)+1 FROM cari_isaret) FROM hareket WHERE id=NEW.id ON "     \
    "CONFLICT (cari_id) DO UPDATE SET sira=excluded.sira; " TR_SAY("-")

// The triggers as the engine keeps their text, so that ours are told from any other.
inline constexpr const char* const TETIKLER[][2] = {
    {"cari_toplam_ekle",
     "CREATE TRIGGER cari_toplam_ekle AFTER INSERT ON hareket BEGIN " TR_EKLE("NEW") " " TR_ISARET(
         "NEW") " " TR_SAY("+") " END"},
    {"cari_toplam_sil",
     "CREATE TRIGGER cari_toplam_sil AFTER DELETE ON hareket BEGIN " TR_CIKAR("OLD") " " TR_ISARET(
         "OLD") " " TR_SAY("-") " END"},
    {"cari_toplam_degis",
     "CREATE TRIGGER cari_toplam_degis AFTER UPDATE OF cari_id, tarih, vade, borc, alacak, para, "
     "doviz_tutar ON hareket BEGIN " TR_CIKAR("OLD") " " TR_EKLE("NEW") " " TR_ISARET(
         "OLD") " " TR_ISARET("NEW") " END"},
    {"cari_toplam_yerine",
     "CREATE TRIGGER cari_toplam_yerine BEFORE INSERT ON hareket WHEN EXISTS (SELECT 1 FROM "
     "hareket WHERE id=NEW.id) BEGIN " TR_YERINE " END"},
};

inline constexpr const char* const TABLOLAR[][2] = {
    {"cari_toplam",
     "CREATE TABLE cari_toplam (cari_id INTEGER NOT NULL, para TEXT NOT NULL, borc INTEGER NOT "
    "NULL, alacak INTEGER NOT NULL, eksi_borc INTEGER NOT NULL, eksi_alacak INTEGER NOT NULL, "
    "doviz INTEGER NOT NULL, n INTEGER NOT NULL, son_tarih TEXT, PRIMARY KEY (cari_id, para)) "
    "WITHOUT ROWID"},
    {"cari_isaret", "CREATE TABLE cari_isaret (cari_id INTEGER PRIMARY KEY, sira INTEGER NOT NULL)"},
    {"ix_cari_isaret", "CREATE INDEX ix_cari_isaret ON cari_isaret(sira)"},
    {"hareket_sayisi",
     "CREATE TABLE hareket_sayisi (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)"},
    // Each side's rows of an account in matching order, with their amounts: the aging
    // reads an account's open rows from its latest back, and no more.
    {"ix_hareket_yas_borc",
     "CREATE INDEX ix_hareket_yas_borc ON hareket(cari_id, COALESCE(vade, tarih), tarih, id, "
     "borc) WHERE borc>0"},
    {"ix_hareket_yas_alacak",
     "CREATE INDEX ix_hareket_yas_alacak ON hareket(cari_id, COALESCE(vade, tarih), tarih, id, "
     "alacak) WHERE alacak>0"},
};
// How many of TABLOLAR are tables of their own (with their indexes) and come first; the
// rest are indexes of the ledger, which the engine keeps current by itself: built again
// only when missing or not as ours.
inline constexpr int KENDI_TABLOLARI = 4;

// The debit side's rows summed per account by due date (the date, without one): per day
// (`ay` 0, the key's first ten characters) and per month (`ay` 1, its first seven), so
// that what an account has due from a day on is a sum of a month's days and the months
// after, whatever the size of the year.
#define TR_GUN(R, U) "substr(COALESCE(" R ".vade, " R ".tarih, ''), 1, " U ")"
#define TR_VADE_EKLE1(R, AY, U)                                                              \
    "INSERT INTO cari_vade (cari_id, ay, gun, tutar, n) SELECT " R ".cari_id, " AY ", " TR_GUN( \
        R, U) ", " R ".borc, 1 WHERE " R ".borc>0 ON CONFLICT (cari_id, ay, gun) DO UPDATE "    \
              "SET tutar=tutar+excluded.tutar, n=n+1;"
#define TR_VADE_EKLE(R) TR_VADE_EKLE1(R, "0", "10") " " TR_VADE_EKLE1(R, "1", "7")
#define TR_VADE_CIKAR1(R, AY, U)                                                          \
    "UPDATE cari_vade SET tutar=tutar-" R ".borc, n=n-1 WHERE " R ".borc>0 AND cari_id=" R \
    ".cari_id AND ay=" AY " AND gun=" TR_GUN(R, U) "; DELETE FROM cari_vade WHERE cari_id=" R \
    ".cari_id AND ay=" AY " AND gun=" TR_GUN(R, U) " AND n<=0;"
#define TR_VADE_CIKAR(R) TR_VADE_CIKAR1(R, "0", "10") " " TR_VADE_CIKAR1(R, "1", "7")
// A row replaced by INSERT OR REPLACE: its share taken out first, as for the totals.
#define TR_VADE_YERINE1(AY, U)                                                                \
    "UPDATE cari_vade SET tutar=tutar-o.borc, n=n-1 FROM (SELECT cari_id, vade, tarih, borc " \
    "FROM hareket WHERE id=NEW.id) o WHERE o.borc>0 AND cari_vade.cari_id=o.cari_id AND "     \
    "cari_vade.ay=" AY " AND cari_vade.gun=" TR_GUN("o", U) "; DELETE FROM cari_vade WHERE "  \
    "n<=0 AND ay=" AY " AND (cari_id, gun)=(SELECT o.cari_id, " TR_GUN("o", U) " FROM "       \
    "hareket o WHERE o.id=NEW.id);"

inline constexpr const char* const VADE_TABLOSU[][2] = {
    {"cari_vade",
     "CREATE TABLE cari_vade (cari_id INTEGER NOT NULL, ay INTEGER NOT NULL, gun TEXT NOT NULL, "
     "tutar INTEGER NOT NULL, n INTEGER NOT NULL, PRIMARY KEY (cari_id, ay, gun)) WITHOUT ROWID"},
    // The accounts with a due date that does not begin as a plain date: their overdue part
    // is worked out row by row.
    {"ix_cari_vade_duzensiz",
     "CREATE INDEX ix_cari_vade_duzensiz ON cari_vade(cari_id) WHERE ay=0 AND gun NOT GLOB "
     "'[0-9][0-9][0-9][0-9]-[0-9][0-9]-[0-9][0-9]'"},
};

inline constexpr const char* const VADE_TETIKLERI[][2] = {
    {"cari_vade_ekle",
     "CREATE TRIGGER cari_vade_ekle AFTER INSERT ON hareket BEGIN " TR_VADE_EKLE("NEW") " END"},
    {"cari_vade_sil",
     "CREATE TRIGGER cari_vade_sil AFTER DELETE ON hareket BEGIN " TR_VADE_CIKAR("OLD") " END"},
    {"cari_vade_degis",
     "CREATE TRIGGER cari_vade_degis AFTER UPDATE OF cari_id, tarih, vade, borc ON hareket "
     "BEGIN " TR_VADE_CIKAR("OLD") " " TR_VADE_EKLE("NEW") " END"},
    {"cari_vade_yerine",
     "CREATE TRIGGER cari_vade_yerine BEFORE INSERT ON hareket WHEN EXISTS (SELECT 1 FROM "
     "hareket WHERE id=NEW.id) BEGIN " TR_VADE_YERINE1("0", "10") " " TR_VADE_YERINE1(
         "1", "7") " END"},
};

#undef TR_GUN
#undef TR_VADE_EKLE1
#undef TR_VADE_EKLE
#undef TR_VADE_CIKAR1
#undef TR_VADE_CIKAR
#undef TR_VADE_YERINE1

// The stamp of what the invoice reports read (the invoices, their lines, the accounts'
// ids and titles): every write to it moves one counter, whose row a write makes again
// when it is missing. An account saved with its title as it was leaves it.
#define TR_DAMGA \
    "INSERT INTO fatura_damga (id, n) VALUES (1, 1) ON CONFLICT (id) DO UPDATE SET n=n+1;"

inline constexpr const char* const DAMGA_TABLOSU[2] = {
    "fatura_damga", "CREATE TABLE fatura_damga (id INTEGER PRIMARY KEY, n INTEGER NOT NULL)"};

// Name, table, text.
inline constexpr const char* const DAMGA_TETIKLERI[][3] = {
    {"fatura_damga_ekle", "fatura",
     "CREATE TRIGGER fatura_damga_ekle AFTER INSERT ON fatura BEGIN " TR_DAMGA " END"},
    {"fatura_damga_sil", "fatura",
     "CREATE TRIGGER fatura_damga_sil AFTER DELETE ON fatura BEGIN " TR_DAMGA " END"},
    {"fatura_damga_degis", "fatura",
     "CREATE TRIGGER fatura_damga_degis AFTER UPDATE ON fatura BEGIN " TR_DAMGA " END"},
    {"fatura_damga_satir_ekle", "fatura_satir",
     "CREATE TRIGGER fatura_damga_satir_ekle AFTER INSERT ON fatura_satir BEGIN " TR_DAMGA " END"},
    {"fatura_damga_satir_sil", "fatura_satir",
     "CREATE TRIGGER fatura_damga_satir_sil AFTER DELETE ON fatura_satir BEGIN " TR_DAMGA " END"},
    {"fatura_damga_satir_degis", "fatura_satir",
     "CREATE TRIGGER fatura_damga_satir_degis AFTER UPDATE ON fatura_satir BEGIN " TR_DAMGA " END"},
    {"fatura_damga_cari_ekle", "cari",
     "CREATE TRIGGER fatura_damga_cari_ekle AFTER INSERT ON cari BEGIN " TR_DAMGA " END"},
    {"fatura_damga_cari_sil", "cari",
     "CREATE TRIGGER fatura_damga_cari_sil AFTER DELETE ON cari BEGIN " TR_DAMGA " END"},
    {"fatura_damga_cari_degis", "cari",
     "CREATE TRIGGER fatura_damga_cari_degis AFTER UPDATE OF id, unvan ON cari WHEN OLD.id IS "
     "NOT NEW.id OR OLD.unvan IS NOT NEW.unvan COLLATE BINARY BEGIN " TR_DAMGA " END"},
};

#undef TR_DOVIZ
#undef TR_EKLE
#undef TR_CIKAR
#undef TR_ISARET
#undef TR_YERINE
#undef TR_SAY
#undef TR_DAMGA

}  // namespace cari_sema
