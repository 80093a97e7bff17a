// Virtual-key codes to X keysyms, for injected key records and key-state queries.
#pragma once

namespace qm {

// A virtual key's keysyms (X's KeySym values): the first is pressed when the key is
// injected; a key whose left and right variants share one code (Control, Shift, Alt) lists
// both, and either counts as down. count is 0 for a key this table does not know.
struct X11KeySyms {
  unsigned long keysyms[2] = {0, 0};
  int count = 0;
};

X11KeySyms X11KeySymsOf(int vk);

}  // namespace qm
