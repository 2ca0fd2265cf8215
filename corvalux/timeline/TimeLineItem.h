#pragma once

#include <QColor>
#include <QImage>
#include <QString>

// One item placed on a track. Times are in tenths of a second, media
// durations in milliseconds.
struct TimeLineItem
{
    enum Type { GENERATOR = 0, MEDIA = 1, BPM = 2 };
    enum SpeedMode : quint8 { SpeedManual = 0, SpeedBeat = 1, SpeedBpm = 2 };
    enum SpeedTrigger : quint8 { TriggerNextPoint = 0, TriggerFirstPoint = 1, TriggerShift = 2 };

    int type = GENERATOR;
    // Invalid: the tracks item's default colour.
    QColor color;
    // GENERATOR: generator project name; MEDIA: sound file, relative to the
    // light show when inside it; BPM: "BPM".
    QString path;
    // MEDIA: drawn when the sound file is decoded; never saved.
    QImage waveform;
    // MEDIA: the sound file could not be opened; never saved, never cleared.
    bool fileMissing = false;
    bool selected = false;
    qint16 trackIndex = 0;
    int startTime = 0;
    int length = 10;
    int mediaDuration = 0;
    bool htp = false;
    bool fadeIn = false;
    bool fadeOut = false;
    // The speed settings and main channel go to the live scene when the item
    // plays, but the project file does not keep them.
    quint8 speedMode = SpeedManual;
    float speedStep = 1.0f;
    quint8 speedTrigger = TriggerNextPoint;
    qint16 mainChannel = 0;
    // BPM: the tempo the item sets; every item carries it.
    qint16 bpm = 130;
};
