#pragma once

#include <cstddef>

// The program's resources (bitmaps, the login screen's PNG, the icon images), compiled into the
// binary from res/resources.txt and looked up by id, the way the Windows build finds them in its
// resource section.
namespace res {

enum class ResourceType { Bitmap, Png, Icon };

struct Embedded {
    int id;
    ResourceType type;
    int iconSize;      // edge in pixels of an Icon image; 0 for the other types
    int scale;         // 1, or 2 for the render at twice the size (pixels per logical pixel)
    const char* name;  // file the data came from, relative to res/ (for messages)
    const unsigned char* data;
    std::size_t size;
};

// The resource of this id and type in the render of this scale, or null. A Bitmap is a whole
// .bmp file (BITMAPFILEHEADER first), a Png a whole PNG file. For an Icon it is the largest image
// of the icon.
const Embedded* FindEmbedded(int id, ResourceType type, int scale = 1);

// The image of icon `id` whose edge is `pixels` in the render of this scale, or null when the
// icon has no such size there.
const Embedded* FindIcon(int id, int pixels, int scale = 1);

// The resource whose bytes start at data, or null: tells which render a caller holds.
const Embedded* EmbeddedAt(const void* data);

// Every resource, in manifest order.
const Embedded* EmbeddedBegin();
const Embedded* EmbeddedEnd();

}  // namespace res
