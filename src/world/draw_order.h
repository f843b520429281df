// The characters' places in the sprite layer's table: moving a draw object
// just below or above another, and keeping a character behind or in front
// of the persons and elements its picture overlaps.
#pragma once

namespace vv::world {

// Draw object `id` moves down (up) the table by exchanging neighbours until
// it lies just below (above) `other`, or cannot move further.
void MoveBelow(int id, int other);
void MoveAbove(int id, int other);

// After character `character` (the hero, 102, or a person 0..16) was
// placed: against each object its placing overlapped, a character farther
// back (smaller y) goes below and one nearer above; against an element it
// goes below when its feet lie behind an edge of the element's footprint
// and in front of none, above when the other way round. Other objects (the
// cursor, the interface, shadows) are left where they are.
void KeepDrawOrder(int character);

}  // namespace vv::world
