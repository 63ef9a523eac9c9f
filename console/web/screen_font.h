// The glyphs the browser backend draws with, made at build time from a
// console font (cp437-font).
#pragma once

#include "console/web/psf_font.h"

extern const Cp437Font SCREEN_FONT;
