// How panels, labels and controls look: the pixel work behind the widget
// table, all of it inside the dialog's own pictures and clipped to them.
#pragma once

#include <string_view>

#include "game/widgets.h"

namespace vv::game {

// Captures the screen under the dialog, then the darkened inside, the bevel
// and the drop shadow, into the live picture; the plain one keeps nothing yet.
void DrawPanel(Dialog& d);
// Makes (x, y, w, h) of the plain picture panel inside again: captured from
// the screen below the dialogs and darkened. Clipped to the inside.
void ReplainStrip(Dialog& d, int x, int y, int w, int h);
// Makes (x, y, w, h) of the plain picture hold the plain panel (clipped to
// the picture): the parts not kept yet are copied from the live picture,
// which still shows them plain. Every drawing that makes the live picture
// differ from the plain panel keeps its area first.
void KeepPlain(Dialog& d, int x, int y, int w, int h);
// Copies a rectangle of the plain picture into the live one (clipped).
void CopyPlainToLive(Dialog& d, int x, int y, int w, int h);
// Draws the control's face into the live picture from the plain one.
// `pressed` shows a button pressed, a switch in its other state, an
// entry's caret (`caret` 1 "_", 0 blank, -1 none).
void DrawControl(Dialog& d, const Control& c, bool pressed, int caret = -1);

// The knob position of a slider's value and the value of a knob position.
int SliderKnob(const Control& c);
int SliderValue(const Control& c, int knob);

}  // namespace vv::game
