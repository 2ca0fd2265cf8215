#pragma once

#include "Fixtures.h"

#include <QString>

// A mode of the given model made of channel type words separated by commas
// ("dimmer,red,green,blue"), analysed as a model file's mode is.
inline FixtureMode analysedMode(const QString &channels, const QString &model)
{
    FixtureMode mode;
    mode.model = model;
    mode.mode = channels;
    for (const QString &name : channels.split(',')) {
        FixtureChannel channel;
        channel.name = name;
        mode.channels.append(channel);
    }
    Fixtures::analyseModeChannels(&mode);
    return mode;
}
