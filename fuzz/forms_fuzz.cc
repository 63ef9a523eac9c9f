// Any bytes as tiempora.dta: the viewer loads them and draws every form
// screen, headless. Each screen must hold exactly the glyphs an independent
// model works out from the bytes. Then the viewer itself runs on the same
// data (the exec refused, so nothing starts).

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "console/console.h"
#include "console/headless.h"
#include "fuzz/fuzz_check.h"
#include "tests/harness/screen_grid.h"
#include "tests/model/menu_program.h"
#include "tests/model/viewer_screens.h"
#include "tests/support/scratch_folder.h"
#include "forms/forms.h"
#include "tiempora/intro.h"
#include "tiempora/form_screen.h"

namespace {
// The cell memory after `texts` are written over `cells` in black on grey.
std::vector<uint8_t> with_texts(const uint8_t* cells, const std::vector<FormText>& texts) {
  std::vector<uint8_t> out(cells, cells + PC_TEXT_ROWS * ROW_BYTES);
  for (const FormText& text : texts) {
    size_t at = static_cast<size_t>((text.row - 1) * ROW_BYTES + (text.column - 1) * CELL_BYTES);
    for (size_t i = 0; i < text.bytes.size() && at < out.size(); ++i, at += CELL_BYTES) {
      out[at] = static_cast<uint8_t>(text.bytes[i]);
      out[at + 1] = PANEL_COLOURS;
    }
  }
  return out;
}

// Each form screen drawn from `dta` against the model's screen of the same bytes.
void check_every_form_screen(const std::string& dta) {
  headless_start();
  fuzz_check(load_forms() == LoadResult::loaded, "the data file loads");
  textcolor(0);  // the form screens' black on light grey
  textbackground(7);
  for (char letter : form_keys()) {
    std::vector<uint8_t> expected = with_texts(screen_cells(), form_texts(letter, record_texts(dta, record_of_key(letter))));
    show_form_screen(*find_layout(letter));
    bool same = std::memcmp(screen_cells(), expected.data(), expected.size()) == 0;
    if (!same)
      std::fprintf(stderr, "screen %c:\n%s", letter,
                   describe_differences(grid_from_cells(expected.data(), PC_TEXT_ROWS),
                                        grid_from_cells(screen_cells(), PC_TEXT_ROWS)).c_str());
    fuzz_check(same, "a form screen shows its fields' glyphs where its layout puts them");
  }
}

// The viewer itself on the same data: the load on the first menu key, one
// form screen, back to the menu and out.
void run_viewer_to(char letter) {
  headless_start();
  headless_type(std::string("\r\r") + letter + "\r\x1b");
  try {
    preview_verb_forms();
  } catch (const KeysExhausted&) {
    fuzz_check(false, "the viewer takes every key it is given and returns on Escape");
  }
  fuzz_check(headless_bells() == 0, "no data byte rings the bell");
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string dta(reinterpret_cast<const char*>(data), size);
  ScratchFolder folder;  // where the viewer finds its data file
  folder.write(FORMS_FILE, dta);
  FakeExec refused(Exec::fails);
  check_every_form_screen(dta);
  run_viewer_to(form_keys()[size % 17]);
  return 0;
}
