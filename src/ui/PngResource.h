// The PNG artwork: decoded, premultiplied and composed into a memory context.
#pragma once

#include "platform/paint.h"
#include "platform/resources.h"

// c * a / 255 rounded, per colour byte; alpha stays. What per-pixel-alpha windows expect.
void PremultiplyBgra(plat::ImageBgra& image);

// The resource decoded and premultiplied; no pixels when its bytes cannot be had or do not decode.
// Safe on any thread, so that a large piece of artwork can be decoded while the window thread
// does other work.
plat::ImageBgra DecodePngResource(HRSRC resource);

// Draws the decoded artwork at (0, 0) of target, blended by its alpha; nothing when it has no
// pixels.
void DrawPngArtwork(const plat::ImageBgra& image, HDC target);
