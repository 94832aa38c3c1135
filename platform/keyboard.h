// The keyboard by Windows virtual-key codes (13 Enter, 27 Escape, 37 to 40 the
// arrows, 96 to 111 the keypad, 48 to 57 and 65 to 90 digits and letters...).
// Each query first handles the window's pending events. Without a window every
// key reads as up.
#pragma once

// 1 while the key is down, else 0.
int KeyIsHeld(int key);

// Number of fresh presses (not auto-repeats) since the last query of this key.
int KeyPressCount(int key);

// The virtual-key code of an SDL scancode, 0 for keys without one.
int VirtualKeyFromScancode(int scancode);

// Called by the window's event handling for every fresh key press.
void RecordKeyPress(int scancode);
