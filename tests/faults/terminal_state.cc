/*
 * Replays a program's output in a fresh libvterm emulator and puts the state it ends in into
 * words. The cursor's place is read once, after the last byte, while visibility and title changes
 * arrive through a callback as bytes are parsed. So the callback is installed before the reset and
 * the write.
 */
#include "tests/faults/terminal_state.h"

#include <vterm.h>

namespace {
// Notes the cursor's visibility and each change of the title or icon name.
int on_termprop(VTermProp prop, VTermValue* value, void* user) {
  TerminalState* state = static_cast<TerminalState*>(user);
  if (prop == VTERM_PROP_CURSORVISIBLE) state->cursor_visible = value->boolean;
  if (prop == VTERM_PROP_TITLE || prop == VTERM_PROP_ICONNAME) ++state->title_changes;
  return 1;
}
}  // namespace

TerminalState terminal_state(const std::string& output, int rows, int cols) {
  TerminalState state;
  VTerm* vt = vterm_new(rows, cols);
  vterm_set_utf8(vt, 1);
  VTermScreen* screen = vterm_obtain_screen(vt);
  VTermScreenCallbacks callbacks{};
  callbacks.settermprop = on_termprop;
  vterm_screen_set_callbacks(screen, &callbacks, &state);
  vterm_screen_enable_altscreen(screen, 1);
  vterm_screen_reset(screen, 1);
  vterm_input_write(vt, output.data(), output.size());
  VTermPos cursor;
  vterm_state_get_cursorpos(vterm_obtain_state(vt), &cursor);
  state.cursor_row = cursor.row;
  state.cursor_col = cursor.col;
  // The emulator keeps pointers to `callbacks` and `state`, both locals, so it is freed before
  // they go.
  vterm_free(vt);
  return state;
}

std::string describe(const TerminalState& s) {
  return "cursor at row " + std::to_string(s.cursor_row + 1) + ", column " + std::to_string(s.cursor_col + 1) +
         (s.cursor_visible ? ", shown" : ", hidden") + ", title or icon name set " + std::to_string(s.title_changes) +
         " times";
}
