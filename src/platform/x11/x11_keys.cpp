// The virtual-key table of the X11 backend: US keyboard positions, as the assistant and the
// browsers' shortcuts expect them.
#include "platform/x11/x11_keys.h"

#include <X11/keysym.h>

#include "platform/platform.h"

namespace qm {

namespace {

X11KeySyms One(unsigned long keysym) { return X11KeySyms{{keysym, 0}, 1}; }
X11KeySyms Two(unsigned long first, unsigned long second) {
  return X11KeySyms{{first, second}, 2};
}

}  // namespace

X11KeySyms X11KeySymsOf(int vk) {
  if (vk >= kVk0 && vk <= kVk0 + 9) return One(XK_0 + (vk - kVk0));
  // Letters inject the unshifted key; the keysym of the lower-case letter names it.
  if (vk >= kVkA && vk <= kVkA + 25) return One(XK_a + (vk - kVkA));
  if (vk >= 0x60 && vk <= 0x69) return One(XK_KP_0 + (vk - 0x60));  // VK_NUMPAD0..9
  if (vk >= 0x70 && vk <= 0x87) return One(XK_F1 + (vk - 0x70));    // VK_F1..F24
  switch (vk) {
    case kVkBack: return One(XK_BackSpace);
    case kVkTab: return One(XK_Tab);
    case kVkReturn: return One(XK_Return);
    case kVkShift: return Two(XK_Shift_L, XK_Shift_R);
    case kVkControl: return Two(XK_Control_L, XK_Control_R);
    case kVkMenu: return Two(XK_Alt_L, XK_Alt_R);
    case 0x13: return One(XK_Pause);
    case 0x14: return One(XK_Caps_Lock);
    case kVkEscape: return One(XK_Escape);
    case kVkSpace: return One(XK_space);
    case 0x21: return One(XK_Prior);  // VK_PRIOR (Page Up)
    case 0x22: return One(XK_Next);   // VK_NEXT (Page Down)
    case 0x23: return One(XK_End);
    case 0x24: return One(XK_Home);
    case 0x25: return One(XK_Left);
    case 0x26: return One(XK_Up);
    case 0x27: return One(XK_Right);
    case 0x28: return One(XK_Down);
    case 0x2C: return One(XK_Print);
    case 0x2D: return One(XK_Insert);
    case 0x2E: return One(XK_Delete);
    case 0x5B: return One(XK_Super_L);  // VK_LWIN
    case 0x5C: return One(XK_Super_R);  // VK_RWIN
    case 0x6A: return One(XK_KP_Multiply);
    case 0x6B: return One(XK_KP_Add);
    case 0x6D: return One(XK_KP_Subtract);
    case 0x6E: return One(XK_KP_Decimal);
    case 0x6F: return One(XK_KP_Divide);
    case 0x90: return One(XK_Num_Lock);
    case 0xA0: return One(XK_Shift_L);    // VK_LSHIFT
    case 0xA1: return One(XK_Shift_R);    // VK_RSHIFT
    case 0xA2: return One(XK_Control_L);  // VK_LCONTROL
    case 0xA3: return One(XK_Control_R);  // VK_RCONTROL
    case 0xA4: return One(XK_Alt_L);      // VK_LMENU
    case 0xA5: return One(XK_Alt_R);      // VK_RMENU
    case 0xBA: return One(XK_semicolon);  // VK_OEM_1
    case 0xBB: return One(XK_equal);      // VK_OEM_PLUS: the "=+" key
    case 0xBC: return One(XK_comma);      // VK_OEM_COMMA
    case 0xBD: return One(XK_minus);      // VK_OEM_MINUS
    case 0xBE: return One(XK_period);     // VK_OEM_PERIOD
    case 0xBF: return One(XK_slash);      // VK_OEM_2
    default: return X11KeySyms{};
  }
}

}  // namespace qm
