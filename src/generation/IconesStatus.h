#pragma once
// State icons of the generators' status list, 16 x 16, at fixed positions:
// 0 red flag, 1 green flag, 2 gear, 3 white flag, 4 chequered flag (never shown).
#include <QIcon>
#include <QList>

enum EstadoStatus { EstadoErro = 0, EstadoGerado = 1, EstadoPreenchendo = 2, EstadoVazio = 3 };

QList<QIcon> IconesStatus();
