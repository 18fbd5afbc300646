#pragma once
// The page of each side-menu key; each page folder defines its own factory.
class AnaPencere;
class Sayfa;

Sayfa* pano_sayfasi(AnaPencere* ana);
Sayfa* cariler_sayfasi(AnaPencere* ana);
Sayfa* faturalar_sayfasi(AnaPencere* ana);
Sayfa* tahsilat_sayfasi(AnaPencere* ana);
Sayfa* kasa_banka_sayfasi(AnaPencere* ana);
Sayfa* urunler_sayfasi(AnaPencere* ana);
Sayfa* raporlar_sayfasi(AnaPencere* ana);
