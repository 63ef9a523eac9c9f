/*
 * Sets up session options for the pager, viewer and menu, and walks the viewer to its menu by
 * awaiting known text before each Enter.
 */
#include "tests/faults/fault_session.h"

SessionOptions pager_session(const std::string& contents) {
  SessionOptions options;
  options.program = PAGER_PATH;
  options.args = {"text.txt"};
  options.files = {{"text.txt", contents}};
  return options;
}

SessionOptions viewer_session(const std::string& dta) {
  SessionOptions options;
  options.program = TIEMPORA_PATH;
  options.files = {{"tiempora.dta", dta}};
  return options;
}

SessionOptions menu_session() {
  SessionOptions options;
  options.program = "./ardel.exe";
  options.copy_of = PACKAGE_FOLDER_PATH;
  options.with_menu_program = false;
  return options;
}

std::function<bool(const ScreenGrid&)> shows(int row, const std::string& text) {
  // Captures by copy, so the predicate may outlive `text`.
  return [=](const ScreenGrid& grid) { return row_text(grid, row).find(text) != std::string::npos; };
}

ScreenGrid viewer_menu(Session* session) {
  await_screen_where(session, shows(7, "There are fifteen tenses"));
  type_bytes(session, "\r");
  await_screen_where(session, shows(6, "The last eight tenses"));
  type_bytes(session, "\r");
  await_screen_where(session, shows(22, "or press ESCAPE"));
  // The awaited text can appear before the menu is fully drawn; reading the screen without
  // settling could return a partial one.
  settle(session);
  return current_screen(session);
}
