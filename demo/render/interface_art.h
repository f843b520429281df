// Emits the pictures of the user interface: the main menu archive, the
// cursors, bars, masks and about box of the resource archive, and the
// inventory screens of the global archive.
#pragma once

#include "output.h"

namespace demo {

void EmitMenuArchive(Output& out);
void EmitResourceInterface(Output& out);
void EmitInventoryScreens(Output& out);

}  // namespace demo
