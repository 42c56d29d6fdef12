/*
 * Looks up the compiled-in resource table by a linear scan from EmbeddedBegin to EmbeddedEnd, with
 * null for every miss. FindEmbedded matches id, type and scale, returning the first match for
 * bitmaps and PNGs but the largest image of an icon. FindIcon needs an exact edge size, and
 * EmbeddedAt maps a data pointer back to its entry.
 */
#include "EmbeddedResources.h"

namespace res {

const Embedded* FindEmbedded(int id, ResourceType type, int scale) {
    const Embedded* found = nullptr;
    for (const Embedded* e = EmbeddedBegin(); e != EmbeddedEnd(); ++e) {
        if (e->id != id || e->type != type || e->scale != scale) {
            continue;
        }
        if (type != ResourceType::Icon) {
            return e;
        }
        // An icon stands for the best image it has, as LoadIcon at its largest size.
        if (found == nullptr || e->iconSize > found->iconSize) {
            found = e;
        }
    }
    return found;
}

const Embedded* FindIcon(int id, int pixels, int scale) {
    for (const Embedded* e = EmbeddedBegin(); e != EmbeddedEnd(); ++e) {
        if (e->id == id && e->type == ResourceType::Icon && e->iconSize == pixels &&
            e->scale == scale) {
            return e;
        }
    }
    return nullptr;
}

const Embedded* EmbeddedAt(const void* data) {
    for (const Embedded* e = EmbeddedBegin(); e != EmbeddedEnd(); ++e) {
        if (e->data == data) {
            return e;
        }
    }
    return nullptr;
}

}  // namespace res
