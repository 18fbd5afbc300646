#pragma once
// The page of each side-menu key; each page folder defines its own factory.
class AnaPencere;
class Sayfa;

Sayfa* pano_sayfasi(AnaPencere* ana);
Sayfa* cariler_sayfasi(AnaPencere* ana);
// Sets off the accounts page's first read, for the page built next to find on its way;
// `birak` drops one the page did not take.
void cariler_on_oku(AnaPencere* ana);
void cariler_on_birak(AnaPencere* ana);
Sayfa* faturalar_sayfasi(AnaPencere* ana);
Sayfa* tahsilat_sayfasi(AnaPencere* ana);
Sayfa* kasa_banka_sayfasi(AnaPencere* ana);
Sayfa* urunler_sayfasi(AnaPencere* ana);
Sayfa* raporlar_sayfasi(AnaPencere* ana);
