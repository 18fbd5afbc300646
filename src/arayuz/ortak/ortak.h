#pragma once
// Widget kit of every screen: message boxes, display texts, output files, buttons,
// builders, toasts, the table, the inputs, the account picker, segments and cards.
#include "arayuz/ortak/girdi.h"
#include "arayuz/ortak/tablo.h"
#include "arayuz/ortak/temel.h"
