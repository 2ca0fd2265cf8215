#pragma once

#include "LibraryImages.h"

// The pictures the beam, surface and flare materials sample, written below
// "fixtures/" of the markup's resources:
//   atmos.bmp  128 x 128, 24 bits, grey rows falling from 255 at the bottom
//              to 0 at the top (the beam's fade along its length);
//   wash2.png  256 x 256, opaque grey RGBA, a soft white disc (the width
//              profile of an LED bar's beam, read along its middle row);
//   lens2.png  128 x 128 RGB, a star-shaped flare on black;
//   white.png  2 x 2 white (the plain surface texture).
QList<LibraryImage> rendererImages();

// The grey level of the beam fade at v (0 at the bottom row, 1 at the top).
double atmosRamp(double v);

// The width profile's value at a distance from the middle, as a fraction of
// the picture's width.
double washProfile(double distance);

// The flare's glow at a distance from its centre, in pixels (1 = full).
double flareGlow(double radius);
