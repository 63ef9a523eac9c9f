// What the fault tests share to start the programs and follow them to a
// screen.
#pragma once

#include <functional>
#include <string>

#include "tests/harness/session.h"

constexpr size_t DATA_FILE_BYTES = 15 * 432;
const std::string EMPTY_DATA(DATA_FILE_BYTES, '\0');

// The pager on a file of `contents`, or the viewer on a tiempora.dta of `dta`.
SessionOptions pager_session(const std::string& contents);
SessionOptions viewer_session(const std::string& dta);
// The package's menu in a copy of the build's package folder.
SessionOptions menu_session();

// True for a screen whose `row` holds `text`.
std::function<bool(const ScreenGrid&)> shows(int row, const std::string& text);

// Takes the viewer from its first screen to the menu and returns the menu as
// the terminal shows it, once drawn.
ScreenGrid viewer_menu(Session* session);
