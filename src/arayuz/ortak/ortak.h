#pragma once
// Widget kit of every screen: message boxes, display texts, output files, buttons,
// builders, toasts, record dialogs, the table, the inputs, the account picker, segments,
// cards and the period selector.
#include "arayuz/ortak/degisiklik.h"
#include "arayuz/ortak/girdi.h"
#include "arayuz/ortak/tablo.h"
#include "arayuz/ortak/temel.h"
#include "arayuz/ortak/donem_secici.h"
#include "arayuz/ortak/akis.h"
#include "arayuz/ortak/ekran.h"
