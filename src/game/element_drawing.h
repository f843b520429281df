// A scene element's own picture placed in the sprite layer, and the test
// every element command makes first.
#pragma once

namespace vv::game {

// Element `e` exists in the loaded scene and the scene is not being left:
// a GOTOSCENE earlier in the frame has already removed the elements'
// draw objects, and commands after it must not bring them back.
bool ElementUsable(int e);
// Shows the element's picture at its position: a kind 16 picture as it is,
// a kind 8 one at the scale its draw object has (natural size the first time).
void PlaceElement(int e);

}  // namespace vv::game
