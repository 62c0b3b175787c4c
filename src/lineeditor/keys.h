// The keys the console can deliver and the table that names one read.
#pragma once

#include <string_view>

namespace orvex::lineeditor {

enum class Key {
  Escape,  // zero value: the last key of a new buffer and an empty document
  ControlA, ControlB, ControlC, ControlD, ControlE, ControlF, ControlG, ControlH,
  ControlI, ControlJ, ControlK, ControlL, ControlM, ControlN, ControlO, ControlP,
  ControlQ, ControlR, ControlS, ControlT, ControlU, ControlV, ControlW, ControlX,
  ControlY, ControlZ,
  ControlSpace, ControlBackslash, ControlSquareClose, ControlCircumflex, ControlUnderscore,
  ControlLeft, ControlRight, ControlUp, ControlDown,
  Up, Down, Right, Left,
  ShiftLeft, ShiftUp, ShiftDown, ShiftRight,
  Home, End, Delete, ShiftDelete, ControlDelete, PageUp, PageDown, BackTab, Insert,
  Backspace, Tab, Enter,
  F1, F2, F3, F4, F5, F6, F7, F8, F9, F10, F11, F12,
  F13, F14, F15, F16, F17, F18, F19, F20, F21, F22, F23, F24,
  Ignore,
  NotDefined,  // a read that matches no row of the table
};

// The key of one whole read: the first table row whose bytes equal it, else
// NotDefined.
Key GetKey(std::string_view read);

// Whether `bytes` equals, or begins, a byte sequence of the key table.
bool IsKeyTablePrefix(std::string_view bytes);

}  // namespace orvex::lineeditor
