/*
 * Nested views each restore the one before, so they must end in reverse order.
 */
#include "activities/pointer_view.h"

namespace {
PointerView published;
}

const PointerView& pointerView() { return published; }

ShownToPointer::ShownToPointer(const PointerView& view) : previous_(published) { published = view; }

ShownToPointer::~ShownToPointer() { published = previous_; }
