#pragma once

#include <QString>

// One button or fader of a board.
struct BoardItem
{
    QString id;
    QString name;
    bool flash = false;
    bool pressed = false;
    // Faders: range and position.
    qint16 from = -100;
    qint16 to = 100;
    qint16 value = 0;
};
